/*
 * Runs session operations against an emulated panel and compares what each side recorded: the
 * commands that reached the emulator, the files on both ends, and the logs, progress codes and
 * completions kept by the bench. Every test starts from a new bench and a new panel, starts an
 * operation on the manager, and lets the event loop run in the QTRY_ macros until the result
 * arrives. Connecting sends 0x80 and 0x89, so tests that open the session first look at the
 * commands from index 2 on. Checks made without a QTRY_ macro rely on an earlier wait, or test
 * what must hold as soon as the call returns.
 */
#include <QtTest>
#include <memory>

#include "SessionFixture.h"

using namespace q4726;
using namespace q4726::test;

namespace {

QByteArray hex(const char* text) {
    // Two digits make one byte, so "000001D9" gives the four bytes 00 00 01 D9.
    return QByteArray::fromHex(QByteArray(text));
}

// Puts the lowest byte first and keeps the low 32 bits: 700 is 0x2BC and gives BC 02 00 00. The
// write test uses it for the announced file size; the time, password and address go the other way,
// highest byte first.
QByteArray littleEndian32(qint64 value) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// The texts of `logs` that are in `wanted`, in their order.
QStringList only(const QStringList& logs, const QStringList& wanted) {
    // Repeats are kept, so logs a, x, b, b with a and b wanted give a, b, b. A comparison with the
    // result therefore fixes the order and the number of the wanted lines, while other log lines
    // may come and go without failing a test.
    QStringList kept;
    for (const QString& text : logs) {
        if (wanted.contains(text))
            kept.append(text);
    }
    return kept;
}

} // namespace

// The roads to the panel end to end: the session manager over the TCP/IP packet form to the panel emulator,
// the files over a real tftpd-hpa, the panel's values in its panel file.
class TestSessionOperations : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeAsksConnectsAndSendsTheStampedFile();
    void readOfTheConfigurationLandsInCommunication();
    // Qt Test finds the rows of a test by the _data suffix, so the two names must change together.
    // The test runs once for each row, with its own init() and cleanup().
    void reportDownloads_data();
    void reportDownloads();
    void writeAfterAReportAnnouncesTheConfiguration();
    void settingCommands_data();
    void settingCommands();
    void completionThatDisconnectsStillLogsOut();
    void failedDownloadEndsTheOperation();
    void disconnectLogsOut();
    void connectCommand();
    void selectTransportForcesTcpIp();

private:
    // Owns the manager, the emulator, the file server and the records that the tests read. The
    // manager is given plain pointers to the panel below, which it does not own.
    std::unique_ptr<SessionBench> m_bench;
    std::unique_ptr<ModelPanel> m_panel;
};

void TestSessionOperations::init() {
    m_bench = std::make_unique<SessionBench>();
    // start() returns the reason as text, and an empty text means success. On a failure QVERIFY2
    // leaves init() here, so no panel is made and Qt Test does not run the test itself.
    const QString failure = m_bench->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Made after start(), because the panel needs the port on which the emulator listens. Its
    // number 1 comes back as the panelId of the completions and as the 01 in PANEL01.
    m_panel =
        std::make_unique<ModelPanel>(m_bench->program, 1, TPanelType::ptQZ_F1, m_bench->emulator.port());
}

void TestSessionOperations::cleanup() {
    // Checks after each test, and after each data row, that the emulator noted no violation, so
    // the tests need not ask for it themselves.
    if (m_bench)
        QCOMPARE(m_bench->emulator.violations(), QStringList());
    // The bench goes before the panel, because its manager may still hold the pointer given to it
    // by SetPanel() or Connect().
    m_bench.reset();
    m_panel.reset();
}

