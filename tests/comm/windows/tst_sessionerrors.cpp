#include <QTcpServer>
#include <QtTest>
#include <memory>

#include "SessionFixture.h"

using namespace q4726;
using namespace q4726::test;

// Every way a session ends other than well: the error table, the login refusals, a wrong panel type, a panel
// gone silent, a dropped connection, a connection that cannot be made, the user's cancel and the user's no.
// Each ends in its state and texts, with nothing written or sent where it should not be.
class TestSessionErrors : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void errorTable_data();
    void errorTable();
    void loginRefusals_data();
    void loginRefusals();
    void wrongPanelType_data();
    void wrongPanelType();
    void silentPanel();
    void droppedConnection();
    void connectionThatCannotBeMade_data();
    void connectionThatCannotBeMade();
    void passwordThatIsNoNumber();
    void cancelFromTheStatusWindow();
    void userDeclines();
    void disconnectWhileNotConnected();

private:
    // Nothing of the write reached the panel, and the panel file is as it was.
    void verifyNothingWritten();

    // The manager in the bench is given a bare pointer to the panel, so the bench has to be
    // destroyed before the panel.
    std::unique_ptr<SessionBench> m_bench;
    std::unique_ptr<ModelPanel> m_panel;
    // The panel file as it was before the operation. A test that alters or replaces the panel must
    // read it again, or verifyNothingWritten() would report the test's own change.
    QByteArray m_panelBytes;
};

// start() returns the reason of a failure, and an empty text means success. The panel comes after
// it because it is set up with the port on which the emulator is then listening.
void TestSessionErrors::init() {
    m_bench = std::make_unique<SessionBench>();
    const QString failure = m_bench->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_panel =
        std::make_unique<ModelPanel>(m_bench->program, 1, TPanelType::ptQZ_F1, m_bench->emulator.port());
    m_panelBytes = readBytes(m_panel->filePath());
}

// The emulator notes breaches of the protocol as they happen, and each test is held to an empty
// list here, whatever else it checks.
void TestSessionErrors::cleanup() {
    if (m_bench)
        QCOMPARE(m_bench->emulator.violations(), QStringList());
    m_bench.reset();
    m_panel.reset();
}

// 0x83 is the command a configuration write begins with, as droppedConnection shows. Its absence
// together with the missing remote file, the unchanged panel bytes and the completion that never
// ran covers the whole path of a write. It is called last: a failed check in here returns only
// from this helper, not from the test.
void TestSessionErrors::verifyNothingWritten() {
    QVERIFY(!m_bench->emulator.commands().contains(0x83));
    QVERIFY(!m_bench->tftp.exists(kRemoteFolder + "Config.XML"));
    QCOMPARE(readBytes(m_panel->filePath()), m_panelBytes);
    QVERIFY(m_bench->completed.isEmpty());
}

// Forced and posts are separate: 5, 6 and 10 do both, 12 only forces, 1 only posts, and 0 does
// neither. Code 3 reports its lines and posts nothing. An unlisted code such as 99 gives no text
// but still posts.
void TestSessionErrors::errorTable_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines"); // "flag|text"
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("posts");
    QTest::newRow("0 time-out") << 0 << QStringList() << false << false;
    QTest::newRow("1") << 1 << QStringList{"1|Erro de comunicação"} << false << true;
    QTest::newRow("2") << 2 << QStringList{"1|Erro ao desligar"} << false << true;
    QTest::newRow("3 connect") << 3 << QStringList{"0|Erro ao ligar", "0|Desligado..."} << false << false;
    QTest::newRow("4") << 4 << QStringList{"1|Erro de comunicação Marca de painel errada"} << false << true;
    QTest::newRow("5") << 5 << QStringList{"1|Erro de comunicação Tipo de painel errado"} << true << true;
    QTest::newRow("6") << 6 << QStringList{"1|Password errada"} << true << true;
    QTest::newRow("7") << 7 << QStringList{"1|Erro sintáctico"} << false << true;
    QTest::newRow("8") << 8 << QStringList{"1|Erro semântico"} << false << true;
    QTest::newRow("9") << 9 << QStringList{"1|Sessão não iniciada"} << false << true;
    QTest::newRow("10") << 10 << QStringList{"1|Erro de comunicação, ID de painel errado"} << true << true;
    QTest::newRow("11")
        << 11
        << QStringList{"1|Erro de comunicação. Impossível recuperar informação do painel a partir "
                       "da BD"}
        << false << true;
    QTest::newRow("12") << 12 << QStringList{"0|Nova tentativa falhada, comunicações abortadas"} << true
                        << false;
    QTest::newRow("other") << 99 << QStringList() << false << true;
}

