#include <QtTest>
#include <memory>

#include "SessionFixture.h"
#include "comm/windows/BusyForm.h"
#include "comm/windows/CommStatusForm.h"
#include "comm/windows/SessionWindows.h"

using namespace q4726;
using namespace q4726::test;

// Where the session keeps its word although the straightforward reading would not: an operation that waited
// and was given up changes nothing of the pending one, a completion acts on the panel its operation was
// started for, a logout without an answer still closes, a wait of zero seconds still polls, and keep-alives
// go out only while nothing is pending.
class TestSessionWaits : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondOperationWaitsInTheBusyWindow_data();
    void secondOperationWaitsInTheBusyWindow();
    void completionActsOnThePanelItWasStartedFor();
    void releasedPanelDropsItsOperation();
    void waitPolls_data();
    void waitPolls();
    void logoutThatTimesOutEndsCleanly();
    void keepAliveOnlyWhileNothingIsPending();
    void withTheProgramsWindows();
    void protocolTimersArePrecise_data();
    void protocolTimersArePrecise();

private:
    std::unique_ptr<SessionBench> m_bench;
    std::unique_ptr<ModelPanel> m_panel;
};

void TestSessionWaits::init() {
    m_bench = std::make_unique<SessionBench>();
    const QString failure = m_bench->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_panel =
        std::make_unique<ModelPanel>(m_bench->program, 1, TPanelType::ptQZ_F1, m_bench->emulator.port());
}

void TestSessionWaits::cleanup() {
    if (m_bench)
        QCOMPARE(m_bench->emulator.violations(), QStringList());
    m_bench.reset();
    m_panel.reset();
}

void TestSessionWaits::secondOperationWaitsInTheBusyWindow_data() {
    QTest::addColumn<bool>("waits");
    QTest::newRow("cancelled in the busy window") << false;
    QTest::newRow("waited for") << true;
}

void TestSessionWaits::secondOperationWaitsInTheBusyWindow() {
    QFETCH(bool, waits);
    SessionBench& b = *m_bench;
    b.busyWaits = waits;
    b.offered.insert("zonestat.xml", "<ZoneStatus/>");
    b.offered.insert("Config.XML", "<FirePanel/>");
    // The zone status read stays pending a while: the panel asks it to wait a second (100 ms here).
    b.emulator.script(0x84, {EmulatorReply::wait(1)});
    QVERIFY(b.open(*m_panel));
    QList<int> codesAtCompletion;
    b.afterCompletion = [&](const TSessionOperation&) {
        codesAtCompletion.append(b.manager->OperationCode());
    };
    b.manager->ReadFromPanel(kOperationZoneStatus, b.completion("zones"));
    QTRY_COMPARE(b.emulator.commands().mid(2), QList<int>{0x84});
    b.logs.clear();
    b.manager->ReadFromPanel(kOperationReadConfig, b.completion("config"));
    QCOMPARE(b.busyShown, 1);
    QCOMPARE(b.logs.first(), QStringLiteral("A Iniciar Leitura De Configuração Do Painel"));
    QCOMPARE(b.logs.at(1), QStringLiteral("A aguardar conclusão do processo actual"));

    if (!waits) {
        QCOMPARE(b.logs.at(2), QStringLiteral("Util. abortou upload mapeamento a partir de form. ocupado "));
        QCOMPARE(b.logs.size(), 3);
        // The pending read goes on as what it is.
        QTRY_COMPARE(b.completed.size(), 1);
        QTRY_VERIFY(b.idle());
        QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x88, 0x87}));
        QCOMPARE(b.trail.filter(QRegularExpression("^(zones|config|progress 1)")),
                 (QStringList{"zones 13008", "progress 13008"}));
        QCOMPARE(codesAtCompletion, QList<int>{kOperationZoneStatus});
        QCOMPARE(b.manager->OperationCode(), kOperationZoneStatus);
        QVERIFY(!QFile::exists(b.communication + "/Config.XML"));
        return;
    }
    // The second read started once the first had ended; each completion saw its own code.
    QTRY_COMPARE(b.completed.size(), 2);
    QTRY_VERIFY(b.idle());
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x88, 0x87, 0x84, 0x87}));
    QCOMPARE(int(uint8_t(b.emulator.requests()[5].body[4])), 0);
    QCOMPARE(b.trail.filter(QRegularExpression("^(zones|config|busy|progress 1)")),
             (QStringList{"busy", "zones 13008", "progress 13008", "config 5002"}));
    QCOMPARE(codesAtCompletion, (QList<int>{kOperationZoneStatus, kOperationReadConfig}));
    QCOMPARE(readBytes(b.communication + "/Config.XML"), QByteArray("<FirePanel/>"));
    QVERIFY(!b.logs.contains("Util. abortou upload mapeamento a partir de form. ocupado "));
}