void TestSessionOperations::writeAsksConnectsAndSendsTheStampedFile() {
    SessionBench& b = *m_bench;
    // Has to be read before the write, which stamps this same file and changes its length.
    const qint64 sizeBefore = QFileInfo(m_panel->filePath()).size();
    // The answer must be waiting before WriteToPanel(), since the session is still closed and the
    // manager asks before it connects.
    b.prompter.answers.push_back(pbYes);
    b.manager->SetPanel(m_panel.get());
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    // One call has to produce the whole sequence: 0x80 and 0x89 to connect, then 0x83, 0x86 and
    // 0x8B for the file. The last command reaching the emulator is not yet the end for the
    // manager, so the test also waits for idle() before it reads the records.
    QTRY_COMPARE(b.emulator.commands(), (QList<int>{0x80, 0x89, 0x83, 0x86, 0x8B}));
    QTRY_VERIFY(b.idle());

    // Asked once, as information with Yes and No.
    QCOMPARE(b.prompter.asked.size(), 1);
    QCOMPARE(b.prompter.asked[0].text, QStringLiteral("Não ligado ao painel, deseja estabelecer ligação?"));
    QCOMPARE(b.prompter.asked[0].kind, TPromptKind::Information);
    QCOMPARE(b.prompter.asked[0].buttons, uint32_t(pbYes | pbNo));

    // The file arrived as it is in Work, stamped with the next revision and the clock, and its announced
    // size is the size that was sent (the stamp made the file longer than it was).
    const QByteArray local = readBytes(m_panel->filePath());
    QCOMPARE(b.uploadedAtWriteDone, local);
    QCOMPARE(b.tftp.readFile(kRemoteFolder + "Config.XML"), local);
    QCOMPARE(m_panel->revision(), QStringLiteral("2"));
    QCOMPARE(m_panel->field("Date"), QStringLiteral("05/03/2024"));
    QCOMPARE(m_panel->field("Time"), QStringLiteral("14:07:09"));
    // Gives the size check below its force: if both sizes were equal, announcing the size from
    // before the stamp would pass as well.
    QVERIFY(local.size() != sizeBefore);
    // Index 2 is the 0x83 that follows the two connecting commands. After the first four bytes of
    // its body come a zero, the file number of the configuration, and the size with its lowest
    // byte first; a file of 700 bytes would give 00 BC 02 00 00.
    const PanelEmulator::Request& announce = b.emulator.requests()[2];
    QCOMPARE(announce.body.mid(4).toHex(' '),
             (QByteArray(1, '\0') + littleEndian32(local.size())).toHex(' '));
    QCOMPARE(b.emulator.requests()[3].body.mid(4).toHex(), QByteArray("00"));

    // The log of the road, in order.
    const QStringList road{"Tentativa de ligação. Aguarde...",
                           "Sessão Inicializada",
                           "Ligação concluída",
                           "A Enviar Configuração Do Painel",
                           "A guardar" + QDir::toNativeSeparators(m_panel->filePath()) + " no painel......",
                           "Transfer. concluída.",
                           "Configuração Do Painel Reconhecida",
                           "Configuração Do Painel Recebida"};
    // road[6] stands twice because its text is expected two times in a row, so eight different
    // texts make nine lines.
    QCOMPARE(only(b.logs, road),
             (QStringList{road[0], road[1], road[2], road[3], road[4], road[5], road[6], road[6], road[7]}));
    // No transport existed when the write was asked for, so its start text went nowhere.
    QVERIFY(!b.logs.contains("A Iniciar Escrita De Configuração p/ Painel"));
    // Flagged lines have the form flag|text, and the flag 1 marks an error, so a write that
    // succeeds must leave none.
    QVERIFY(!b.flaggedLogs.join('\n').contains("1|"));

    QCOMPARE(b.completed.size(), 1);
    QCOMPARE(b.completed[0].kind, TSessionOperationKind::WriteConfig);
    QCOMPARE(b.completed[0].code, kOperationWriteConfig);
    QCOMPARE(b.completed[0].panel, m_panel.get());
    QCOMPARE(b.completed[0].panelId, 1);
    QCOMPARE(b.completed[0].localFile, m_panel->filePath());
    // The completion runs on the write's acknowledgement, before the validation goes out.
    QCOMPARE(b.trail.filter("done").size(), 1);
    // The connecting step is reported twice when a write opens the session; connectCommand()
    // expects it once for a plain Connect().
    QCOMPARE(b.progress, (QList<int>{kProgressConnecting, kProgressConnecting, kProgressSessionOpen}));
    QCOMPARE(b.mainWindow.count(CommMessage::TransferConfirmed), 1);
    QVERIFY(!b.window->isVisible());
    QCOMPARE(b.manager->State(), TSessionState::Open);
    QCOMPARE(b.manager->OperationCode(), kOperationWriteConfig);
    QVERIFY(b.manager->keepAliveActive());
    QCOMPARE(b.manager->keepAliveInterval(), TQ4726SessionManager::kKeepAliveInterval);
    QCOMPARE(b.statusHooked, 1);
    QCOMPARE(b.hookedTransport, currentTransport());
    QVERIFY(b.mainWindow.thrown.isEmpty());
}