void TestSessionErrors::errorTable() {
    QFETCH(int, code);
    QFETCH(QStringList, lines);
    QFETCH(bool, forced);
    QFETCH(bool, posts);
    SessionBench& b = *m_bench;
    QVERIFY(b.open(*m_panel));
    // Opening the session leaves its own lines and progress codes, which must not be counted as
    // results of the error.
    b.flaggedLogs.clear();
    b.progress.clear();
    // As a transport raises it.
    currentTransport()->OnError(uint8_t(code));
    QCOMPARE(b.flaggedLogs, lines);
    QCOMPARE(b.manager->State(), forced ? TSessionState::Closed : TSessionState::Open);
    // Code 3 reports the forced-closed progress although the state is still Open; turning that
    // report into a real close is left to the receiver.
    QCOMPARE(b.progress.contains(kProgressForcedClosed), forced || code == 3);
    QCOMPARE(currentTransport()->Connected(), !forced);
    if (forced) {
        QVERIFY(!b.manager->keepAliveActive());
        // The emulator notices the hang-up only through the event loop, later than the transport
        // does, so this check has to wait.
        QTRY_VERIFY(!b.emulator.clientConnected());
    }
    if (posts) {
        QTRY_COMPARE(b.mainWindow.count(CommMessage::ErrorOrCancel), 1);
    } else {
        // Gives a message posted by mistake the time to arrive; looking at once would find 0 in
        // any case.
        QTest::qWait(50);
        QCOMPARE(b.mainWindow.count(CommMessage::ErrorOrCancel), 0);
    }
    // The main window disconnects only a session that was not forced closed.
    if (posts && !forced) {
        QTRY_COMPARE(b.progress.last(), kProgressDisconnected);
        // The first two commands belong to opening the session and are skipped. What remains is
        // the logout, 0x81, alone.
        QCOMPARE(b.emulator.commands().mid(2), QList<int>{0x81});
    } else {
        QTest::qWait(50);
        QVERIFY(!b.emulator.commands().contains(0x81));
    }
}

// The refusal numbers of the panel are not the codes of errorTable. Refusals 1 to 6 give the texts
// of codes 7, 8, 9, 6, 10 and 11, and they force a close just where those codes do. In the last
// two rows nothing is scripted: the emulator's password or identifier differs from the panel's,
// and it refuses by itself.
void TestSessionErrors::loginRefusals_data() {
    QTest::addColumn<int>("refusal");    // scripted refusal code, or 0 for the emulator's own check
    QTest::addColumn<int>("password");   // the emulator's password
    QTest::addColumn<int>("identifier"); // the emulator's panel identifier
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("forced");
    QTest::newRow("1") << 1 << 746 << 1 << "Erro sintáctico" << false;
    QTest::newRow("2") << 2 << 746 << 1 << "Erro semântico" << false;
    QTest::newRow("3") << 3 << 746 << 1 << "Sessão não iniciada" << false;
    QTest::newRow("4") << 4 << 746 << 1 << "Password errada" << true;
    QTest::newRow("5") << 5 << 746 << 1 << "Erro de comunicação, ID de painel errado" << true;
    QTest::newRow("6") << 6 << 746 << 1
                       << "Erro de comunicação. Impossível recuperar informação do painel a partir da BD"
                       << false;
    QTest::newRow("wrong password") << 0 << 1111 << 1 << "Password errada" << true;
    QTest::newRow("wrong identifier") << 0 << 746 << 7 << "Erro de comunicação, ID de painel errado" << true;
}

