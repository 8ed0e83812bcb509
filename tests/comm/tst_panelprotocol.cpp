/*
 * Runs the real TCP engine against a panel emulator inside one process and compares the bytes
 * sent, the texts, the error codes and the posted messages with expected values. A test usually
 * queues scripted replies by command code, calls open() to build and connect the engine, sends a
 * command and then spins the event loop until the outcome appears. The probe records what the
 * engine raises through its callbacks, while fakes stand in for the panel record and the file
 * transfer. Scripts and short time-out intervals have to be in place before the send they apply
 * to. Once its scripted replies are used up, the emulator answers a command normally, which is how
 * recovery after a fault is observed.
 */
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "comm/PacketCommands.h"
#include "support/PanelEmulator.h"
#include "support/comm/EngineProbe.h"
#include "support/comm/FakeCommPanel.h"
#include "support/comm/FakeFileTransfer.h"
#include "support/comm/TestTransports.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// Digits pair up into bytes, so "0005018404" becomes the five bytes 00 05 01 84 04.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// For the time-outs a test is about; every other exchange has the panel's real interval.
constexpr int kReplyMs = 250;

// Compared as a whole, including the CR LF between the two sentences. It is raised before kResend
// when a reply fails to come in time.
const QString kTimeout =
    QStringLiteral("Tempo esgotado da ligação\r\nVerifique a ligação ou as definições TCP/IP.");
// Counting this text gives the number of resends. A third time-out in a row gives up instead, so
// the count stops at two.
const QString kResend = QStringLiteral("A retransmitir . . .");

using Messages = QList<CommMessage>;

// The login acknowledgement from its status byte on, with `typeCode` as information byte 15.
QByteArray loginAckPayload(int typeCode) {
    // The zero fill also sets p[0], the status byte, to 0, which means acknowledged. Information
    // starts at p[1], so its byte 15, counted from zero, lies at p[16] and 17 bytes are the least
    // that can carry it.
    QByteArray p(18, '\0');
    p[16] = char(typeCode);
    return p;
}

} // namespace

// The engine over TCP/IP against the panel emulator: every command of the table and every scripted fault,
// each ending in the state and texts the protocol gives.
class TestPanelProtocol : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and also around every data
    // row, so no row inherits a connection, a script or a sequence number from the one before.
    void init();
    void cleanup();

    void everyCommandAgainstTheTable_data();
    void everyCommandAgainstTheTable();
    void loginTypeCode_data();
    void loginTypeCode();
    void loginAckTooShortFailsTheTypeCheck();
    void wrongPasswordAndPanelId_data();
    void wrongPasswordAndPanelId();
    void loginRefusals_data();
    void loginRefusals();
    void refusalOfACommandLeavesItPending();
    void fiveByteRefusalOfAWriteIsDroppedAndResent();
    void silenceForSomeReplies_data();
    void silenceForSomeReplies();
    void staleSequenceIsIgnored();
    void staleAndRightReplyInOneWrite();
    void replySplitOverSeveralWrites();
    void twoRepliesInOneWriteDoNotJamTheLink();
    void badLengthIsReportedAndResent();
    void unknownStatusIsLeftToTheTimer_data();
    void unknownStatusIsLeftToTheTimer();
    void tooLargeLengthCostsOneResend_data();
    void tooLargeLengthCostsOneResend();
    void resendsNeverComeEarly_data();
    void resendsNeverComeEarly();
    void waitsThenAnAcknowledgement();
    void loginThatWaits_data();
    void loginThatWaits();
    void droppedConnectionEndsInError12();
    void aWholeSession();
    void sequenceNumbersRunOnAcrossSessions();

private:
    void open();
    void setDone();

    // The engine is given the addresses of m_panel and m_transfer, so these two stay in place as
    // members and are reset by assignment, while the three objects behind pointers are rebuilt.
    std::unique_ptr<PanelEmulator> m_emulator;
    std::unique_ptr<EngineProbe> m_probe;
    std::unique_ptr<TestTcpTransport> m_engine;
    FakeCommPanel m_panel;
    FakeFileTransfer m_transfer;
    // Lives as long as the test object, so several tests write the same file name in it. Opening
    // with WriteOnly truncates, so an earlier, longer file cannot change the size that is
    // announced.
    QTemporaryDir m_dir;
    // Counts completed commands, but only from the moment setDone() is called.
    int m_done = 0;
};

void TestPanelProtocol::init() {
    m_emulator = std::make_unique<PanelEmulator>();
    QVERIFY(m_emulator->listen());
    m_panel = FakeCommPanel();
    m_transfer = FakeFileTransfer();
    // Installed after the assignment above, which replaces the whole object and would wipe it. It
    // lets the fake note the panel's revision at the moment a transfer starts, which shows whether
    // the revision had already been stepped.
    m_transfer.revisionProbe = [this] { return m_panel.rev; };
    m_done = 0;
}

void TestPanelProtocol::cleanup() {
    // Whatever a test scripted, the engine itself must never have broken a rule of the protocol.
    if (m_emulator)
        QCOMPARE(m_emulator->violations(), QStringList());
    // The engine goes first, while the probe whose callbacks it holds and the emulator at the
    // other end of its socket still exist.
    m_engine.reset();
    m_probe.reset();
    m_emulator.reset();
}

// Needs a listening emulator, because the port is read here. The probe is attached before
// Connect() so that nothing raised while connecting is missed.
void TestPanelProtocol::open() {
    m_engine = std::make_unique<TestTcpTransport>(m_emulator->port());
    m_engine->SetPanel(&m_panel);
    m_engine->setFileTransfer(&m_transfer);
    m_probe = std::make_unique<EngineProbe>(m_engine.get());
    m_engine->Connect();
    QTRY_VERIFY(m_engine->Connected());
    // The client side can report a connection before the server side has accepted it, so both ends
    // are awaited before a test sends anything.
    QTRY_VERIFY(m_emulator->clientConnected());
}