void TestSessionOperations::readOfTheConfigurationLandsInCommunication() {
    SessionBench& b = *m_bench;
    // 54 bytes of text and 700 of filler make 754, more than one TFTP block of the default 512
    // bytes, so the transfer needs a second block.
    const QByteArray offered =
        "<?xml version=\"1.0\"?>\r\n<FirePanel from=\"the panel\"/>\r\n" + QByteArray(700, 'x');
    b.offered.insert("Config.XML", offered);
    // Kept to show that reading does not touch the panel's own file: the download goes to the
    // communication folder, and the Work copy must stay the same byte for byte.
    const QByteArray work = readBytes(m_panel->filePath());
    QVERIFY(b.open(*m_panel));
    b.manager->ReadFromPanel(kOperationReadConfig, b.completion());
    QTRY_COMPARE(b.completed.size(), 1);
    QTRY_VERIFY(b.idle());

    QCOMPARE(readBytes(b.communication + "/Config.XML"), offered);
    QCOMPARE(readBytes(m_panel->filePath()), work);
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x87}));
    // Both commands of a read carry the file number after the first four bytes of the body, and
    // the configuration is number 0.
    QCOMPARE(b.emulator.requests()[2].body.mid(4).toHex(), QByteArray("00"));
    QCOMPARE(b.emulator.requests()[3].body.mid(4).toHex(), QByteArray("00"));
    QCOMPARE(b.completed[0].kind, TSessionOperationKind::ReadFile);
    QCOMPARE(b.completed[0].code, kOperationReadConfig);
    QCOMPARE(b.completed[0].panel, m_panel.get());
    QCOMPARE(b.completed[0].file->name(), QStringLiteral("Config.XML"));
    QCOMPARE(b.manager->OperationCode(), kOperationReadConfig);
    const QStringList road{"A Iniciar Leitura De Configuração Do Painel", "Ligação concluída",
                           "A Recuperar Configuração Do Painel", "Configuração Do Painel Recebida"};
    QCOMPARE(only(b.logs, road), (QStringList{road[0], road[1], road[2], road[3], road[3]}));
    // No report opens for the configuration.
    QCOMPARE(b.progress.last(), kProgressSessionOpen);
}

// Each row ties an operation to the file number sent to the panel, the name of the downloaded file
// and the extension of its name in Work. The numbers run from 1 to 5, since 0 is the
// configuration, and all of them differ, so a mix-up between two reports fails.
void TestSessionOperations::reportDownloads_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("fileId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("attention") << kOperationAttention << 5 << "attreq.xml"
                               << ".ATR";
    QTest::newRow("current events") << kOperationCurrentEvents << 2 << "sysstat.xml"
                                    << ".CUR";
    QTest::newRow("history log") << kOperationHistoryLog << 1 << "History.xml"
                                 << ".HIS";
    QTest::newRow("point status") << kOperationPointStatus << 3 << "devstat.xml"
                                  << ".STA";
    QTest::newRow("zone status") << kOperationZoneStatus << 4 << "zonestat.xml"
                                 << ".ZON";
}

void TestSessionOperations::reportDownloads() {
    QFETCH(int, operation);
    QFETCH(int, fileId);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    SessionBench& b = *m_bench;
    // More than one block, and a file of the same name from an earlier read that must be replaced.
    const QByteArray offered = QByteArray("<Report/>") + QByteArray(1500, char('a' + fileId));
    b.offered.insert(name, offered);
    // Opening for writing creates the file empty, and the temporary QFile closes it at the end of
    // the statement, before the download has to replace it.
    QVERIFY(QFile(b.communication + "/" + name).open(QIODevice::WriteOnly));
    QVERIFY(b.open(*m_panel));
    // Drops what opening the session left in the trail, so the comparison below can demand exactly
    // two entries.
    b.trail.clear();
    b.manager->ReadFromPanel(operation, b.completion());
    QTRY_COMPARE(b.completed.size(), 1);
    QTRY_VERIFY(b.idle());

    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x87}));
    // The cast to uint8_t comes first because char may be signed, and int makes a failed
    // comparison print a number instead of a character.
    QCOMPARE(int(uint8_t(b.emulator.requests()[2].body[4])), fileId);
    QCOMPARE(int(uint8_t(b.emulator.requests()[3].body[4])), fileId);
    QCOMPARE(readBytes(b.communication + "/" + name), offered);
    QCOMPARE(b.completed[0].file->name(), name);
    QCOMPARE(workFileName(b.completed[0].panelId, *b.completed[0].file), "PANEL01" + extension);
    // The completion copies the file, then the report opens.
    QCOMPARE(b.trail, (QStringList{QStringLiteral("done %1").arg(operation),
                                   QStringLiteral("progress %1").arg(operation)}));
    const QStringList road{"A Recuperar Dados Do Painel p/ Relatório",
                           "Recebidos Dados Do Painel p/ Relatório"};
    QCOMPARE(only(b.logs, road), (QStringList{road[0], road[1], road[1]}));
    QCOMPARE(b.manager->OperationCode(), operation);
}