void TestSessionErrors::loginRefusals() {
    QFETCH(int, refusal);
    QFETCH(int, password);
    QFETCH(int, identifier);
    QFETCH(QString, text);
    QFETCH(bool, forced);
    SessionBench& b = *m_bench;
    b.emulator.password = uint32_t(password);
    b.emulator.panelId = uint16_t(identifier);
    if (refusal)
        b.emulator.script(0x80, {EmulatorReply::refuse(refusal, 6)});
    // The manager asks the user before it connects, so the yes must be ready before WriteToPanel
    // is called.
    b.prompter.answers.push_back(pbYes);
    b.manager->SetPanel(m_panel.get());
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    // Waits for the first error line; the next check then compares its text. The lines with flag
    // 0, such as those about connecting, are left out by the filter.
    QTRY_COMPARE(b.flaggedLogs.filter("1|").size(), 1);
    QCOMPARE(b.flaggedLogs.filter("1|"), QStringList("1|" + text));
    QTRY_COMPARE(b.manager->State(), TSessionState::Closed);
    if (forced) {
        QVERIFY(b.progress.contains(kProgressForcedClosed));
        QTRY_VERIFY(!b.emulator.clientConnected());
        // After a forced close no logout may follow. The pause would let a late one arrive, and
        // the list must still hold the login only.
        QTest::qWait(50);
        QCOMPARE(b.emulator.commands(), QList<int>{0x80});
    } else {
        // The main window disconnects: the logout goes out and completes the close.
        QTRY_COMPARE(b.progress.last(), kProgressDisconnected);
        QCOMPARE(b.emulator.commands(), (QList<int>{0x80, 0x81}));
        QVERIFY(!b.progress.contains(kProgressForcedClosed));
    }
    QVERIFY(!b.logs.contains("Sessão Inicializada"));
    verifyNothingWritten();
}

// The panel answers the login with a type code that does not match the panel in use. The last row
// takes a panel type that has no code at all, so that no answer can match it.
void TestSessionErrors::wrongPanelType_data() {
    QTest::addColumn<int>("panelType");
    QTest::addColumn<int>("typeCode");
    QTest::newRow("another type") << int(TPanelType::ptQZ_F1) << 12;
    QTest::newRow("another brand") << int(TPanelType::ptQZ_F1) << 0;
    QTest::newRow("a type without a code") << int(TPanelType::ptQZ_F1_SCFB) << 9;
}

void TestSessionErrors::wrongPanelType() {
    QFETCH(int, panelType);
    QFETCH(int, typeCode);
    SessionBench& b = *m_bench;
    // Released first, because the new panel takes the same number 1 in the same program. A plain
    // assignment would build the second while the first still existed.
    m_panel.reset();
    m_panel = std::make_unique<ModelPanel>(b.program, 1, TPanelType(panelType), b.emulator.port());
    m_panelBytes = readBytes(m_panel->filePath());
    b.emulator.panelTypeCode = uint8_t(typeCode);
    b.prompter.answers.push_back(pbYes);
    b.manager->SetPanel(m_panel.get());
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    // Besides ErrorOrCancel, which error code 5 posts in errorTable too, a wrong type found at
    // login gives the main window a message of its own.
    QTRY_COMPARE(b.mainWindow.count(CommMessage::WrongPanelType), 1);
    QTRY_COMPARE(b.tcp()->hangUpAndListen, 1);
    QCOMPARE(b.flaggedLogs.filter("1|"), QStringList("1|Erro de comunicação Tipo de painel errado"));
    QCOMPARE(b.manager->State(), TSessionState::Closed);
    QVERIFY(b.progress.contains(kProgressForcedClosed));
    QTRY_COMPARE(b.mainWindow.count(CommMessage::ErrorOrCancel), 1);
    QTRY_VERIFY(!b.emulator.clientConnected());
    QCOMPARE(b.emulator.commands(), QList<int>{0x80});
    verifyNothingWritten();
}