// Replaces the current completion handler. Tests that log in first call this after the login, so
// that the login's own completion is not counted.
void TestPanelProtocol::setDone() {
    m_engine->OnCommandDone = [this](const QByteArray&) { ++m_done; };
}

// --- the command table ------------------------------------------------------------------------------------

namespace {

// A data row holds plain values, so it names the call to make with one of these, stored as an int,
// and the switch in the test turns it back into a call.
enum class Sender {
    Login,
    Logout,
    SetTime,
    WriteFile,
    ReadFile,
    Restore,
    WriteDone,
    ReadDone,
    WaitPoll,
    Heartbeat,
    ErrorCheck,
    Validate,
    Password,
    IpAddress,
    Firmware
};

} // namespace

// The body column is the whole request: a big-endian length that counts itself, the sequence
// number, the command and its parameters. In 00 0A 01 80 00 00 02 EA 00 03 the length is 10, the
// sequence number 1 and the command 80. The transfer column is empty where the command must not
// start a file transfer.
void TestPanelProtocol::everyCommandAgainstTheTable_data() {
    QTest::addColumn<int>("sender");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status");
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<QString>("transfer");
    const Messages ready{CommMessage::ReplyReady};
    const Messages confirmed{CommMessage::ReplyReady, CommMessage::TransferConfirmed};
    // Panel 3 with the password 0746: 00 00 02 EA, 00 03.
    QTest::newRow("80 login") << int(Sender::Login) << hex("000A0180000002EA0003")
                              << QStringLiteral("Sessão iniciada") << ready << QString();
    // The acknowledged logout posts SessionEnded in addition to ReplyReady, and the test also
    // checks that the engine has closed the connection.
    QTest::newRow("81 logout") << int(Sender::Logout) << hex("0005018100")
                               << QStringLiteral("Sessão Terminada")
                               << Messages{CommMessage::ReplyReady, CommMessage::SessionEnded} << QString();
    // 05/03/2024 10:20:30 on the local clock.
    QTest::newRow("82 set time") << int(Sender::SetTime) << hex("000901820065E6F1EE")
                                 << QStringLiteral("Sincronização da data e hora reconhecida") << ready
                                 << QString();
    // A file of 1000 bytes, announced little-endian.
    QTest::newRow("83 write file") << int(Sender::WriteFile) << hex("0009018300E8030000")
                                   << QStringLiteral("Inicio escr. ficheiro") << ready
                                   << QStringLiteral("put");
    // The trailing 04 is the file identifier from setFileId(4). The file name is not part of the
    // request; it goes to the file transfer.
    QTest::newRow("84 read file") << int(Sender::ReadFile) << hex("0005018404")
                                  << QStringLiteral("Inicio leit ficheiro") << ready << QStringLiteral("get");
    QTest::newRow("85 restore") << int(Sender::Restore) << hex("00040185")
                                << QStringLiteral("Restauro de config. de painel reconhecido") << ready
                                << QString();
    // The acknowledgement posts TransferConfirmed but starts no transfer, so the last column stays
    // empty although a file is involved.
    QTest::newRow("86 write done") << int(Sender::WriteDone) << hex("0005018600")
                                   << QStringLiteral("Fim Escrita Ficheiro") << confirmed << QString();
    QTest::newRow("87 read done") << int(Sender::ReadDone) << hex("0005018704")
                                  << QStringLiteral("Fim Leitura Ficheiro") << confirmed << QString();
    // WaitOver is posted even though no command was put off before this poll.
    QTest::newRow("88 wait poll") << int(Sender::WaitPoll) << hex("00040188")
                                  << QStringLiteral("Estado WACK reconhecido")
                                  << Messages{CommMessage::ReplyReady, CommMessage::WaitOver} << QString();
    QTest::newRow("89 keep-alive") << int(Sender::Heartbeat) << hex("00040189")
                                   << QStringLiteral("Heartbeat Reconhecido") << ready << QString();
    QTest::newRow("8A error check") << int(Sender::ErrorCheck) << hex("0004018A")
                                    << QStringLiteral("Verif. erro lado painel concluído") << ready
                                    << QString();
    QTest::newRow("8B validate") << int(Sender::Validate) << hex("0004018B")
                                 << QStringLiteral("Novas configurações validadas") << ready << QString();
    // 1234 is 0x04D2, sent in four bytes with the high byte first, unlike the file size of command
    // 83.
    QTest::newRow("8C password 1234") << int(Sender::Password) << hex("0008018C000004D2")
                                      << QStringLiteral("Password UC foi alterada") << ready << QString();
    // The octets go out in reading order: C0 A8 01 64 is 192, 168, 1, 100.
    QTest::newRow("8D address 192.168.1.100") << int(Sender::IpAddress) << hex("0008018DC0A80164")
                                              << QStringLiteral("Endereço IP alterado") << ready << QString();
    QTest::newRow("8E firmware") << int(Sender::Firmware) << hex("0005018E07")
                                 << QStringLiteral("Fim Actualização Firmware") << ready << QString();
}