void TestSessionOperations::writeAfterAReportAnnouncesTheConfiguration() {
    SessionBench& b = *m_bench;
    b.offered.insert("zonestat.xml", "<ZoneStatus/>");
    QVERIFY(b.open(*m_panel));
    b.manager->ReadFromPanel(kOperationZoneStatus, b.completion());
    QTRY_COMPARE(b.completed.size(), 1);
    QTRY_VERIFY(b.idle());
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    QTRY_COMPARE(b.completed.size(), 2);
    QTRY_VERIFY(b.idle());
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x87, 0x83, 0x86, 0x8B}));
    // Indexes 0 and 1 are the connection and 2 and 3 the report, so 4 and 5 are the 0x83 and 0x86
    // of the write. Both must name file 0; a 4 here would mean that the number of the zone status
    // had stayed behind from the read.
    QCOMPARE(int(uint8_t(b.emulator.requests()[4].body[4])), 0);
    QCOMPARE(int(uint8_t(b.emulator.requests()[5].body[4])), 0);
    QCOMPARE(b.tftp.readFile(kRemoteFolder + "Config.XML"), readBytes(m_panel->filePath()));
}

void TestSessionOperations::settingCommands_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QStringList>("texts");
    // Days since 1970 times 86400 plus the time of day, worked out here without a time zone. For 5
    // March 2024, 14:07:09, that is 19787 days and 50829 seconds, together 1709647629 or
    // 0x65E7270D.
    const qint64 seconds =
        qint64(QDate(1970, 1, 1).daysTo(QDate(2024, 3, 5))) * 86400 + 14 * 3600 + 7 * 60 + 9;
    // A zero byte leads, then the seconds with the highest byte first: 00 65 E7 27 0D.
    QByteArray time(1, '\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        time.append(char((seconds >> shift) & 0xFF));
    // The kind is cast to int because the column is declared as int, and Qt Test checks the type
    // of each value against its column. The texts serve both as the filter and as the expected
    // result, so each must be logged exactly once and in this order.
    QTest::newRow("time") << int(TSessionOperationKind::SetTime) << 0x82 << time
                          << QStringList{"A Iniciar Escrita De Configuração p/ Painel", "Ligação concluída",
                                         "Configuração Do Painel Recebida"};
    // 0x1D9 is 473, the password that settingCommands() stores in the transport.
    QTest::newRow("password") << int(TSessionOperationKind::ChangePassword) << 0x8C << hex("000001D9")
                              << QStringList{"A Iniciar Leitura De Configuração Do Painel",
                                             "Ligação concluída", "A Recuperar Configuração Do Painel",
                                             "Configuração Do Painel Recebida"};
    QTest::newRow("address") << int(TSessionOperationKind::ChangeIPAddress) << 0x8D << hex("0A0102FE")
                             << QStringList{"A Iniciar Leitura De Configuração Do Painel",
                                            "Ligação concluída", "A Recuperar Configuração Do Painel",
                                            "Configuração Do Painel Reconhecida"};
}

void TestSessionOperations::settingCommands() {
    QFETCH(int, kind);
    QFETCH(int, command);
    QFETCH(QByteArray, parameters);
    QFETCH(QStringList, texts);
    SessionBench& b = *m_bench;
    QVERIFY(b.open(*m_panel));
    // As the dialogs do: choose the transport, then store the value in it.
    b.manager->SelectTransport();
    currentTransport()->setNewPassword(473);
    // Password and address are both set in every row, so the check of the body also shows that
    // each command takes its own value.
    currentTransport()->setNewIPAddress(0x0A0102FE);
    // Leaves only the lines that the command itself causes.
    b.logs.clear();
    switch (TSessionOperationKind(kind)) {
    case TSessionOperationKind::SetTime:
        b.manager->SyncPanelTime(b.completion());
        break;
    case TSessionOperationKind::ChangePassword:
        b.manager->ChangePanelPassword(b.completion());
        break;
    default:
        b.manager->ChangePanelIPAddress(b.completion());
        break;
    }
    QTRY_COMPARE(b.completed.size(), 1);
    QTRY_VERIFY(b.idle());
    // The session is already open, so a setting costs exactly one command more.
    QCOMPARE(b.emulator.commands().mid(2), QList<int>{command});
    QCOMPARE(b.emulator.requests()[2].body.mid(4).toHex(' '), parameters.toHex(' '));
    QCOMPARE(int(b.completed[0].kind), kind);
    QCOMPARE(b.completed[0].code, 0);
    QCOMPARE(b.completed[0].panel, m_panel.get());
    QCOMPARE(only(b.logs, texts), texts);
    // Neither the clock nor the settings are operations that read or write a file.
    QCOMPARE(b.manager->OperationCode(), 0);
}