void TestSessionErrors::silentPanel() {
    SessionBench& b = *m_bench;
    // One silent reply for each of the three sends; with fewer, a resend could be answered and the
    // session would go on.
    b.emulator.script(0x84, {EmulatorReply::silent(), EmulatorReply::silent(), EmulatorReply::silent()});
    QVERIFY(b.open(*m_panel));
    // Shortened only after opening, so that the login runs with the normal time and just the
    // unanswered command expires quickly.
    b.shortReplies();
    b.manager->ReadFromPanel(kOperationZoneStatus, b.completion());
    QTRY_COMPARE(b.manager->State(), TSessionState::Closed);
    // Sent three times, each under a new sequence number (the emulator checks them), then given up.
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x84, 0x84}));
    QCOMPARE(b.logs.filter("Nova tentativa").size(), 1);
    QVERIFY(b.flaggedLogs.contains("0|Nova tentativa falhada, comunicações abortadas"));
    QCOMPARE(b.progress.last(), kProgressForcedClosed);
    QVERIFY(!currentTransport()->Connected());
    QVERIFY(!currentTransport()->commandPending());
    QTRY_VERIFY(!b.emulator.clientConnected());
    QVERIFY(b.completed.isEmpty());
    // The interrupted read must leave no file in the communication folder, hidden ones included.
    QCOMPARE(QDir(b.communication).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The connection breaks as the write begins. 0x83 has then already reached the emulator, so
// verifyNothingWritten() cannot be used, and the remote file and the completion are checked one by
// one. The log gives the same text as after exhausted retries.
void TestSessionErrors::droppedConnection() {
    SessionBench& b = *m_bench;
    b.emulator.script(0x83, {EmulatorReply::drop()});
    QVERIFY(b.open(*m_panel));
    b.shortReplies();
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    QTRY_COMPARE(b.manager->State(), TSessionState::Closed);
    QVERIFY(b.logs.contains("Nova tentativa falhada, comunicações abortadas"));
    QCOMPARE(b.progress.last(), kProgressForcedClosed);
    QVERIFY(b.completed.isEmpty());
    QVERIFY(!b.tftp.exists(kRemoteFolder + "Config.XML"));
    QVERIFY(!currentTransport()->commandPending());
    QVERIFY(!b.manager->keepAliveActive());
}

void TestSessionErrors::connectionThatCannotBeMade_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("deadPort");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << "127.0.0.1" << true << "Connection refused";
    QTest::newRow("address never set") << "0.0.0.0" << false << "Endereço IP inválido: 0.0.0.0";
}

void TestSessionErrors::connectionThatCannotBeMade() {
    QFETCH(QString, address);
    QFETCH(bool, deadPort);
    QFETCH(QString, reason);
    SessionBench& b = *m_bench;
    TPropBase* tcpIp = m_panel->tcpIpSettings();
    const QStringList parts = address.split('.');
    for (int i = 0; i < 4; ++i)
        QVERIFY(tcpIp->SetPropText(QStringLiteral("IP%1").arg(i + 1), parts[i]));
    if (deadPort) {
        // The listener gets a free port from the system and closes at the end of this block, so
        // nothing answers at that port when the session connects.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QVERIFY(tcpIp->SetPropText("TCP_IP_Port", QString::number(server.serverPort())));
    }
    // Address and port were just changed in the panel, so the bytes to compare with are read
    // again.
    m_panelBytes = readBytes(m_panel->filePath());
    QStringList statusTexts;
    // Takes the transport's status texts in place of a status window, which makes the reason of
    // the failure visible to the test.
    b.windowsHook = [&](TQ4726BaseCommunication* transport) {
        transport->OnStatusText = [&](QObject*, const QString& text) { statusTexts.append(text); };
    };
    b.prompter.answers.push_back(pbYes);
    b.manager->SetPanel(m_panel.get());
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    QTRY_COMPARE(b.progress.size(), 2);
    // The transport says why; the session gives the connection error.
    QCOMPARE(statusTexts, QStringList{reason});
    QCOMPARE(b.flaggedLogs,
             (QStringList{"0|Tentativa de ligação. Aguarde...", "0|Erro ao ligar", "0|Desligado..."}));
    // The main window's answer to 9102 turns the connecting session into a closed one.
    QCOMPARE(b.progress, (QList<int>{kProgressConnecting, kProgressForcedClosed}));
    QCOMPARE(b.manager->State(), TSessionState::Closed);
    QCOMPARE(b.emulator.connections(), 0);
    verifyNothingWritten();
}

void TestSessionErrors::passwordThatIsNoNumber() {
    SessionBench& b = *m_bench;
    m_panel->setField("CUPassword", "12a4");
    m_panelBytes = readBytes(m_panel->filePath());
    b.prompter.answers.push_back(pbYes);
    b.manager->SetPanel(m_panel.get());
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    QTRY_COMPARE(b.manager->State(), TSessionState::Closed);
    // Anchored at the start of the line, so that only the flag can match and not a "1|" inside a
    // text.
    const QStringList errors = b.flaggedLogs.filter(QRegularExpression("^1\\|"));
    QCOMPARE(errors.size(), 1);
    // The reason is given, the password never in clear.
    QVERIFY(errors[0].contains("****"));
    QVERIFY(!b.flaggedLogs.join('\n').contains("12a4"));
    QVERIFY(b.progress.contains(kProgressForcedClosed));
    QTRY_VERIFY(!b.emulator.clientConnected());
    // The password is converted before the login is sent, so not one request reaches the panel.
    QVERIFY(b.emulator.requests().isEmpty());
    verifyNothingWritten();
}