void TestSessionWaits::completionActsOnThePanelItWasStartedFor() {
    SessionBench& b = *m_bench;
    ModelPanel other(b.program, 2, TPanelType::ptQZ_F1, b.emulator.port());
    const QByteArray otherBytes = readBytes(other.filePath());
    // The write's end is held back a while by the panel.
    b.emulator.script(0x86, {EmulatorReply::wait(2)});
    QVERIFY(b.open(*m_panel));
    b.manager->WriteToPanel(kOperationWriteConfig, b.completion());
    QTRY_VERIFY(b.emulator.commands().contains(0x86));
    // Meanwhile the main window shows another panel.
    b.manager->SetPanel(&other);
    QTRY_COMPARE(b.completed.size(), 1);
    QTRY_VERIFY(b.idle());
    QCOMPARE(b.completed[0].panel, m_panel.get());
    QCOMPARE(b.completed[0].panelId, 1);
    QCOMPARE(b.completed[0].localFile, m_panel->filePath());
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x83, 0x86, 0x88, 0x8B}));
    QCOMPARE(m_panel->revision(), QStringLiteral("2"));
    QCOMPARE(readBytes(other.filePath()), otherBytes);
    QCOMPARE(b.tftp.readFile(kRemoteFolder + "Config.XML"), readBytes(m_panel->filePath()));
    b.manager->ReleasePanel(&other);
}

void TestSessionWaits::releasedPanelDropsItsOperation() {
    SessionBench& b = *m_bench;
    b.offered.insert("History.xml", "<HistoryLog/>");
    b.emulator.script(0x84, {EmulatorReply::wait(1)});
    QVERIFY(b.open(*m_panel));
    b.manager->ReadFromPanel(kOperationHistoryLog, b.completion());
    QTRY_COMPARE(b.emulator.commands().mid(2), QList<int>{0x84});
    // The main window frees the panel.
    b.manager->ReleasePanel(m_panel.get());
    QVERIFY(!currentTransport()->commandPending());
    QCOMPARE(currentTransport()->Panel(), nullptr);
    QCOMPARE(b.manager->Panel(), nullptr);
    m_panel.reset();
    QTRY_COMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x88}));
    QTRY_VERIFY(b.idle());
    QTest::qWait(100);
    QVERIFY(b.completed.isEmpty());
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x88}));
    // An operation asked for now has no panel to act on: it does not start.
    b.manager->SyncPanelTime(b.completion());
    QTest::qWait(100);
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x88}));
    QVERIFY(b.completed.isEmpty());
}

void TestSessionWaits::waitPolls_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("interval");
    QTest::newRow("zero seconds") << 0 << 100;
    QTest::newRow("two seconds") << 2 << 200;
}

void TestSessionWaits::waitPolls() {
    QFETCH(int, seconds);
    QFETCH(int, interval);
    SessionBench& b = *m_bench;
    b.emulator.script(0x82, {EmulatorReply::wait(seconds)});
    QVERIFY(b.open(*m_panel));
    QList<int> intervals;
    b.mainWindow.onMessage = [&](CommMessage message) {
        if (message == CommMessage::WaitRequested)
            intervals.append(b.manager->waitPollActive() ? b.manager->waitPollInterval() : -1);
    };
    b.manager->SyncPanelTime(b.completion());
    QTRY_COMPARE(b.completed.size(), 1);
    QCOMPARE(intervals, QList<int>{interval});
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x82, 0x88}));
    QCOMPARE(b.mainWindow.count(CommMessage::WaitOver), 1);
    QVERIFY(!b.manager->waitPollActive());
    QCOMPARE(b.manager->waitPollInterval(), 0);
}

void TestSessionWaits::logoutThatTimesOutEndsCleanly() {
    SessionBench& b = *m_bench;
    b.emulator.script(0x81, {EmulatorReply::silent(), EmulatorReply::silent(), EmulatorReply::silent()});
    QVERIFY(b.open(*m_panel));
    b.shortReplies();
    b.progress.clear();
    int done = 0;
    b.manager->Disconnect([&] { ++done; });
    QCOMPARE(b.manager->State(), TSessionState::Closed);
    QCOMPARE(done, 0);
    QTRY_COMPARE(done, 1);
    QCOMPARE(b.progress, (QList<int>{kProgressControlsEnabled, kProgressControlsEnabled, kProgressLoggedOut,
                                     kProgressDisconnected}));
    QVERIFY(!currentTransport()->Connected());
    QVERIFY(!currentTransport()->commandPending());
    QTRY_VERIFY(!b.emulator.clientConnected());
    // A logout is not sent again, and its silence is no failure of the session.
    QTest::qWait(3 * SessionBench::kReplyMs);
    QCOMPARE(b.emulator.commands().mid(2), QList<int>{0x81});
    QCOMPARE(done, 1);
    QVERIFY(!b.logs.contains("Nova tentativa falhada, comunicações abortadas"));
    QVERIFY(!b.progress.contains(kProgressForcedClosed));
    QCOMPARE(b.manager->State(), TSessionState::Closed);
}