void TestSessionOperations::completionThatDisconnectsStillLogsOut() {
    SessionBench& b = *m_bench;
    QVERIFY(b.open(*m_panel));
    b.manager->SelectTransport();
    currentTransport()->setNewPassword(1234);
    int cancelled = 0;
    // The password completion of the main window stores the password and ends the session.
    b.afterCompletion = [&](const TSessionOperation&) {
        // Runs inside the completion of the password change, while that operation is still being
        // finished. The logout must wait its turn and go out as 0x81 after the 0x8C, and the
        // continuation must run once.
        b.manager->Disconnect([&] {
            ++cancelled;
            b.manager->CancelOperation();
        });
    };
    b.manager->ChangePanelPassword(b.completion());
    QTRY_COMPARE(cancelled, 1);
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x8C, 0x81}));
    QTRY_VERIFY(!b.emulator.clientConnected());
    QCOMPARE(b.manager->State(), TSessionState::Closed);
    QVERIFY(!currentTransport()->Connected());
    QVERIFY(!currentTransport()->commandPending());
    // Differs from disconnectLogsOut() by one more kProgressControlsEnabled between the logout and
    // the end; here the continuation also calls CancelOperation().
    QCOMPARE(b.progress.mid(3),
             (QList<int>{kProgressControlsEnabled, kProgressControlsEnabled, kProgressLoggedOut,
                         kProgressControlsEnabled, kProgressDisconnected}));
    QVERIFY(!b.manager->keepAliveActive());
}

void TestSessionOperations::failedDownloadEndsTheOperation() {
    SessionBench& b = *m_bench;
    // The panel has no zone status to give.
    QVERIFY(b.open(*m_panel));
    // Nothing was put into b.offered for this file, so the panel has to refuse the first command
    // of the read.
    b.manager->ReadFromPanel(kOperationZoneStatus, b.completion());
    QTRY_COMPARE(b.mainWindow.thrown.size(), 1);
    QTRY_VERIFY(b.idle());
    QVERIFY(b.completed.isEmpty());
    QVERIFY(!QFile::exists(b.communication + "/zonestat.xml"));
    // Hidden files are listed too, so that a temporary file left by the download would also be
    // found.
    QCOMPARE(QDir(b.communication).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The reason is an error line, the controls come back, and the session goes on.
    QCOMPARE(b.flaggedLogs.filter(QRegularExpression("^1\\|")), QStringList("1|" + b.mainWindow.thrown[0]));
    QCOMPARE(b.progress.last(), kProgressControlsEnabled);
    QCOMPARE(b.manager->State(), TSessionState::Open);
    QVERIFY(!b.window->isVisible());
    // The read stops after the refused 0x84; the 0x87 that follows in a good read must not be
    // sent.
    QCOMPARE(b.emulator.commands().mid(2), QList<int>{0x84});

    // The next operation does not wait for the failed one.
    b.manager->SyncPanelTime(b.completion());
    // The failed read left no completion, so the one counted here belongs to the clock.
    QTRY_COMPARE(b.completed.size(), 1);
    QCOMPARE(b.busyShown, 0);
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x82}));
}