// Sends one command on a fresh connection and checks everything it causes. Apart from the login
// row no session is opened first, so the request is the first one on its engine and carries
// sequence number 1.
void TestPanelProtocol::everyCommandAgainstTheTable() {
    QFETCH(int, sender);
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    QFETCH(Messages, messages);
    QFETCH(QString, transfer);

    // Both sides need the same identifier, or the login row would end in error 10 instead of a
    // session.
    m_panel.id = 3;
    m_emulator->panelId = 3;
    open();
    // The fixed clock makes two results predictable: the set-time bytes and the revision stamp of
    // a written file. 65 E6 F1 EE is 1709634030, which is 10:20:30 on 5 March 2024 counted from
    // 1970 as if the wall clock were UTC, so the expected bytes do not depend on the time zone of
    // the machine.
    m_engine->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::LocalTime); });
    const QString local = m_dir.filePath(QStringLiteral("PANEL03.XML"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1000 is 0x03E8, which gives the E8 03 00 00 in the body of the write row.
    file.write(QByteArray(1000, 'x'));
    // Closing flushes the data to disk, so the engine finds the full size when it looks at the
    // file.
    file.close();
    setDone();

    switch (Sender(sender)) {
    case Sender::Login:
        m_engine->StartSession();
        break;
    case Sender::Logout:
        m_engine->EndSession();
        break;
    case Sender::SetTime:
        m_engine->SendSetTime();
        break;
    case Sender::WriteFile:
        m_engine->setFileId(0);
        m_engine->setFilePath(local);
        m_engine->SendWriteFile();
        break;
    case Sender::ReadFile:
        m_engine->setFileId(4);
        m_engine->setFilePath(QStringLiteral("zonestat.xml"));
        m_engine->SendReadFile();
        break;
    case Sender::Restore:
        m_engine->SendRestoreConfig();
        break;
    case Sender::WriteDone:
        m_engine->setFileId(0);
        m_engine->SendWriteDone();
        break;
    case Sender::ReadDone:
        m_engine->setFileId(4);
        m_engine->SendReadDone();
        break;
    case Sender::WaitPoll:
        m_engine->SendWaitPoll();
        break;
    case Sender::Heartbeat:
        m_engine->SendHeartbeat();
        break;
    case Sender::ErrorCheck:
        m_engine->SendErrorCheck();
        break;
    case Sender::Validate:
        m_engine->SendValidate();
        break;
    case Sender::Password:
        m_engine->setNewPassword(1234);
        m_engine->SendChangePassword();
        break;
    case Sender::IpAddress:
        m_engine->setNewIPAddress(*PackIpAddress(192, 168, 1, 100));
        m_engine->SendChangeIPAddress();
        break;
    case Sender::Firmware:
        m_engine->setFirmwareParameter(7);
        m_engine->SendFirmware();
        break;
    }

    // Waits in the event loop for the completion. A single request afterwards shows that the first
    // answer was accepted without a resend.
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(int(m_emulator->requests().size()), 1);
    QCOMPARE(m_emulator->requests()[0].body.toHex(' '), body.toHex(' '));
    // Messages are posted and can arrive after the completion callback, so they are awaited, while
    // the status text is already there and is compared directly.
    QTRY_COMPARE(m_probe->messages, messages);
    QCOMPARE(m_probe->statusTexts, QStringList{status});
    QVERIFY(m_probe->errors.isEmpty());
    QVERIFY(m_probe->errorTexts.isEmpty());
    QVERIFY(m_probe->thrown.isEmpty());

    if (transfer.isEmpty()) {
        QVERIFY(m_transfer.calls.isEmpty());
    } else {
        QCOMPARE(int(m_transfer.calls.size()), 1);
        QCOMPARE(m_transfer.calls[0].kind, transfer);
        QCOMPARE(m_transfer.calls[0].host, QStringLiteral("127.0.0.1"));
        QCOMPARE(m_transfer.calls[0].file,
                 transfer == QLatin1String("put") ? local : QStringLiteral("zonestat.xml"));
    }
    // The acknowledgement of a write steps the panel's revision and stamps it with the engine's
    // clock, so the date and time here are the ones set above.
    if (Sender(sender) == Sender::WriteFile) {
        QCOMPARE(m_panel.rev, QStringLiteral("2"));
        QCOMPARE(m_panel.revDate, QStringLiteral("05/03/2024"));
        QCOMPARE(m_panel.revTime, QStringLiteral("10:20:30"));
        QCOMPARE(m_engine->fileSize(), uint32_t(1000));
    }
    // Ending a transfer is counted in hides and not in calls, which is why calls was empty for
    // these two rows.
    if (Sender(sender) == Sender::WriteDone || Sender(sender) == Sender::ReadDone)
        QCOMPARE(m_transfer.hides, 1);
    if (Sender(sender) == Sender::Logout)
        QVERIFY(!m_engine->Connected());
    if (Sender(sender) == Sender::Login)
        QCOMPARE(m_probe->sessionsStarted, 1);
}

// --- login ------------------------------------------------------------------------------------------------

void TestPanelProtocol::loginTypeCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("panelType");
    QTest::addColumn<bool>("matches");
    // The table's pairs, written out: codes 0..8 the Dalvor types, 9..17 the Brenlox types.
    const char* table[18] = {"ptQMH_AF1",    "ptQMH_AF2",    "ptQMH_AFR",    "ptQMH_AF1_FB", "ptQMH_AF2_FB",
                             "ptQMH_AFR_FB", "ptQMH_AF1_SC", "ptQMH_AF2_SC", "ptQMH_AFR_SC", "ptQZ_F1",
                             "ptQZ_F2",      "ptQZ_FR",      "ptQZ_F1_FB",   "ptQZ_F2_FB",   "ptQZ_FR_FB",
                             "ptQZ_F1_SC",   "ptQZ_F2_SC",   "ptQZ_FR_SC"};
    // The index in the table is the code itself. Types are looked up by name, so the rows hold
    // whatever numbers the enumeration gives them.
    for (int code = 0; code <= 17; ++code) {
        const int type = int(enumFromName<TPanelType>(QLatin1String(table[code])));
        QTest::addRow("code %d is %s", code, table[code]) << code << type << true;
    }
    // The second number is the enumerator's value, which follows another numbering than the codes.
    // Equal numbers are therefore no match: code 0 stands for ptQMH_AF1, whose value is 12, while
    // value 0 is ptQZ_F1.
    QTest::newRow("code 0 is not ptQZ_F1") << 0 << 0 << false;
    QTest::newRow("code 9 is not ptQMH_AF1") << 9 << 12 << false;
    QTest::newRow("ptQZ_F1_SCFB has no code") << 9 << 9 << false;
    QTest::newRow("ptQMH_AFR_SCFB has no code") << 8 << 23 << false;
    // 18 is the first code past the end of the table and 255 the largest that fits in the byte.
    // Both must be refused like a wrong type.
    QTest::newRow("code 18 names no type") << 18 << 9 << false;
    QTest::newRow("code 255 names no type") << 255 << 21 << false;
}