void TestSessionErrors::cancelFromTheStatusWindow() {
    SessionBench& b = *m_bench;
    // Long enough that no time-out or resend can come between the silent read and the cancel.
    b.replyMs = 5000;
    b.emulator.script(0x84, {EmulatorReply::silent()});
    QVERIFY(b.open(*m_panel));
    b.manager->ReadFromPanel(kOperationHistoryLog, b.completion());
    // The cancel must hit a command that is already out, so the test waits until the emulator has
    // received it.
    QTRY_COMPARE(b.emulator.commands().mid(2), QList<int>{0x84});
    b.progress.clear();
    // The status window's cancel, confirmed by the user.
    postCommMessage(&b.mainWindow, CommMessage::ErrorOrCancel);
    QTRY_COMPARE(b.manager->State(), TSessionState::Closed);
    QTRY_COMPARE(b.progress.size(), 5);
    // One kProgressControlsEnabled more than in disconnectWhileNotConnected, where no logout is
    // sent and the close does not have to wait for one.
    QCOMPARE(b.progress, (QList<int>{kProgressControlsEnabled, kProgressControlsEnabled, kProgressLoggedOut,
                                     kProgressControlsEnabled, kProgressDisconnected}));
    // The logout goes out although the read was never answered; the pending command is given up
    // for it.
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x81}));
    QTRY_VERIFY(!b.emulator.clientConnected());
    QVERIFY(!b.statusVisible);
    QVERIFY(b.completed.isEmpty());
    QVERIFY(!currentTransport()->commandPending());
    QCOMPARE(QDir(b.communication).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSessionErrors::userDeclines() {
    SessionBench& b = *m_bench;
    b.prompter.answers.push_back(pbNo);
    b.manager->SetPanel(m_panel.get());
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    // The manager asks within the call itself, so no waiting is needed. After a no it has built no
    // transport and logged nothing, and the status window it had shown is hidden and closed again.
    QCOMPARE(b.prompter.asked.size(), 1);
    QCOMPARE(b.statusShown, 1);
    QCOMPARE(b.statusHidden, 2);
    QCOMPARE(b.statusClosed, 1);
    QVERIFY(b.progress.isEmpty());
    QVERIFY(b.logs.isEmpty());
    QCOMPARE(b.manager->State(), TSessionState::Closed);
    QCOMPARE(b.created, 0);
    QTest::qWait(50);
    QCOMPARE(b.emulator.connections(), 0);
    verifyNothingWritten();
}

void TestSessionErrors::disconnectWhileNotConnected() {
    SessionBench& b = *m_bench;
    quint16 deadPort = 0;
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        deadPort = server.serverPort();
    }
    b.factory = [deadPort](TConnectionType) -> std::unique_ptr<TQ4726BaseCommunication> {
        // A connect that neither succeeds nor fails.
        return std::make_unique<TestTcpTransport>(deadPort);
    };
    // The session cannot open within the 300 given, so false is the expected result and leaves the
    // manager in Connecting.
    QVERIFY(!b.open(*m_panel, 300));
    QCOMPARE(b.manager->State(), TSessionState::Connecting);
    b.progress.clear();
    int done = 0;
    b.manager->Disconnect([&] { ++done; });
    // Nothing can be sent, so nothing is awaited: the close completes at once.
    QCOMPARE(done, 1);
    QCOMPARE(b.manager->State(), TSessionState::Closed);
    QCOMPARE(b.progress, (QList<int>{kProgressControlsEnabled, kProgressControlsEnabled, kProgressLoggedOut,
                                     kProgressDisconnected}));
    QVERIFY(!b.statusVisible);
    QVERIFY(!currentTransport()->commandPending());
    QCOMPARE(b.emulator.connections(), 0);
}

// The test class is defined in a .cpp, so its moc output has to be included here as well.
QTEST_MAIN(TestSessionErrors)
#include "tst_sessionerrors.moc"
