/*
 * Drives the TCP/IP and serial transports through real sockets and a pseudo-terminal, and checks
 * which error codes, status texts and request bytes come out. For a TCP/IP test, init builds a
 * fresh emulator and settings, the test writes an address into the settings, makeTcp joins
 * transport, panel, settings and probe, and Connect starts the attempt. The connected callback
 * then starts the login, so a session begins without a further call from the test. Results arrive
 * through the event loop, hence the QTRY_ checks; a plain check straight after Connect proves that
 * something happened, or did not, before control returned.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comm/PacketCommands.h"
#include "comm/uQ4726SerialComm.h"
#include "comm/uQ4726TcpIpTransport.h"
#include "model/groups/PropTCPIP.h"
#include "support/PanelEmulator.h"
#include "support/SocatPair.h"
#include "support/comm/EngineProbe.h"
#include "support/comm/FakeCommPanel.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// For the time-outs a test is about; every other exchange has the panel's real interval.
constexpr int kReplyMs = 250;

// Compared as a whole with the transport's status text, so the CR LF between the two sentences
// counts too.
const QString kTimeout =
    QStringLiteral("Tempo esgotado da ligação\r\nVerifique a ligação ou as definições TCP/IP.");

// A listener on 127.0.0.1 whose accept queue is full: the kernel drops further connection requests, so a
// connect to it neither succeeds nor fails, as to a panel that is switched off.
class SilentListener {
public:
    // An early return leaves m_ready false, so a test must check ready() before it uses port().
    SilentListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The zeroed port makes bind take a free one, and getsockname then writes the chosen
        // number back into address, in network byte order. The chain stops at the first failure,
        // so nothing listens on a socket that was not bound.
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // A backlog of 0 holds one connection; this one fills it.
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        // Waits here without an event loop. The queue counts as full only once this connection is
        // established; before that, the connect under test could still be accepted by the kernel.
        m_ready = m_filler.waitForConnected(2000);
    }
    ~SilentListener() {
        m_filler.abort();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    bool ready() const { return m_ready; }
    quint16 port() const { return m_port; }

private:
    // -1 means no socket was made, which the destructor tests before it closes the descriptor.
    int m_listener = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
    bool m_ready = false;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort() {
    // Listening on port 0 gives a free port from the system, and closing gives it up again, so a
    // connect to that number is refused. Returns 0 when no port could be had.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

// The TCP/IP transport against the panel emulator and against peers that refuse or never answer, and the
// serial transport on a socat pseudo-terminal.
class TestTransport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hostText_data();
    void hostText();
    void connectsToTheSettingsAddressAndRunsASession();
    void refusedConnectionEndsInError3();
    void silentPeerEndsInError3AfterTheConnectTimeout();
    void addressesThatAreNoPanelsAreRefused_data();
    void addressesThatAreNoPanelsAreRefused();
    void passwordThatIsNoNumberFailsTheConnect();
    void closingWhileConnectingIsNoError();
    void droppedConnectionEndsInError12AndReconnects();

    void serialOpensTheDeviceAt115200_8N1AndFrames();
    void serialDeviceThatCannotOpenEndsInError3();

private:
    void makeTcp();
    void setAddress(const QString& ip1, const QString& ip2, const QString& ip3, const QString& ip4, int port);
    // As the session manager does: the login as soon as the transport is connected.
    void loginOnConnect(TQ4726BaseCommunication* engine);

    std::unique_ptr<PanelEmulator> m_emulator;
    std::unique_ptr<TPropTCPIP> m_settings;
    std::unique_ptr<TQ4726TcpIpTransport> m_tcp;
    std::unique_ptr<EngineProbe> m_probe;
    // Lent to the transports by address. init assigns a fresh value to the same object, so a
    // change such as another password does not leak into the next test.
    FakeCommPanel m_panel;
    // Counts transport connections, not sessions: it rises before StartSession runs, so it can be
    // 1 although no login was sent.
    int m_connected = 0;
};

void TestTransport::init() {
    m_emulator = std::make_unique<PanelEmulator>();
    QVERIFY(m_emulator->listen());
    m_settings = std::make_unique<TPropTCPIP>();
    m_panel = FakeCommPanel();
    m_connected = 0;
}

// The emulator's protocol complaints are checked first, while it still exists. Then the objects go
// in reverse order of use: the probe holds the transport's address, and the transport holds that
// of the settings.
void TestTransport::cleanup() {
    if (m_emulator)
        QCOMPARE(m_emulator->violations(), QStringList());
    m_probe.reset();
    m_tcp.reset();
    m_settings.reset();
    m_emulator.reset();
}

// The settings are passed as a pointer and stay owned by the fixture, so a test can change them
// later and connect again with the same transport.
void TestTransport::makeTcp() {
    m_tcp = std::make_unique<TQ4726TcpIpTransport>();
    m_tcp->SetPanel(&m_panel);
    m_tcp->setTcpIpSettings(m_settings.get());
    m_probe = std::make_unique<EngineProbe>(m_tcp.get());
    loginOnConnect(m_tcp.get());
}

void TestTransport::setAddress(const QString& ip1, const QString& ip2, const QString& ip3, const QString& ip4,
                               int port) {
    QVERIFY(m_settings->SetPropText(QStringLiteral("IP1"), ip1));
    QVERIFY(m_settings->SetPropText(QStringLiteral("IP2"), ip2));
    QVERIFY(m_settings->SetPropText(QStringLiteral("IP3"), ip3));
    QVERIFY(m_settings->SetPropText(QStringLiteral("IP4"), ip4));
    QVERIFY(m_settings->SetPropText(QStringLiteral("TCP_IP_Port"), QString::number(port)));
}

void TestTransport::loginOnConnect(TQ4726BaseCommunication* engine) {
    engine->OnConnected = [this, engine](QObject*) {
        ++m_connected;
        engine->StartSession();
    };
}

void TestTransport::hostText_data() {
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<QString>("host");
    QTest::newRow("loopback") << QList<int>{127, 0, 0, 1} << QStringLiteral("127.0.0.1");
    QTest::newRow("no leading zeros") << QList<int>{10, 1, 20, 5} << QStringLiteral("10.1.20.5");
    QTest::newRow("top values") << QList<int>{255, 255, 255, 254} << QStringLiteral("255.255.255.254");
}

void TestTransport::hostText() {
    QFETCH(QList<int>, parts);
    QFETCH(QString, host);
    QCOMPARE(TcpIpHostText(parts[0], parts[1], parts[2], parts[3]), host);
}

void TestTransport::connectsToTheSettingsAddressAndRunsASession() {
    setAddress("127", "0", "0", "1", m_emulator->port());
    makeTcp();
    QCOMPARE(m_tcp->ConnectionType(), 2);
    m_tcp->Connect();
    // The connect has only been started here; it completes once QTRY_COMPARE runs the event loop.
    QVERIFY(m_tcp->isConnecting());
    QTRY_COMPARE(m_probe->sessionsStarted, 1);
    QCOMPARE(m_connected, 1);
    QVERIFY(m_tcp->Connected());
    QVERIFY(!m_tcp->isConnecting());
    QCOMPARE(m_tcp->hostText(), QStringLiteral("127.0.0.1"));
    QCOMPARE(m_tcp->tcpPort(), m_emulator->port());
    // The same host serves the file transfers.
    QCOMPARE(m_tcp->hostAddress(), QStringLiteral("127.0.0.1"));

    int done = 0;
    m_tcp->OnCommandDone = [&](const QByteArray&) { ++done; };
    m_tcp->SendHeartbeat();
    QTRY_COMPARE(done, 1);
    // 0x80 is the login from the connected callback, 0x89 the heartbeat. The list is compared
    // whole, so an extra or repeated request would fail the test.
    QCOMPARE(m_emulator->commands(), (QList<int>{0x80, 0x89}));
    // Bare bodies on TCP/IP: the login as the packet table gives it.
    QCOMPARE(m_emulator->requests()[0].body.toHex(' '), QByteArray("00 0a 01 80 00 00 02 ea 00 01"));
    QVERIFY(!m_emulator->requests()[0].serial);
    QVERIFY(m_probe->errors.isEmpty());

    m_tcp->Disconnect();
    QVERIFY(!m_tcp->Connected());
    QTRY_VERIFY(!m_emulator->clientConnected());
}

void TestTransport::refusedConnectionEndsInError3() {
    const quint16 port = closedPort();
    // A lower port would be turned down by the transport's own range check, also with error 3, and
    // the refusal by the peer would go untested. This also catches the 0 that closedPort gives on
    // failure.
    QVERIFY(port >= 1025);
    setAddress("127", "0", "0", "1", port);
    makeTcp();
    m_tcp->Connect();
    QTRY_COMPARE(m_probe->errors, QList<int>{3});
    QCOMPARE(m_probe->statusTexts, QStringList{m_tcp->socket().errorString()});
    QCOMPARE(m_tcp->socket().error(), QAbstractSocket::ConnectionRefusedError);
    QVERIFY(!m_tcp->Connected());
    QVERIFY(!m_tcp->isConnecting());
    QCOMPARE(m_connected, 0);
}

void TestTransport::silentPeerEndsInError3AfterTheConnectTimeout() {
    SilentListener silent;
    QVERIFY(silent.ready());
    setAddress("127", "0", "0", "1", silent.port());
    makeTcp();
    QCOMPARE(m_tcp->connectTimeout(), TQ4726TcpIpTransport::kDefaultConnectTimeout);
    m_tcp->setConnectTimeout(300);
    // A coarse Qt timer may fire up to 5% early, at 285 ms instead of 300, which would break the
    // lower bound checked below.
    QCOMPARE(m_tcp->connectTimerType(), Qt::PreciseTimer);
    // The moment of the error, not of the check after it, which may come any time later.
    QElapsedTimer clock;
    qint64 failedAt = -1;
    // The probe's handler is copied before it is replaced and called first from the new one, so
    // the probe goes on recording the codes.
    const auto probeError = m_tcp->OnError;
    m_tcp->OnError = [&, probeError](uint8_t code) {
        probeError(code);
        if (failedAt < 0)
            failedAt = clock.nsecsElapsed();
    };
    // Started before Connect, so the measured time includes the whole wait and cannot come out
    // shorter than the time-out itself.
    clock.start();
    m_tcp->Connect();
    QVERIFY(m_probe->errors.isEmpty());
    QVERIFY(m_tcp->isConnecting());
    QTRY_COMPARE(m_probe->errors, QList<int>{3});
    QVERIFY2(failedAt >= 300 * qint64(1000000), qPrintable(QString::number(failedAt)));
    QCOMPARE(m_probe->statusTexts, QStringList{kTimeout});
    QVERIFY(!m_tcp->Connected());
    QCOMPARE(m_tcp->socket().state(), QAbstractSocket::UnconnectedState);
    // Nothing of the abandoned attempt comes later.
    QTest::qWait(400);
    QCOMPARE(m_probe->errors, QList<int>{3});
    QCOMPARE(m_connected, 0);
}

void TestTransport::addressesThatAreNoPanelsAreRefused_data() {
    QTest::addColumn<QStringList>("address");
    QTest::addColumn<bool>("emulatorPort");
    QTest::addColumn<QString>("reason");
    QTest::newRow("never set") << QStringList{"0", "0", "0", "0"} << true
                               << QStringLiteral("Endereço IP inválido: 0.0.0.0");
    // The settings accept 256, as setAddress verifies; the range is checked when the connect is
    // asked for.
    QTest::newRow("part beyond 255") << QStringList{"127", "0", "0", "256"} << true
                                     << QStringLiteral("Endereço IP inválido: 127.0.0.256");
    QTest::newRow("port below the range") << QStringList{"127", "0", "0", "1"} << false
                                          << QStringLiteral("Porta deve situar-se entre 1025 e 65535");
}

void TestTransport::addressesThatAreNoPanelsAreRefused() {
    QFETCH(QStringList, address);
    QFETCH(bool, emulatorPort);
    QFETCH(QString, reason);
    // 0.0.0.0 would reach the emulator on this machine: it must not be tried.
    setAddress(address[0], address[1], address[2], address[3], emulatorPort ? m_emulator->port() : 80);
    makeTcp();
    m_tcp->Connect();
    // No QTRY_ here: the refusal must be reported inside Connect, before the event loop runs.
    QCOMPARE(m_probe->errors, QList<int>{3});
    QCOMPARE(m_probe->statusTexts, QStringList{reason});
    QVERIFY(!m_tcp->isConnecting());
    // Gives a connection made by mistake time to reach the emulator, so that the count of 0 means
    // something.
    QTest::qWait(100);
    QCOMPARE(m_emulator->connections(), 0);
    QCOMPARE(m_connected, 0);
}

void TestTransport::passwordThatIsNoNumberFailsTheConnect() {
    m_panel.pass = QStringLiteral("07x6");
    setAddress("127", "0", "0", "1", m_emulator->port());
    makeTcp();
    m_tcp->Connect();
    QTRY_COMPARE(m_probe->errors, QList<int>{3});
    // The TCP connection itself succeeded; the failure comes afterwards, when the login needs the
    // password as a number.
    QCOMPARE(m_connected, 1);
    // Said, with the password masked, instead of a session that never starts.
    QCOMPARE(m_probe->statusTexts, QStringList{QStringLiteral("'****' is not a valid integer value")});
    QVERIFY(!m_tcp->Connected());
    QTRY_VERIFY(!m_emulator->clientConnected());
    QVERIFY(m_emulator->requests().isEmpty());
}

void TestTransport::closingWhileConnectingIsNoError() {
    SilentListener silent;
    QVERIFY(silent.ready());
    setAddress("127", "0", "0", "1", silent.port());
    makeTcp();
    m_tcp->setConnectTimeout(200);
    m_tcp->Connect();
    QVERIFY(m_tcp->isConnecting());
    m_tcp->Disconnect();
    QVERIFY(!m_tcp->isConnecting());
    // Twice the connect time-out of 200 ms, so a timer left running by Disconnect would fire
    // within the wait and show up as an error.
    QTest::qWait(400);
    QVERIFY(m_probe->errors.isEmpty());
    QCOMPARE(m_probe->disconnected, 1);
}

void TestTransport::droppedConnectionEndsInError12AndReconnects() {
    setAddress("127", "0", "0", "1", m_emulator->port());
    makeTcp();
    m_tcp->Connect();
    QTRY_COMPARE(m_probe->sessionsStarted, 1);
    m_emulator->script(CmdValidate, {EmulatorReply::drop()});
    int done = 0;
    m_tcp->OnCommandDone = [&](const QByteArray&) { ++done; };
    m_probe->expectTimeOuts(3, kReplyMs);
    m_tcp->SendValidate();
    // Two resends into the closed connection, then the give-up.
    QTRY_COMPARE(m_probe->errors, (QList<int>{0, 0, 12, 0}));
    QCOMPARE(m_probe->countStatus(QStringLiteral("A retransmitir . . .")), 2);
    QCOMPARE(done, 0);

    // The resends went nowhere, so a panel would see a gap in the numbers: a new connect, to the panel's new
    // port (the settings are read at every connect), carries on from the last number sent.
    PanelEmulator second;
    QVERIFY(second.listen());
    QVERIFY(m_settings->SetPropText(QStringLiteral("TCP_IP_Port"), QString::number(second.port())));
    m_tcp->OnCommandDone = nullptr;
    m_tcp->Connect();
    QTRY_COMPARE(m_probe->sessionsStarted, 2);
    QCOMPARE(m_tcp->tcpPort(), second.port());
    QCOMPARE(second.commands(), QList<int>{0x80});
    // Login 1, validate 2, its two resends 3 and 4, so the new login carries 5.
    QCOMPARE(second.requests()[0].sequence, 5);
    // cleanup looks only at m_emulator, so a second emulator has to be checked in the test itself.
    QCOMPARE(second.violations(), QStringList());
    QCOMPARE(m_emulator->commands(), (QList<int>{0x80, 0x8B}));
    // second goes out of scope before cleanup destroys the transport, so the connection is ended
    // while both sides exist.
    m_tcp->Disconnect();
}

void TestTransport::serialOpensTheDeviceAt115200_8N1AndFrames() {
    SocatPair pair;
    QString error;
    QVERIFY2(pair.start(&error), qPrintable(error));
    PanelEmulator serialPanel;
    QVERIFY2(serialPanel.openSerial(pair.second(), &error), qPrintable(error));

    TQ4726SerialCommunication serial;
    QCOMPARE(serial.ConnectionType(), 1);
    serial.SetPanel(&m_panel);
    serial.setDevicePath(pair.first());
    EngineProbe probe(&serial);
    loginOnConnect(&serial);
    serial.Connect();
    // Unlike TCP/IP, the serial connect is finished when Connect returns, and the connected
    // callback has already run.
    QVERIFY(serial.Connected());
    QCOMPARE(m_connected, 1);
    QCOMPARE(serial.serialPort().baudRate(), 115200);
    QCOMPARE(serial.serialPort().dataBits(), QSerialPort::Data8);
    QCOMPARE(serial.serialPort().parity(), QSerialPort::NoParity);
    QCOMPARE(serial.serialPort().stopBits(), QSerialPort::OneStop);
    // What the device itself was set to.
    QProcess stty;
    stty.start(QStringLiteral("stty"), {QStringLiteral("-F"), pair.first(), QStringLiteral("-a")});
    QVERIFY(stty.waitForFinished(5000));
    const QString said = QString::fromLocal8Bit(stty.readAllStandardOutput());
    // Split into whole words because the minus sign carries the meaning: -parenb is no parity,
    // -cstopb one stop bit. The speed is looked up in the unsplit text, as its phrase contains
    // spaces.
    const QStringList flags = said.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
    QVERIFY2(said.contains(QLatin1String("speed 115200 baud")), qPrintable(said));
    for (const char* flag : {"cs8", "-parenb", "-cstopb"})
        QVERIFY2(flags.contains(QLatin1String(flag)), flag);

    QTRY_COMPARE(probe.sessionsStarted, 1);
    int done = 0;
    serial.OnCommandDone = [&](const QByteArray&) { ++done; };
    serial.setNewPassword(473);
    serial.SendChangePassword();
    QTRY_COMPARE(done, 1);
    QCOMPARE(serialPanel.commands(), (QList<int>{0x80, 0x8C}));
    QVERIFY(serialPanel.requests()[0].serial);
    // The first two bytes give the body's length, 8; the last two are the new password, 473 =
    // 0x01d9.
    QCOMPARE(serialPanel.requests()[1].body.toHex(' '), QByteArray("00 08 02 8c 00 00 01 d9"));
    QCOMPARE(serialPanel.violations(), QStringList());
    QVERIFY(probe.errors.isEmpty());

    serial.Disconnect();
    QVERIFY(!serial.Connected());
    QVERIFY(!serial.serialPort().isOpen());
}

void TestTransport::serialDeviceThatCannotOpenEndsInError3() {
    TQ4726SerialCommunication serial;
    serial.SetPanel(&m_panel);
    serial.setDevicePath(QStringLiteral("/dev/q4726-no-such-device"));
    EngineProbe probe(&serial);
    loginOnConnect(&serial);
    serial.Connect();
    QCOMPARE(probe.errors, QList<int>{3});
    QCOMPARE(probe.statusTexts.size(), 1);
    QVERIFY(!probe.statusTexts[0].isEmpty());
    // The text shown must be the port's own reason, still readable after the failed open.
    QCOMPARE(probe.statusTexts[0], serial.serialPort().errorString());
    QVERIFY(!serial.Connected());
    QCOMPARE(m_connected, 0);
}

// Runs the tests under a QCoreApplication: sockets and timers get their event loop, and no display
// is needed.
QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