void TestPanelProtocol::loginTypeCode() {
    QFETCH(int, code);
    QFETCH(int, panelType);
    QFETCH(bool, matches);
    m_panel.type = TPanelType(panelType);
    // The emulator puts this code into its login acknowledgement, and the engine compares it with
    // the type of m_panel.
    m_emulator->panelTypeCode = uint8_t(code);
    open();
    m_engine->StartSession();
    if (matches) {
        QTRY_COMPARE(m_probe->sessionsStarted, 1);
        QCOMPARE(m_probe->statusTexts, QStringList{QStringLiteral("Sessão iniciada")});
        QVERIFY(m_probe->errors.isEmpty());
    } else {
        QTRY_COMPARE(m_probe->errors, QList<int>{5});
        // Posted before the error was raised, and delivered after it.
        QTRY_COMPARE(m_probe->messages, (Messages{CommMessage::ReplyReady, CommMessage::WrongPanelType}));
        // The acknowledgement was valid as a reply, hence the ReplyReady, but the failed type
        // check keeps the session from starting and the login text from appearing.
        QCOMPARE(m_probe->sessionsStarted, 0);
        QVERIFY(m_probe->statusTexts.isEmpty());
    }
}

void TestPanelProtocol::loginAckTooShortFailsTheTypeCheck() {
    // Status 0 and four information bytes: an acknowledgement that ends long before information
    // byte 15. The missing code has to count as a wrong type, with the same error 5.
    m_emulator->script(CmdLogin, {EmulatorReply::rawReply(hex("0000000000"))});
    open();
    m_engine->StartSession();
    QTRY_COMPARE(m_probe->errors, QList<int>{5});
    QTRY_COMPARE(m_probe->count(CommMessage::WrongPanelType), 1);
}

// Each row spoils one value and leaves the other as the emulator expects it, 0746 and panel 1, so
// the error code tells which check refused the login.
void TestPanelProtocol::wrongPasswordAndPanelId_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("panelId");
    QTest::addColumn<int>("error");
    QTest::newRow("password") << QStringLiteral("0747") << 1 << 6;
    QTest::newRow("panel identifier") << QStringLiteral("0746") << 2 << 10;
}

void TestPanelProtocol::wrongPasswordAndPanelId() {
    QFETCH(QString, password);
    QFETCH(int, panelId);
    QFETCH(int, error);
    m_panel.pass = password;
    m_panel.id = panelId;
    open();
    m_engine->StartSession();
    QTRY_COMPARE(m_probe->errors, QList<int>{error});
    QCOMPARE(m_probe->sessionsStarted, 0);
    // A refusal is an answer, so the login is not sent again.
    QCOMPARE(int(m_emulator->requests().size()), 1);
}

// Login refusals 1 to 3 become errors 7 to 9, while 4, 5 and 6 become 6, 10 and 11. Other codes
// are reported as a text under 5000 plus the code, so 7 gives 5007. In the short form of five
// bytes the rows show codes 4 and 5 still recognised and code 1 dropped.
void TestPanelProtocol::loginRefusals_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("errors");
    QTest::addColumn<int>("errorText");
    QTest::addColumn<int>("sessions");
    QTest::newRow("code 1") << 1 << 6 << QList<int>{7} << 0 << 0;
    QTest::newRow("code 2") << 2 << 6 << QList<int>{8} << 0 << 0;
    QTest::newRow("code 3") << 3 << 6 << QList<int>{9} << 0 << 0;
    QTest::newRow("code 4") << 4 << 6 << QList<int>{6} << 0 << 0;
    QTest::newRow("code 5") << 5 << 6 << QList<int>{10} << 0 << 0;
    QTest::newRow("code 6") << 6 << 6 << QList<int>{11} << 0 << 0;
    QTest::newRow("code 7 is a plain refusal") << 7 << 6 << QList<int>{} << 5007 << 0;
    QTest::newRow("code 4 in five bytes") << 4 << 5 << QList<int>{6} << 0 << 0;
    QTest::newRow("code 5 in five bytes") << 5 << 5 << QList<int>{10} << 0 << 0;
    // Dropped by the refusal filter: the time-out resends, and the panel then accepts.
    QTest::newRow("code 1 in five bytes") << 1 << 5 << QList<int>{0} << 0 << 1;
}

void TestPanelProtocol::loginRefusals() {
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(QList<int>, errors);
    QFETCH(int, errorText);
    QFETCH(int, sessions);
    // One refusal is queued, so a resent login meets the emulator's normal acknowledgement.
    m_emulator->script(CmdLogin, {EmulatorReply::refuse(code, length)});
    open();
    if (sessions)
        m_probe->expectTimeOuts(1, kReplyMs);
    m_engine->StartSession();
    if (sessions)
        QTRY_COMPARE(m_probe->sessionsStarted, sessions);
    else if (errorText)
        QTRY_COMPARE(int(m_probe->errorTexts.size()), 1);
    else
        QTRY_VERIFY(!m_probe->errors.isEmpty());
    // Error codes and error texts are separate channels. The plain refusal leaves errors empty,
    // and the dropped one leaves the single 0 of its time-out.
    QCOMPARE(m_probe->errors, errors);
    if (errorText)
        QCOMPARE(m_probe->errorTexts, (QList<QPair<int, QString>>{{errorText, QStringLiteral("NACKed")}}));
    else
        QVERIFY(m_probe->errorTexts.isEmpty());
}

// --- refusals, silences and damaged replies ----------------------------------------------------------------

