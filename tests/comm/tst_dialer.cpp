/*
 * Runs the dialler against real device files: one pseudo-terminal pair joins it to a scripted
 * modem, and a second joins that modem's line to the panel emulator. init() builds this chain
 * afresh and hooks counters and time stamps onto the dialler's callbacks, while cleanup() takes it
 * down from the dialler outwards. Tests script the modem's answers, dial, listen or hang up, and
 * wait in the event loop for the outcome. They compare the commands the modem saw, the callbacks
 * that fired and the packets that reached the emulator.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "comm/PacketCommands.h"
#include "comm/uQ4726DialerComm.h"
#include "support/AtResponder.h"
#include "support/PanelEmulator.h"
#include "support/SocatPair.h"
#include "support/comm/EngineProbe.h"
#include "support/comm/FakeCommPanel.h"

using namespace q4726;
using namespace q4726::test;

namespace {

TDialerTimings shortTimings() {
    // Milliseconds, kept small so the tests run quickly. The fixed waits below depend on them: the
    // 400 ms pause for a further attempt must stay longer than retryWait and responseTimeout
    // together, 60 + 300.
    TDialerTimings t;
    t.connectedWait = 60;
    t.sessionWait = 80;
    t.closeWait = 150;
    t.retryWait = 60;
    t.responseTimeout = 300;
    return t;
}

} // namespace

// The modem transport on a pseudo-terminal, against a Hayes modem of our own whose line leads, once a call
// is connected, to the panel emulator on a second pseudo-terminal pair.
class TestDialer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectConfiguresWithoutOpening();
    void placesTheCallAgainAfterBusyAndNoCarrier();
    void callThatNeverConnectsFailsAfterThreeAttempts_data();
    void callThatNeverConnectsFailsAfterThreeAttempts();
    void hangingUpWhileDiallingCancelsWithoutSessionEnd();
    void closingPostsSessionEndAfterTheWait();
    void listensAnswersARingAndHangsUp();

private:
    void dialAndConnect();

    std::unique_ptr<SocatPair> m_modemPair;
    std::unique_ptr<SocatPair> m_linePair;
    std::unique_ptr<AtResponder> m_modem;
    std::unique_ptr<PanelEmulator> m_panelSide;
    std::unique_ptr<TQ4726DialerCommunication> m_dialer;
    std::unique_ptr<EngineProbe> m_probe;
    FakeCommPanel m_panel;
    // When the call was said to be connected, the login went out and the answered session started.
    QElapsedTimer m_clock;
    // A value of -1 means not yet seen. The callbacks store a time only while it is negative, so
    // each keeps the first occurrence in a test.
    qint64 m_linkedAt = -1;
    qint64 m_connectedAt = -1;
    qint64 m_startedAt = -1;
    int m_connected = 0;
    int m_resets = 0;
    int m_choices = 0;
    int m_shownConnected = 0;
};

void TestDialer::init() {
    QString error;
    // The dialler opens the first end of the modem pair and the modem the second. The modem then
    // opens the first end of the line pair and the emulator the second. Both pairs must be running
    // before their ends are opened.
    m_modemPair = std::make_unique<SocatPair>();
    QVERIFY2(m_modemPair->start(&error), qPrintable(error));
    m_linePair = std::make_unique<SocatPair>();
    QVERIFY2(m_linePair->start(&error), qPrintable(error));
    m_modem = std::make_unique<AtResponder>();
    QVERIFY2(m_modem->open(m_modemPair->second(), &error), qPrintable(error));
    QVERIFY2(m_modem->openLine(m_linePair->first(), &error), qPrintable(error));
    m_panelSide = std::make_unique<PanelEmulator>();
    QVERIFY2(m_panelSide->openSerial(m_linePair->second(), &error), qPrintable(error));

    // The panel is a plain member that outlives each test, so it is put back to its defaults
    // before the connection type is set.
    m_panel = FakeCommPanel();
    m_panel.connection = TConnectionType::ctModem;
    m_dialer = std::make_unique<TQ4726DialerCommunication>();
    m_dialer->SetPanel(&m_panel);
    m_dialer->setDevicePath(m_modemPair->first());
    m_dialer->setPhoneNumber(QStringLiteral("5551234"));
    m_dialer->setTimings(shortTimings());
    // A pseudo-terminal has no carrier line to read, so the dialler asks the scripted modem
    // directly.
    m_dialer->setCarrierDetect([this] { return m_modem->carrier(); });
    // The probe must exist before the handlers below are wrapped: they copy its callbacks and call
    // them first, so its own records stay complete.
    m_probe = std::make_unique<EngineProbe>(m_dialer.get());
    m_connected = m_resets = m_choices = m_shownConnected = 0;
    m_linkedAt = m_connectedAt = m_startedAt = -1;
    m_clock.start();
    const auto probeStatus = m_dialer->OnStatusText;
    m_dialer->OnStatusText = [this, probeStatus](QObject* sender, const QString& text) {
        probeStatus(sender, text);
        if (text == QLatin1String("Ligado a 2400") && m_linkedAt < 0)
            m_linkedAt = m_clock.nsecsElapsed();
    };
    const auto probeStarted = m_dialer->OnSessionStarted;
    m_dialer->OnSessionStarted = [this, probeStarted](QObject* sender) {
        probeStarted(sender);
        if (m_startedAt < 0)
            m_startedAt = m_clock.nsecsElapsed();
    };
    m_dialer->OnConnected = [this](QObject*) {
        // The time is taken before StartSession() so that the work of sending the login does not
        // lengthen the measured wait.
        if (m_connectedAt < 0)
            m_connectedAt = m_clock.nsecsElapsed();
        ++m_connected;
        m_dialer->StartSession();
    };
    m_dialer->OnResetCommState = [this] { ++m_resets; };
    m_dialer->OnEnableConnectionChoice = [this] { ++m_choices; };
    m_dialer->OnShowConnected = [this] { ++m_shownConnected; };
}

void TestDialer::cleanup() {
    // Protocol violations are checked while the emulator still exists, which makes this a check on
    // every test of the class.
    if (m_panelSide)
        QCOMPARE(m_panelSide->violations(), QStringList());
    // The probe was built on the dialler, and the dialler's carrier callback reads m_modem, so
    // they go in this order. The pairs go last, once nothing holds their ends open.
    m_probe.reset();
    m_dialer.reset();
    m_panelSide.reset();
    m_modem.reset();
    m_linePair.reset();
    m_modemPair.reset();
}

void TestDialer::dialAndConnect() {
    m_modem->dialResults = {QStringLiteral("CONNECT 2400")};
    m_dialer->Connect();
    m_dialer->Dial();
    // On success the login has been answered. On failure the macro returns from this helper only,
    // and the calling test runs on.
    QTRY_COMPARE(m_probe->sessionsStarted, 1);
}

void TestDialer::connectConfiguresWithoutOpening() {
    QCOMPARE(m_dialer->ConnectionType(), 0);
    QCOMPARE(TQ4726DialerCommunication::kDefaultDevicePath, QStringLiteral("/dev/ttyS1"));
    // For the dialler, Connect() only stores the port settings. The device opens when dialling or
    // listening starts, so no command may reach the modem, even after a short wait.
    m_dialer->Connect();
    QVERIFY(!m_dialer->serialPort().isOpen());
    QVERIFY(!m_dialer->Connected());
    QCOMPARE(m_dialer->serialPort().portName(), m_modemPair->first());
    QCOMPARE(m_dialer->serialPort().baudRate(), 2400);
    QCOMPARE(m_dialer->serialPort().dataBits(), QSerialPort::Data8);
    QCOMPARE(m_dialer->serialPort().parity(), QSerialPort::NoParity);
    QCOMPARE(m_dialer->serialPort().stopBits(), QSerialPort::OneStop);
    QTest::qWait(50);
    QVERIFY(m_modem->commands().isEmpty());
    QCOMPARE(m_connected, 0);
}

void TestDialer::placesTheCallAgainAfterBusyAndNoCarrier() {
    // One result is used per dial: the first two calls fail and the third connects. Each attempt
    // resets the modem before dialling, which makes six commands in three pairs.
    m_modem->dialResults = {QStringLiteral("BUSY"), QStringLiteral("NO CARRIER"),
                            QStringLiteral("CONNECT 2400")};
    m_dialer->Connect();
    m_dialer->Dial();
    QVERIFY(m_dialer->serialPort().isOpen());
    QTRY_COMPARE(m_probe->countStatus(QStringLiteral("Ligado a 2400")), 1);
    const QStringList attempt = {QStringLiteral("ATZ"), QStringLiteral("ATD5551234")};
    QCOMPARE(m_modem->commands(), attempt + attempt + attempt);
    QCOMPARE(m_dialer->modem().attemptsMade(), 3);
    QVERIFY(m_dialer->Connected());
    QVERIFY(m_dialer->isOpen());
    // The login waits until the modem has settled.
    QTRY_COMPARE(m_connected, 1);
    QVERIFY(m_linkedAt >= 0);
    // The clock gives nanoseconds and the timings are milliseconds, hence the factor: a
    // connectedWait of 60 becomes 60,000,000.
    QVERIFY(m_connectedAt - m_linkedAt >= shortTimings().connectedWait * qint64(1000000));
    QTRY_COMPARE(m_probe->sessionsStarted, 1);

    // The packets travel framed over the call.
    int done = 0;
    m_dialer->OnCommandDone = [&](const QByteArray&) { ++done; };
    m_dialer->SendHeartbeat();
    QTRY_COMPARE(done, 1);
    QCOMPARE(m_panelSide->commands(), (QList<int>{0x80, 0x89}));
    QVERIFY(m_panelSide->requests()[0].serial);
    // The body as the emulator unpacked it: length 10, sequence 1, command 0x80 and six parameter
    // bytes. Failed calls use no sequence numbers, so the login is still number 1 on the third
    // attempt.
    QCOMPARE(m_panelSide->requests()[0].body.toHex(' '), QByteArray("00 0a 01 80 00 00 02 ea 00 01"));
    QVERIFY(m_probe->errors.isEmpty());
    QCOMPARE(m_resets, 0);

    // What the device itself runs at.
    QProcess stty;
    stty.start(QStringLiteral("stty"), {QStringLiteral("-F"), m_modemPair->first(), QStringLiteral("speed")});
    QVERIFY(stty.waitForFinished(5000));
    QCOMPARE(stty.readAllStandardOutput().trimmed(), QByteArray("2400"));
}

void TestDialer::callThatNeverConnectsFailsAfterThreeAttempts_data() {
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<bool>("mute");
    QTest::addColumn<QStringList>("commands");
    const QStringList attempt = {QStringLiteral("ATZ"), QStringLiteral("ATD5551234")};
    // The fourth result would connect. It is there so that a fourth attempt would show up as a
    // connection and not as one more failure.
    QTest::newRow("busy, no answer, no dial tone")
        << QStringList{"BUSY", "NO ANSWER", "NO DIALTONE", "CONNECT 2400"} << false
        << attempt + attempt + attempt;
    // A modem that answers nothing is given the response time for each reset.
    QTest::newRow("silent modem") << QStringList{} << true
                                  << QStringList{QStringLiteral("ATZ"), QStringLiteral("ATZ"),
                                                 QStringLiteral("ATZ")};
}

void TestDialer::callThatNeverConnectsFailsAfterThreeAttempts() {
    QFETCH(QStringList, results);
    QFETCH(bool, mute);
    QFETCH(QStringList, commands);
    m_modem->dialResults = results;
    m_modem->mute = mute;
    m_dialer->Connect();
    m_dialer->Dial();
    QTRY_COMPARE_WITH_TIMEOUT(m_probe->logs, QStringList{QStringLiteral("Cham. cancelada")}, 10000);
    QCOMPARE(m_modem->commands(), commands);
    QVERIFY(!m_dialer->Connected());
    QCOMPARE(m_resets, 1);
    QTRY_COMPARE(m_probe->count(CommMessage::SessionEnded), 1);
    // The device is closed and configured again; the user may choose another connection.
    QTRY_COMPARE(m_choices, 1);
    QVERIFY(!m_dialer->serialPort().isOpen());
    // Long enough for a retry wait and a response time to pass, so a late extra attempt would
    // appear in the command list.
    QTest::qWait(400);
    QCOMPARE(m_modem->commands(), commands);
    QCOMPARE(m_connected, 0);
}

void TestDialer::hangingUpWhileDiallingCancelsWithoutSessionEnd() {
    m_modem->dialResults = {QStringLiteral("CONNECT 2400")};
    // Longer than any hang-up takes to follow the dial, however loaded the machine.
    m_modem->callDelayMs = 3000;
    m_dialer->Connect();
    m_dialer->Dial();
    // Two commands mean that ATZ and the dial command have both arrived, so the hang-up falls
    // while the call is being placed.
    QTRY_COMPARE(m_modem->commands().size(), 2);
    m_dialer->HangUp();
    QCOMPARE(m_probe->logs, QStringList{QStringLiteral("Cham. cancelada")});
    QCOMPARE(m_resets, 1);
    QVERIFY(!m_dialer->Connected());
    QTRY_COMPARE(m_choices, 1);
    // The modem was told before the device closed: the call it was placing ends, and never connects.
    QTRY_VERIFY(!m_modem->callPending());
    QVERIFY(!m_modem->carrier());
    QTest::qWait(600);
    // Cancelled here: no session-ended message.
    QCOMPARE(m_probe->count(CommMessage::SessionEnded), 0);
    QCOMPARE(m_connected, 0);
}

void TestDialer::closingPostsSessionEndAfterTheWait() {
    dialAndConnect();
    // As the session manager does: 0x40D hangs up.
    m_probe->onMessage = [this](CommMessage message) {
        if (message == CommMessage::SessionEnded)
            m_dialer->HangUp();
    };
    // Leaves a completion in place for Disconnect() to drop, so that the commandPending() check
    // has something to prove.
    m_dialer->OnCommandDone = [](const QByteArray&) {};
    QElapsedTimer clock;
    // Started before Disconnect(), so the measured time covers the whole closeWait and cannot fall
    // short of it by the cost of the call.
    clock.start();
    m_dialer->Disconnect();
    QVERIFY(!m_dialer->commandPending());
    QVERIFY(!m_dialer->isOpen());
    QCOMPARE(m_probe->disconnected, 1);
    // The device stays open until the hang-up that the message brings.
    QVERIFY(m_dialer->serialPort().isOpen());
    QTRY_COMPARE(m_probe->count(CommMessage::SessionEnded), 1);
    QVERIFY(clock.elapsed() >= shortTimings().closeWait);
    QVERIFY(!m_dialer->serialPort().isOpen());
    QVERIFY(!m_dialer->Connected());
    QTRY_COMPARE(m_choices, 1);
}

void TestDialer::listensAnswersARingAndHangsUp() {
    m_dialer->Connect();
    m_dialer->HangUpAndListen();
    QVERIFY(m_dialer->answerMode());
    QTRY_COMPARE(m_modem->commands(),
                 (QStringList{QStringLiteral("AT&C1"), QStringLiteral("ATS0=2"), QStringLiteral("ATE1")}));
    QCOMPARE(m_probe->statusTexts, QStringList{QStringLiteral("Auto-resposta . . .")});
    QVERIFY(m_dialer->serialPort().isOpen());
    QCOMPARE(m_dialer->serialPort().baudRate(), 2400);
    // Every answer of the modem asks the main window to show the connected state.
    QTRY_VERIFY(m_shownConnected >= 1);
    QTest::qWait(150);

    m_modem->ring(1, 0);
    QTRY_COMPARE(m_probe->countStatus(QStringLiteral("Ligado a 2400")), 1);
    // Skips the three set-up commands. The dialler answers the ring itself with ATA.
    QCOMPARE(m_modem->commands().mid(3), QStringList{QStringLiteral("ATA")});
    const QStringList expected = {QStringLiteral("Auto-resposta . . ."), QStringLiteral(" "),
                                  QStringLiteral("A aten. chamada . . ."), QStringLiteral("Ligado a 2400")};
    QCOMPARE(m_probe->statusTexts, expected);
    QVERIFY(m_dialer->Connected());
    // The caller logs in; this side only counts the session as started once the line has settled.
    QTRY_COMPARE(m_probe->sessionsStarted, 1);
    QVERIFY(m_linkedAt >= 0);
    QVERIFY(m_startedAt - m_linkedAt >= shortTimings().sessionWait * qint64(1000000));
    // An answered call does not fire OnConnected, so no login goes out from this side. The
    // emulator therefore sees the heartbeat 0x89 as its first and only command.
    QCOMPARE(m_connected, 0);

    int done = 0;
    m_dialer->OnCommandDone = [&](const QByteArray&) { ++done; };
    m_dialer->SendHeartbeat();
    QTRY_COMPARE(done, 1);
    QCOMPARE(m_panelSide->commands(), QList<int>{0x89});

    // Hanging up an answered call resets the modem and leaves answer mode.
    m_dialer->HangUp();
    QVERIFY(!m_dialer->answerMode());
    QVERIFY(!m_dialer->Connected());
    // The closing commands are looked for at the end of what the modem received, hang-up first and
    // reset second.
    QTRY_VERIFY(m_modem->dataReceived().endsWith("ATH0\r\nATZ\r\n"));
    QTRY_COMPARE(m_choices, 1);
    QVERIFY(!m_dialer->serialPort().isOpen());
}

QTEST_GUILESS_MAIN(TestDialer)
#include "tst_dialer.moc"