void TestSessionWaits::keepAliveOnlyWhileNothingIsPending() {
    SessionBench& b = *m_bench;
    b.manager->setKeepAliveInterval(60);
    b.emulator.script(0x84, {EmulatorReply::silent()});
    QVERIFY(b.open(*m_panel));
    QCOMPARE(b.manager->keepAliveInterval(), 60);
    // Idle: the keep-alive goes out at every tick (the first one opened the session).
    QTRY_VERIFY(b.emulator.commands().count(0x89) >= 4);
    b.manager->ReadFromPanel(kOperationAttention, b.completion());
    QTRY_COMPARE(b.emulator.commands().last(), 0x84);
    const int sent = int(b.emulator.commands().size());
    QTest::qWait(600);
    // Nothing more while the read is pending and its reply awaited.
    QCOMPARE(b.emulator.commands().size(), sent);
    QVERIFY(b.manager->keepAliveActive());
}

void TestSessionWaits::withTheProgramsWindows() {
    SessionBench& b = *m_bench;
    TCommStatusForm status;
    // The status window asks through the program's prompter.
    setPrompter(&b.prompter);
    const auto uninstall = qScopeGuard([] { setPrompter(nullptr); });
    b.manager->setWindows(sessionWindows(*b.manager, status, &b.mainWindow, 50));
    b.offered.insert("History.xml", "<HistoryLog/>");
    b.emulator.script(0x84, {EmulatorReply::wait(2)});
    QVERIFY(b.open(*m_panel));
    QVERIFY(status.isVisible());
    QVERIFY(status.lines().contains("(INFO) Sessão iniciada"));
    QVERIFY(status.lines().contains("(INFO) Heartbeat Reconhecido"));

    // A clock change asked for while the history read is pending waits in the busy window, which closes by
    // itself once the read is over.
    b.manager->ReadFromPanel(kOperationHistoryLog, b.completion("history"));
    QTRY_COMPARE(b.emulator.commands().mid(2), QList<int>{0x84});
    b.manager->SyncPanelTime(b.completion("time"));
    QTRY_COMPARE(b.completed.size(), 2);
    QCOMPARE(b.completed[0].code, kOperationHistoryLog);
    QCOMPARE(b.completed[1].kind, TSessionOperationKind::SetTime);
    QCOMPARE(b.emulator.commands().mid(2), (QList<int>{0x84, 0x88, 0x87, 0x82}));
    const QStringList lines = status.lines();
    QVERIFY(lines.contains("Temp ocupado"));
    QCOMPARE(lines.count("Fim de espera temp. ocupado"), 1);
    QVERIFY(lines.indexOf("Fim de espera temp. ocupado") <
            lines.indexOf("(INFO) Sincronização da data e hora reconhecida"));

    // Esc in the status window of an open session, confirmed: the session ends.
    QTRY_VERIFY(b.idle());
    b.prompter.answers.push_back(pbYes);
    status.Cancel();
    QCOMPARE(b.prompter.asked.last().text, QStringLiteral("Tem a certeza de que deseja desligar?"));
    QTRY_COMPARE(b.manager->State(), TSessionState::Closed);
    QTRY_COMPARE(b.progress.last(), kProgressDisconnected);
    QVERIFY(!status.isVisible());
    QCOMPARE(b.emulator.commands().last(), 0x81);
    // Closing the window of a closed session tells the main window.
    status.show();
    status.close();
    QCOMPARE(b.statusClosed, 1);
}

namespace {

enum class ProtocolTimer { Reply, Connect, KeepAlive, WaitPoll, Busy };

} // namespace

void TestSessionWaits::protocolTimersArePrecise_data() {
    QTest::addColumn<int>("timer");
    QTest::newRow("reply") << int(ProtocolTimer::Reply);
    QTest::newRow("connect") << int(ProtocolTimer::Connect);
    QTest::newRow("keep-alive") << int(ProtocolTimer::KeepAlive);
    QTest::newRow("wait poll") << int(ProtocolTimer::WaitPoll);
    QTest::newRow("busy window") << int(ProtocolTimer::Busy);
}

void TestSessionWaits::protocolTimersArePrecise() {
    // A coarse timer fires up to 5 % early: an 8 s reply interval as early as 7.6 s.
    QFETCH(int, timer);
    SessionBench& b = *m_bench;
    b.manager->SelectTransport();
    auto* tcp = dynamic_cast<TQ4726TcpIpTransport*>(currentTransport());
    QVERIFY(tcp);
    TBusyForm busy;
    Qt::TimerType type = Qt::CoarseTimer;
    switch (ProtocolTimer(timer)) {
    case ProtocolTimer::Reply:
        type = tcp->replyTimerType();
        break;
    case ProtocolTimer::Connect:
        type = tcp->connectTimerType();
        break;
    case ProtocolTimer::KeepAlive:
        type = b.manager->keepAliveTimerType();
        break;
    case ProtocolTimer::WaitPoll:
        type = b.manager->waitPollTimerType();
        break;
    case ProtocolTimer::Busy:
        type = busy.Timer1.timerType();
        break;
    }
    QCOMPARE(type, Qt::PreciseTimer);
}

QTEST_MAIN(TestSessionWaits)
#include "tst_sessionwaits.moc"