void TestPanelProtocol::refusalOfACommandLeavesItPending() {
    // Outside the login the refusal code has no meaning of its own: code 2 gives 5002 here, where
    // a login would end in error 8.
    m_emulator->script(CmdValidate, {EmulatorReply::refuse(2)});
    open();
    setDone();
    m_engine->SendValidate();
    QTRY_COMPARE(int(m_probe->errorTexts.size()), 1);
    QCOMPARE(m_probe->errorTexts[0], (QPair<int, QString>{5002, QStringLiteral("NACKed")}));
    QCOMPARE(m_done, 0);
    // Pending and awaiting a reply are two different states. The command was never completed, so
    // it stays pending.
    QVERIFY(m_engine->commandPending());
    // Refused is answered: the timer stopped and nothing will be resent.
    QVERIFY(!m_engine->replyAwaited());
    QVERIFY(m_probe->errors.isEmpty());
}

void TestPanelProtocol::fiveByteRefusalOfAWriteIsDroppedAndResent() {
    const QString local = m_dir.filePath(QStringLiteral("PANEL01.XML"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Eight bytes, which the request announces as 08 00 00 00.
    file.write("<Panel/>");
    file.close();
    m_emulator->script(CmdWriteFile, {EmulatorReply::refuse(1, 5)});
    open();
    m_probe->expectTimeOuts(1, kReplyMs);
    setDone();
    m_engine->setFilePath(local);
    m_engine->SendWriteFile();
    QTRY_COMPARE(m_done, 1);
    // The dropped refusal has the same effect as silence: one time-out, one resend, and then the
    // normal acknowledgement completes the write.
    QCOMPARE(m_emulator->commands(), (QList<int>{0x83, 0x83}));
    QCOMPARE(m_probe->errors, QList<int>{0});
    QVERIFY(m_probe->errorTexts.isEmpty());
    QCOMPARE(m_probe->statusTexts, (QStringList{kTimeout, kResend, QStringLiteral("Inicio escr. ficheiro")}));
    // mid(3) skips the length and the sequence number, leaving the command, file identifier 0 and
    // the size. The resend must repeat the parameters as well as the command.
    QCOMPARE(m_emulator->requests()[1].body.mid(3).toHex(' '), hex("830008000000").toHex(' '));
}

void TestPanelProtocol::silenceForSomeReplies_data() {
    QTest::addColumn<int>("silences");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three: the session is given up") << 3;
}

void TestPanelProtocol::silenceForSomeReplies() {
    QFETCH(int, silences);
    m_emulator->script(CmdHeartbeat, QList<EmulatorReply>(silences, EmulatorReply::silent()));
    // As many silent replies as the row asks for, after which the emulator answers again.
    open();
    m_probe->expectTimeOuts(silences, kReplyMs);
    setDone();
    m_engine->SendHeartbeat();
    if (silences < 3) {
        QTRY_COMPARE(m_done, 1);
        // One error 0 for each time-out. With two silences the errors are 0, 0 and three requests
        // arrive, the last of which is answered.
        QCOMPARE(m_probe->errors, QList<int>(silences, 0));
        QCOMPARE(m_probe->countStatus(kResend), silences);
        QCOMPARE(m_probe->statusTexts.back(), QStringLiteral("Heartbeat Reconhecido"));
        QCOMPARE(int(m_emulator->requests().size()), silences + 1);
    } else {
        // The third time-out raises 12 before its own 0 and sends nothing more, so three requests
        // and two resend texts are the limit.
        QTRY_COMPARE(m_probe->errors, (QList<int>{0, 0, 12, 0}));
        QCOMPARE(m_probe->countStatus(kResend), 2);
        QCOMPARE(m_done, 0);
        QCOMPARE(int(m_emulator->requests().size()), 3);
    }
    // Each resend is the same command under the next sequence number.
    for (const PanelEmulator::Request& r : m_emulator->requests()) {
        QCOMPARE(r.command, 0x89);
        QVERIFY(r.sequenceOk);
    }
}

// A reply with an old sequence number neither completes the command nor stops the timer. The
// single ReplyReady shows that it was not even announced, and the resend brings the real answer.
void TestPanelProtocol::staleSequenceIsIgnored() {
    m_emulator->script(CmdValidate, {EmulatorReply::stale()});
    open();
    m_probe->expectTimeOuts(1, kReplyMs);
    setDone();
    m_engine->SendValidate();
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(m_probe->errors, QList<int>{0});
    QCOMPARE(m_probe->count(CommMessage::ReplyReady), 1);
    QCOMPARE(m_probe->countStatus(QStringLiteral("Novas configurações validadas")), 1);
    QCOMPARE(int(m_emulator->requests().size()), 2);
}

void TestPanelProtocol::staleAndRightReplyInOneWrite() {
    // Both replies arrive in one read. The engine has to drop the first and go on with the bytes
    // behind it, because waiting for new data would end in a time-out.
    m_emulator->script(CmdValidate, {EmulatorReply::normal().afterStale()});
    open();
    setDone();
    m_engine->SendValidate();
    QTRY_COMPARE(m_done, 1);
    QVERIFY(m_probe->errors.isEmpty());
    QCOMPARE(m_probe->count(CommMessage::ReplyReady), 1);
    QCOMPARE(m_engine->receiveBuffered(), 0);
}

void TestPanelProtocol::replySplitOverSeveralWrites() {
    // The first piece is a single byte and cuts the length word in half, so the engine must keep
    // what it has until the rest arrives. The keep-alive below is cut right behind its length word
    // instead.
    m_emulator->script(CmdLogin, {EmulatorReply::normal().split({1, 3, 7, 2})});
    m_emulator->script(CmdHeartbeat, {EmulatorReply::normal().split({2, 1})});
    open();
    m_engine->StartSession();
    QTRY_COMPARE(m_probe->sessionsStarted, 1);
    setDone();
    m_engine->SendHeartbeat();
    QTRY_COMPARE(m_done, 1);
    QVERIFY(m_probe->errors.isEmpty());
    QVERIFY(m_probe->errorTexts.isEmpty());
    QCOMPARE(m_probe->count(CommMessage::ReplyReady), 2);
}

void TestPanelProtocol::twoRepliesInOneWriteDoNotJamTheLink() {
    // The acknowledgement of 86 comes twice in one write. The first copy completes the command,
    // and its handler sends 8B at once, while the second copy is still to be dealt with. That copy
    // must not be taken for the answer to 8B.
    m_emulator->script(CmdWriteDone, {EmulatorReply::normal().doubled()});
    open();
    int steps = 0;
    m_engine->OnCommandDone = [&](const QByteArray&) {
        ++steps;
        // Installed before the next send, so the completion of 8B is counted without starting
        // another command.
        m_engine->OnCommandDone = [&](const QByteArray&) { ++steps; };
        m_engine->SendValidate();
    };
    m_engine->SendWriteDone();
    QTRY_COMPARE(steps, 2);
    QCOMPARE(m_emulator->commands(), (QList<int>{0x86, 0x8B}));
    // Two and not three: the surplus copy is dropped without a message, and the transfer is
    // confirmed once.
    QCOMPARE(m_probe->count(CommMessage::ReplyReady), 2);
    QCOMPARE(m_probe->count(CommMessage::TransferConfirmed), 1);
    QVERIFY(m_probe->errors.isEmpty());
}

void TestPanelProtocol::badLengthIsReportedAndResent() {
    // A length of 3 is shorter than the four bytes of the smallest acknowledgement. It is reported
    // as error text 4, but the command stays open until the time-out resends it.
    m_emulator->script(CmdHeartbeat, {EmulatorReply::badLength(3)});
    open();
    m_probe->expectTimeOuts(1, kReplyMs);
    setDone();
    m_engine->SendHeartbeat();
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(m_probe->errorTexts, (QList<QPair<int, QString>>{{4, QStringLiteral("Erro de tam. pacote")}}));
    QCOMPARE(m_probe->errors, QList<int>{0});
    QCOMPARE(int(m_emulator->requests().size()), 2);
}

void TestPanelProtocol::unknownStatusIsLeftToTheTimer_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("unknowns");
    // Everything behind the status byte is a valid login with a matching type code, so the status
    // alone can be the reason why the session does not start.
    const QByteArray unknownLogin = hex("01") + loginAckPayload(9).mid(1);
    QTest::newRow("login, every send") << int(CmdLogin) << unknownLogin << 3;
    QTest::newRow("login, first send") << int(CmdLogin) << unknownLogin << 1;
    QTest::newRow("validate, every send") << int(CmdValidate) << hex("7F") << 3;
    QTest::newRow("validate, two sends") << int(CmdValidate) << hex("FD00") << 2;
    QTest::newRow("keep-alive, first send") << int(CmdHeartbeat) << hex("0100") << 1;
}

void TestPanelProtocol::unknownStatusIsLeftToTheTimer() {
    QFETCH(int, command);
    QFETCH(QByteArray, payload);
    QFETCH(int, unknowns);
    // The right sequence number, and a status that no handler knows.
    m_emulator->script(uint8_t(command), QList<EmulatorReply>(unknowns, EmulatorReply::rawReply(payload)));
    open();
    m_probe->expectTimeOuts(unknowns, kReplyMs);
    setDone();
    if (command == CmdLogin)
        m_engine->StartSession();
    else if (command == CmdValidate)
        m_engine->SendValidate();
    else
        m_engine->SendHeartbeat();

    // One request more than there are unknown replies, up to the limit of three: 1 gives 2, 2
    // gives 3, and 3 stays 3.
    QList<int> sent(std::min(unknowns + 1, 3), command);
    if (unknowns == 3) {
        // As from a silent panel: two resends, then the give-up.
        QTRY_COMPARE(m_probe->errors, (QList<int>{0, 0, 12, 0}));
        QCOMPARE(m_probe->count(CommMessage::ReplyReady), 0);
        QCOMPARE(m_done, 0);
        QCOMPARE(m_probe->sessionsStarted, 0);
        // After the give-up the timer is stopped, so nothing further is sent.
        QVERIFY(!m_engine->replyAwaited());
    } else {
        QTRY_COMPARE(m_done, 1);
        QCOMPARE(m_probe->errors, QList<int>(unknowns, 0));
        QCOMPARE(m_probe->count(CommMessage::ReplyReady), 1);
        QCOMPARE(m_probe->sessionsStarted, command == CmdLogin ? 1 : 0);
    }
    QCOMPARE(m_emulator->commands(), sent);
    // The first two time-outs each lead to a resend; the third leads to the give-up.
    QCOMPARE(m_probe->countStatus(kResend), std::min(unknowns, 2));
    QVERIFY(m_probe->errorTexts.isEmpty());
}

void TestPanelProtocol::tooLargeLengthCostsOneResend_data() {
    // The declared length promises bytes that never come, so no complete reply can be cut out. If
    // the four stored bytes survived the resend, the next acknowledgement would be swallowed as
    // their tail: with a declared length of 12, two more would disappear.
    QTest::addColumn<int>("declared");
    QTest::addColumn<QList<int>>("pieces");
    // The acknowledgement has four bytes.
    QTest::newRow("one byte more") << 5 << QList<int>{};
    QTest::newRow("as long as three acknowledgements") << 12 << QList<int>{};
    QTest::newRow("the largest length") << 0xFFFF << QList<int>{};
    QTest::newRow("in pieces") << 9 << QList<int>{1, 2};
}

void TestPanelProtocol::tooLargeLengthCostsOneResend() {
    QFETCH(int, declared);
    QFETCH(QList<int>, pieces);
    m_emulator->script(CmdHeartbeat, {EmulatorReply::badLength(declared).split(pieces)});
    open();
    m_probe->expectTimeOuts(1, kReplyMs);
    setDone();
    m_engine->SendHeartbeat();
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(m_probe->errors, QList<int>{0});
    QCOMPARE(m_probe->countStatus(kResend), 1);
    QCOMPARE(m_emulator->commands(), (QList<int>{0x89, 0x89}));

    // The link carries on as if nothing had happened.
    m_engine->OnCommandDone = [this](const QByteArray&) {
        // m_done is 1 from the keep-alive. The completions raise it to 2, 3 and 4, and the last
        // one sends nothing, which makes three validations in all.
        if (++m_done < 4)
            m_engine->SendValidate();
    };
    m_engine->SendValidate();
    QTRY_COMPARE(m_done, 4);
    QCOMPARE(m_emulator->commands(), (QList<int>{0x89, 0x89, 0x8B, 0x8B, 0x8B}));
    QCOMPARE(m_probe->errors, QList<int>{0});
    // One for the keep-alive and three for the validations. The damaged reply produced none.
    QCOMPARE(m_probe->count(CommMessage::ReplyReady), 4);
    QCOMPARE(m_probe->countStatus(QStringLiteral("Novas configurações validadas")), 3);
    QVERIFY(m_probe->errorTexts.isEmpty());
    QCOMPARE(m_engine->receiveBuffered(), 0);
}

void TestPanelProtocol::resendsNeverComeEarly_data() {
    QTest::addColumn<int>("interval");
    // Coarse timers round to whole seconds or to fractions of one; these intervals round in different ways.
    QTest::newRow("250 ms") << 250;
    QTest::newRow("600 ms") << 600;
    QTest::newRow("1000 ms") << 1000;
}

void TestPanelProtocol::resendsNeverComeEarly() {
    QFETCH(int, interval);
    m_emulator->script(CmdValidate, QList<EmulatorReply>(3, EmulatorReply::silent()));
    open();
    // Qt allows a coarse timer to fire up to five percent early, which would break the lower bound
    // checked at the end.
    QCOMPARE(m_engine->replyTimerType(), Qt::PreciseTimer);
    m_engine->setReplyInterval(interval);
    QElapsedTimer clock;
    // Each moment is taken just before the timer it is compared with is started, so lateness of the event
    // loop can only make the measured gaps longer.
    QList<qint64> moments;
    // The probe's handler is kept by value and called first, so the probe goes on recording while
    // the moments are taken.
    const auto probeStatus = m_engine->OnStatusText;
    m_engine->OnStatusText = [&, probeStatus](QObject* sender, const QString& text) {
        probeStatus(sender, text);
        if (text == kResend)
            moments.append(clock.nsecsElapsed());
    };
    const auto probeError = m_engine->OnError;
    m_engine->OnError = [&, probeError](uint8_t code) {
        probeError(code);
        // The third interval ends in the give-up and not in a resend, so code 12 marks it. Code 0
        // comes with every time-out and would count the first two twice.
        if (code == 12)
            moments.append(clock.nsecsElapsed());
    };
    clock.start();
    moments.append(0);
    m_engine->SendValidate();
    // Three intervals have to pass, and the limit leaves room for a slow machine: 10 seconds at an
    // interval of 1000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(m_probe->errors, (QList<int>{0, 0, 12, 0}), 5 * interval + 5000);
    // The start, two resends and the give-up.
    QCOMPARE(int(moments.size()), 4);
    // Checks the lower bound alone, in nanoseconds: 250 ms must give a gap of at least 250000000.
    // The cast to qint64 comes before the multiplication, which would overflow an int above 2147
    // ms.
    for (int i = 1; i < moments.size(); ++i)
        QVERIFY2(moments[i] - moments[i - 1] >= qint64(interval) * 1000000,
                 qPrintable(QStringLiteral("time-out %1 after %2 ns of %3 ms")
                                .arg(i)
                                .arg(moments[i] - moments[i - 1])
                                .arg(interval)));
}

// --- waits ------------------------------------------------------------------------------------------------

void TestPanelProtocol::waitsThenAnAcknowledgement() {
    const QString local = m_dir.filePath(QStringLiteral("PANEL01.XML"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(700, 'x'));
    file.close();
    m_emulator->script(CmdWriteFile, {EmulatorReply::wait(2)});
    // The first poll is told to wait again and the second is acknowledged. That acknowledgement
    // also stands for the write that was put off.
    m_emulator->script(CmdWaitPoll, {EmulatorReply::wait(1), EmulatorReply::normal()});
    open();
    QList<int> waits;
    // The session manager's part: poll while the panel asks to wait.
    m_probe->onMessage = [&](CommMessage m) {
        // The poll is sent at once instead of after waitSeconds(), because the test is about the
        // order of the exchange and not its duration.
        if (m == CommMessage::WaitRequested) {
            waits.append(m_engine->waitSeconds());
            m_engine->SendWaitPoll();
        }
    };
    setDone();
    m_engine->setFilePath(local);
    m_engine->SendWriteFile();
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(waits, (QList<int>{2, 1}));
    QCOMPARE(m_emulator->commands(), (QList<int>{0x83, 0x88, 0x88}));
    QTRY_COMPARE(m_probe->messages,
                 (Messages{CommMessage::ReplyReady, CommMessage::WaitRequested, CommMessage::ReplyReady,
                           CommMessage::WaitRequested, CommMessage::ReplyReady, CommMessage::WaitOver}));
    // The poll's own text comes first, then the text of the write it released.
    QCOMPARE(m_probe->statusTexts, (QStringList{QStringLiteral("Estado WACK reconhecido"),
                                                QStringLiteral("Inicio escr. ficheiro")}));
    // The write's action ran once: one revision step, one upload, one completion.
    QCOMPARE(m_panel.rev, QStringLiteral("2"));
    QCOMPARE(int(m_transfer.calls.size()), 1);
    // The engine still names the write after its completion, so this value alone does not mean
    // that a command is waiting.
    QCOMPARE(int(m_engine->deferredCommand()), 0x83);
}

void TestPanelProtocol::loginThatWaits_data() {
    QTest::addColumn<QByteArray>("pollAck");
    QTest::addColumn<bool>("started");
    // The poll's acknowledgement takes the place of the login's, so it has to carry the type code
    // in the same position.
    QTest::newRow("poll acknowledged with the login information") << loginAckPayload(9) << true;
    QTest::newRow("poll acknowledged without it") << hex("00") << false;
}

void TestPanelProtocol::loginThatWaits() {
    QFETCH(QByteArray, pollAck);
    QFETCH(bool, started);
    m_emulator->script(CmdLogin, {EmulatorReply::wait(1)});
    m_emulator->script(CmdWaitPoll, {EmulatorReply::rawReply(pollAck)});
    open();
    m_probe->onMessage = [&](CommMessage m) {
        if (m == CommMessage::WaitRequested)
            m_engine->SendWaitPoll();
    };
    m_engine->StartSession();
    if (started) {
        QTRY_COMPARE(m_probe->sessionsStarted, 1);
        // As with the write that waits, the poll's text precedes that of the command it completes.
        QCOMPARE(m_probe->statusTexts,
                 (QStringList{QStringLiteral("Estado WACK reconhecido"), QStringLiteral("Sessão iniciada")}));
    } else {
        // The type check has nothing to check: the session ends with a clear error, never half open.
        QTRY_COMPARE(m_probe->errors, QList<int>{5});
        QCOMPARE(m_probe->sessionsStarted, 0);
        QTRY_COMPARE(m_probe->count(CommMessage::WrongPanelType), 1);
    }
}

// --- the connection ---------------------------------------------------------------------------------------

void TestPanelProtocol::droppedConnectionEndsInError12() {
    // The emulator closes the connection instead of answering. The engine does not give up at that
    // point but goes through the usual three time-outs.
    m_emulator->script(CmdValidate, {EmulatorReply::drop()});
    open();
    m_probe->expectTimeOuts(3, kReplyMs);
    setDone();
    m_engine->SendValidate();
    QTRY_COMPARE(m_probe->errors, (QList<int>{0, 0, 12, 0}));
    // Two resends are announced, yet the emulator has seen the first request alone, since the
    // connection was gone by then.
    QCOMPARE(m_emulator->commands(), QList<int>{0x8B});
    QCOMPARE(m_probe->countStatus(kResend), 2);
    QCOMPARE(m_done, 0);
}

void TestPanelProtocol::aWholeSession() {
    const QString local = m_dir.filePath(QStringLiteral("PANEL01.XML"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1500 is 0x05DC, sent as DC 05 00 00.
    file.write(QByteArray(1500, 'x'));
    file.close();
    open();
    QStringList steps;
    // The session manager's chains: login, first keep-alive, write 83 / upload / 86 / 8B, logout.
    m_engine->OnSessionStarted = [&](QObject*) {
        steps << QStringLiteral("started");
        // Each stage installs the handler for the next command before sending it, so a completion
        // cannot reach the handler of the stage before. The lambdas refer to local variables, so
        // the test has to wait for the last step before it returns.
        m_engine->OnCommandDone = [&](const QByteArray&) {
            steps << QStringLiteral("open");
            m_engine->OnCommandDone = [&](const QByteArray&) {
                steps << QStringLiteral("uploaded");
                m_engine->OnCommandDone = [&](const QByteArray&) {
                    steps << QStringLiteral("write done");
                    m_engine->OnCommandDone = [&](const QByteArray&) {
                        steps << QStringLiteral("validated");
                        m_engine->OnCommandDone = [&](const QByteArray&) {
                            steps << QStringLiteral("logged out");
                        };
                        m_engine->EndSession();
                    };
                    m_engine->SendValidate();
                };
                m_engine->SendWriteDone();
            };
            m_engine->setFileId(0);
            m_engine->setFilePath(local);
            m_engine->SendWriteFile();
        };
        m_engine->SendHeartbeat();
    };
    m_engine->StartSession();
    QTRY_COMPARE(steps.size(), 6);
    QCOMPARE(steps, (QStringList{"started", "open", "uploaded", "write done", "validated", "logged out"}));
    QCOMPARE(m_emulator->commands(), (QList<int>{0x80, 0x89, 0x83, 0x86, 0x8B, 0x81}));
    // The sequence number counts requests of any command, starting at 1, so the six requests carry
    // 1 to 6.
    for (int i = 0; i < m_emulator->requests().size(); ++i)
        QCOMPARE(m_emulator->requests()[i].sequence, i + 1);
    QVERIFY(!m_engine->Connected());
    // The size is announced before the acknowledgement steps the revision, and the upload sees the new one.
    QCOMPARE(m_emulator->requests()[2].body.mid(4).toHex(' '), hex("00DC050000").toHex(' '));
    // The fake noted size and revision when the upload was requested. Revision 2 at that moment
    // shows that the acknowledgement had stepped it first.
    QCOMPARE(m_transfer.calls[0].localSize, qint64(1500));
    QCOMPARE(m_transfer.calls[0].revisionAtStart, QStringLiteral("2"));
    QVERIFY(m_probe->errors.isEmpty());
}

void TestPanelProtocol::sequenceNumbersRunOnAcrossSessions() {
    open();
    for (int session = 0; session < 2; ++session) {
        m_engine->StartSession();
        QTRY_COMPARE(m_probe->sessionsStarted, session + 1);
        // Set after the login, so the one completion awaited below is the logout's.
        setDone();
        m_engine->EndSession();
        QTRY_COMPARE(m_done, 1);
        m_done = 0;
        // Cleared so that the login of the next round is not counted.
        m_engine->OnCommandDone = nullptr;
        QVERIFY(!m_engine->Connected());
        m_engine->Connect();
        QTRY_VERIFY(m_engine->Connected());
        // open() made the first connection, so there are two after the first round and three after
        // the second. Waiting for it ensures the emulator has accepted the new connection before
        // the next login.
        QTRY_COMPARE(m_emulator->connections(), session + 2);
    }
    QCOMPARE(m_emulator->commands(), (QList<int>{0x80, 0x81, 0x80, 0x81}));
    // The same engine object is reconnected and keeps its count, so the second login carries 3 and
    // the last logout 4.
    QCOMPARE(m_emulator->requests().back().sequence, 4);
}

// Creates a QCoreApplication, which gives the sockets and timers an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestPanelProtocol)
#include "tst_panelprotocol.moc"