void TestSessionOperations::disconnectLogsOut() {
    SessionBench& b = *m_bench;
    QVERIFY(b.open(*m_panel));
    // Removes the steps of opening, so the list below holds the logout alone.
    b.progress.clear();
    int done = 0;
    b.manager->Disconnect([&] { ++done; });
    // Closed at once; the logout's acknowledgement completes the close.
    QCOMPARE(b.manager->State(), TSessionState::Closed);
    QCOMPARE(b.statusVisible, false);
    QTRY_COMPARE(done, 1);
    QCOMPARE(b.emulator.commands().mid(2), QList<int>{0x81});
    QTRY_VERIFY(!b.emulator.clientConnected());
    QCOMPARE(b.progress, (QList<int>{kProgressControlsEnabled, kProgressControlsEnabled, kProgressLoggedOut,
                                     kProgressDisconnected}));
    const QStringList road{"A tentar desligar. Aguarde...", "Desligado..."};
    QCOMPARE(only(b.logs, road), road);
    QTRY_COMPARE(b.tcp()->hangUps, 1);
    // A second disconnect of a closed session does nothing.
    b.manager->Disconnect([&] { ++done; });
    // Neither the continuation nor a command may follow: done stays at 1, and the three commands
    // are 0x80, 0x89 and 0x81.
    QCOMPARE(done, 1);
    QCOMPARE(b.emulator.commands().size(), 3);
}

void TestSessionOperations::connectCommand() {
    SessionBench& b = *m_bench;
    int done = 0;
    // Without a panel nothing connects.
    b.manager->Connect(nullptr, [&] { ++done; });
    QCOMPARE(b.statusShown, 1);
    QCOMPARE(b.manager->State(), TSessionState::Closed);
    QCOMPARE(b.created, 0);

    // The main window's connect command: no question, the continuation once the session is open.
    b.manager->Connect(m_panel.get(), [&] { ++done; });
    // Connect() returns before the session is open, so this holds only until the event loop runs.
    QCOMPARE(b.manager->State(), TSessionState::Connecting);
    QTRY_COMPARE(done, 1);
    QCOMPARE(b.manager->State(), TSessionState::Open);
    QVERIFY(b.prompter.asked.isEmpty());
    QCOMPARE(b.progress, (QList<int>{kProgressConnecting, kProgressSessionOpen}));
    QCOMPARE(b.emulator.commands(), (QList<int>{0x80, 0x89}));

    // A session under way is left alone.
    ModelPanel other(b.program, 2, TPanelType::ptQZ_F1, b.emulator.port());
    b.manager->Connect(&other, [&] { ++done; });
    QCOMPARE(b.prompter.asked.size(), 1);
    QCOMPARE(b.prompter.asked[0].text, QStringLiteral("Impossível apagar o painel enquanto ligado"));
    QCOMPARE(b.prompter.asked[0].buttons, uint32_t(pbOk));
    QCOMPARE(b.manager->Panel(), m_panel.get());
    // There is no event to wait for when nothing should happen, so this gives a wrong second
    // connection or continuation time to show up before the counts are read.
    QTest::qWait(100);
    QCOMPARE(done, 1);
    QCOMPARE(b.manager->State(), TSessionState::Open);
    QCOMPARE(b.emulator.connections(), 1);
}

void TestSessionOperations::selectTransportForcesTcpIp() {
    SessionBench& b = *m_bench;
    // Set to the modem on purpose: SelectTransport() has to change the type in the panel itself,
    // not just pick another transport.
    m_panel->setConnectionType(TConnectionType::ctModem);
    b.manager->SetPanel(m_panel.get());
    b.manager->SelectTransport();
    QCOMPARE(m_panel->connectionType(), TConnectionType::ctTcpIp);
    TQ4726BaseCommunication* first = currentTransport();
    QVERIFY(first);
    QCOMPARE(b.manager->CurrentTransport(), first);
    // Kept in its slot and reused.
    b.manager->SelectTransport();
    QCOMPARE(currentTransport(), first);
    // Two selections made one transport and asked for one type, so the modem was never requested.
    QCOMPARE(b.created, 1);
    QCOMPARE(b.requestedTypes, QList<TConnectionType>{TConnectionType::ctTcpIp});
    // Without a panel the dialogs still get the TCP/IP transport.
    b.manager->ReleasePanel(m_panel.get());
    QCOMPARE(b.manager->Panel(), nullptr);
    b.manager->SelectTransport();
    QCOMPARE(currentTransport(), first);
    // The current transport must be cleared along with the manager, or currentTransport() would
    // still hand out the old pointer. cleanup() uses just the emulator of the bench and so works
    // without a manager.
    b.manager.reset();
    QCOMPARE(currentTransport(), nullptr);
}

// Supplies main() and the application object that the event loop needs. The moc file is included
// after the class because Q_OBJECT is used in a .cpp file, and the generated code has to see the
// full class definition.
QTEST_MAIN(TestSessionOperations)
#include "tst_sessionoperations.moc"
