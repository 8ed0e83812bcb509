/*
 * Drives the packet engine over ports held in memory and checks what it writes, reports and posts.
 * A Rig joins one engine, sending either bare packets or serial frames, to a fake panel, a fake
 * file transfer and a probe that records errors, status texts and messages. A typical test sends a
 * command, delivers reply bytes through the port, lets the posted messages run, then reads the
 * port's writes and the probe's records. A reply counts only if it carries the sequence number of
 * the latest send, so the numbers in the tests follow the order of sends.
 */
#include <QTemporaryDir>
#include <QtTest>
#include <type_traits>

#include "comm/PacketCodec.h"
#include "comm/PacketCommands.h"
#include "platform/Error.h"
#include "support/PanelEmulator.h"
#include "support/comm/EngineProbe.h"
#include "support/comm/FakeCommPanel.h"
#include "support/comm/FakeFileTransfer.h"
#include "support/comm/MemoryTransport.h"

using namespace q4726;
using namespace q4726::test;

namespace {

QByteArray hex(const char* text) {
    // fromHex skips characters that are not hex digits, so a mistyped digit gives fewer bytes
    // instead of an error.
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray reply(uint8_t sequence, const QByteArray& fromStatus) {
    QByteArray body;
    // The declared length counts its own two bytes and the sequence byte as well as what follows.
    // With the one status byte of ack(1) it is 3 + 1 = 4, giving 00 04 01 00.
    const int length = 3 + int(fromStatus.size());
    body.append(char(length >> 8));
    body.append(char(length & 0xFF));
    body.append(char(sequence));
    return body + fromStatus;
}

QByteArray ack(uint8_t sequence) {
    return reply(sequence, hex("00"));
}

// Lets the posted messages run, including those posted while they run.
void flush() {
    // Only posted events run here. Timers need the event loop, so a reply time-out cannot strike
    // during a flush.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

// An engine of either packet form over a memory port, with the probe and panel the tests look at.
template <class Transport>
struct Rig {
    Transport engine;
    FakeCommPanel panel;
    FakeFileTransfer transfer;
    // The probe is built from the engine's address, so it must stay declared below the engine:
    // members are initialised in the order of declaration.
    EngineProbe probe{&engine};
    int done = 0;
    QByteArray donePayload;

    Rig() {
        engine.SetPanel(&panel);
        engine.setFileTransfer(&transfer);
        // Far beyond the 5 or 10 that the time-out tests set, so a test that does not shorten it
        // sees no time-out.
        engine.setReplyInterval(60000);
        engine.Connect();
    }
    MemoryPort& port() { return engine.memory(); }
    void setDone() {
        // Closing the port drops this handler, so a test that connects again has to call setDone()
        // again.
        engine.OnCommandDone = [this](const QByteArray& payload) {
            ++done;
            donePayload = payload;
        };
    }
    // The reply as the link carries it.
    QByteArray wire(const QByteArray& body) const {
        return std::is_same_v<Transport, MemorySerialTransport> ? FrameBody(body) : body;
    }
    // Delivers and flushes in one step, so the messages the reply caused have been handled on
    // return. Tests that need the state in between call deliver() themselves.
    void answer(const QByteArray& body) {
        port().deliver(wire(body));
        flush();
    }
};

using TcpRig = Rig<MemoryTcpTransport>;
using SerialRig = Rig<MemorySerialTransport>;

} // namespace

// The engine's own rules, byte by byte over a port in memory: sequence numbers, resends, acceptance, the
// reply timer and the engine's state around its commands.
class TestCommEngine : public QObject {
    Q_OBJECT

private slots:
    void sequenceStartsAtOneAndWraps();
    void resendTakesAFreshSequenceNumber_data();
    void resendTakesAFreshSequenceNumber();
    void onlyTheAwaitedReplyResetsTheAttempts();
    void aDuplicateReplyIsAcceptedOnce();
    void keepAliveLeavesAnAwaitedReplyAlone();
    void repliesAreIgnoredWhileNotConnected();
    void serialDamageIsReportedAndDropped_data();
    void serialDamageIsReportedAndDropped();
    void tcpLengthErrorClearsTheBufferAndTheLinkRecovers();
    void logoutTimeoutIsNotResentButEndsTheSession();
    void resendWhileNotConnectedAborts();
    void closePortDropsTheCompletionAndRaisesTheLines();
    void closePortOfAModemLeavesThePortToItsHangUp();
    void disconnectFiresOnDisconnected();
    void loginRefusedWithCode4MayLogInAgainOnce();
    void loginPasswordThatIsNoNumberIsNeverShown();
    void writeFileOfAMissingFileSendsNothing();
    void revisionThatIsNoIntegerStopsTheUpload();
    void failedTransferCallsNoCompletion();
    void transferEndingLaterCompletesOnce();
    void shortRepliesReadNoFurtherThanTheirEnd();
    void anErrorFromAHandlerStaysOutOfTheEventLoop();
};

void TestCommEngine::sequenceStartsAtOneAndWraps() {
    TcpRig rig;
    // No reply arrives between the polls, yet each one is written. Write i carries (i + 1) mod
    // 256: write 0 has 1, write 254 has 255 and write 255 has 0, so zero appears only after the
    // wrap.
    for (int i = 0; i < 256; ++i)
        rig.engine.SendWaitPoll();
    QCOMPARE(int(rig.port().writes.size()), 256);
    QCOMPARE(uint8_t(rig.port().writes[0][kSequenceOffset]), uint8_t(1));
    QCOMPARE(uint8_t(rig.port().writes[254][kSequenceOffset]), uint8_t(255));
    QCOMPARE(uint8_t(rig.port().writes[255][kSequenceOffset]), uint8_t(0));
}

void TestCommEngine::resendTakesAFreshSequenceNumber_data() {
    QTest::addColumn<bool>("serial");
    QTest::newRow("TCP/IP") << false;
    QTest::newRow("serial") << true;
}

void TestCommEngine::resendTakesAFreshSequenceNumber() {
    QFETCH(bool, serial);
    // The two rigs are different types, hence a generic lambda. A failed check inside it returns
    // from the lambda only, and nothing after the call depends on its result.
    const auto run = [](auto& rig, bool framed) {
        rig.engine.setReplyInterval(10);
        rig.engine.SendValidate();
        // The fourth error is the last event of the exchange, so waiting for it lets every resend
        // happen before the writes are counted.
        QTRY_COMPARE(int(rig.probe.errors.size()), 4);
        const QList<QByteArray>& w = rig.port().writes;
        QCOMPARE(int(w.size()), 3);
        for (int i = 0; i < 3; ++i) {
            const QByteArray body = hex("0004008B");
            // A resend differs from the first send in its sequence byte: 1, 2, then 3. On the
            // serial link that changes the CRC too, so the expected frame is built anew for each
            // number.
            QByteArray expected = body;
            expected[kSequenceOffset] = char(i + 1);
            QCOMPARE(w[i].toHex(' '), (framed ? FrameBody(expected) : expected).toHex(' '));
        }
        // Two resends, then error 12 between the time-out's error 0s.
        QCOMPARE(rig.probe.errors, (QList<int>{0, 0, 12, 0}));
        QCOMPARE(rig.probe.countStatus(QStringLiteral("A retransmitir . . .")), 2);
        QCOMPARE(rig.probe.countStatus(QStringLiteral(
                     "Tempo esgotado da ligação\r\nVerifique a ligação ou as definições TCP/IP.")),
                 3);
        // Giving up puts the attempt counter back to 1 and stops waiting, which leaves the engine
        // ready for a fresh command.
        QCOMPARE(rig.engine.attempts(), 1);
        QVERIFY(!rig.engine.replyAwaited());
    };
    if (serial) {
        SerialRig rig;
        run(rig, true);
    } else {
        TcpRig rig;
        run(rig, false);
    }
}

void TestCommEngine::onlyTheAwaitedReplyResetsTheAttempts() {
    TcpRig rig;
    rig.setDone();
    // One time-out, then a timer too long to expire again.
    const auto probeError = rig.engine.OnError;
    rig.engine.OnError = [&, probeError](uint8_t code) {
        probeError(code);
        rig.engine.setReplyInterval(60000);
    };
    rig.engine.setReplyInterval(10);
    rig.engine.SendValidate();
    QTRY_COMPARE(int(rig.port().writes.size()), 2);
    QCOMPARE(rig.engine.attempts(), 2);

    // The late reply to the first send must not count: it would let a dead exchange retry for ever.
    rig.answer(ack(1));
    QCOMPARE(rig.engine.attempts(), 2);
    QCOMPARE(rig.probe.count(CommMessage::ReplyReady), 0);
    QVERIFY(rig.engine.replyAwaited());

    // Sequence 2 belongs to the resend, the one now awaited. Its reply resets the attempts and
    // completes the command once.
    rig.answer(ack(2));
    QCOMPARE(rig.engine.attempts(), 1);
    QCOMPARE(rig.probe.count(CommMessage::ReplyReady), 1);
    QCOMPARE(rig.done, 1);
    QCOMPARE(rig.probe.statusTexts.back(), QStringLiteral("Novas configurações validadas"));
}

void TestCommEngine::aDuplicateReplyIsAcceptedOnce() {
    TcpRig rig;
    int steps = 0;
    // A chain step that sends the next command, as the operations do.
    rig.engine.OnCommandDone = [&](const QByteArray&) {
        ++steps;
        // The next step is installed before the next command is sent, so the completion of
        // SendValidate finds its own handler and not this one.
        rig.engine.OnCommandDone = [&](const QByteArray&) { ++steps; };
        rig.engine.SendValidate();
    };
    rig.engine.SendWriteDone();
    // The same reply comes twice in one delivery and once more later. Taking the first copy makes
    // the step send sequence 2, so the other copies of sequence 1 no longer match and must not
    // advance the chain.
    rig.answer(ack(1) + ack(1));
    rig.answer(ack(1));
    QCOMPARE(steps, 1);
    QCOMPARE(rig.probe.count(CommMessage::ReplyReady), 1);
    QCOMPARE(int(rig.port().writes.size()), 2);
    rig.answer(ack(2));
    QCOMPARE(steps, 2);
}

void TestCommEngine::keepAliveLeavesAnAwaitedReplyAlone() {
    TcpRig rig;
    rig.engine.SendValidate();
    // While a reply is awaited the heartbeat must write nothing and use up no number. Otherwise
    // the current command and the awaited sequence would change and the reply to 0x8B would be
    // lost. Once that reply is in, the heartbeat goes out as 00 04 02 89.
    rig.engine.SendHeartbeat();
    QCOMPARE(int(rig.port().writes.size()), 1);
    QCOMPARE(int(rig.engine.currentCommand()), 0x8B);
    QCOMPARE(int(rig.engine.lastSequence()), 1);
    rig.answer(ack(1));
    rig.engine.SendHeartbeat();
    QCOMPARE(int(rig.port().writes.size()), 2);
    QCOMPARE(rig.port().writes[1].toHex(' '), hex("00040289").toHex(' '));
}

void TestCommEngine::repliesAreIgnoredWhileNotConnected() {
    TcpRig rig;
    rig.engine.SendValidate();
    // The command is still unanswered when the port closes. Its reply, though it has the right
    // number, must produce neither a message nor a status text.
    rig.engine.ClosePort();
    rig.answer(ack(1));
    QCOMPARE(rig.probe.count(CommMessage::ReplyReady), 0);
    QVERIFY(rig.probe.statusTexts.isEmpty());
}

void TestCommEngine::serialDamageIsReportedAndDropped_data() {
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // The acknowledgement 00 04 01 00 has the CRC 2315, so a last byte of 16 instead of 15 is
    // enough to damage it.
    QTest::newRow("damaged CRC") << hex("7E000401002316"
                                        "7C")
                                 << 3 << QStringLiteral("Erro de pacote CRC");
    QTest::newRow("declared length wrong, CRC right")
        << FrameBody(hex("0006010000")) << 4 << QStringLiteral("Erro de tam. pacote");
    QTest::newRow("flags only: a length error, not a negative length")
        << hex("7E7C") << 4 << QStringLiteral("Erro de tam. pacote");
    // Between the flags lie five bytes, three of body and two of CRC, while the shortest body is
    // four bytes.
    QTest::newRow("too short for a body and CRC")
        << hex("7E00030112347C") << 4 << QStringLiteral("Erro de tam. pacote");
}

void TestCommEngine::serialDamageIsReportedAndDropped() {
    QFETCH(QByteArray, received);
    QFETCH(int, code);
    QFETCH(QString, text);
    SerialRig rig;
    rig.setDone();
    rig.engine.SendValidate();
    rig.port().deliver(received);
    flush();
    QCOMPARE(rig.probe.errorTexts, (QList<QPair<int, QString>>{{code, text}}));
    QCOMPARE(rig.probe.count(CommMessage::ReplyReady), 0);
    // The exchange goes on: the right reply is still taken.
    rig.answer(ack(1));
    QCOMPARE(rig.done, 1);
}

void TestCommEngine::tcpLengthErrorClearsTheBufferAndTheLinkRecovers() {
    TcpRig rig;
    rig.setDone();
    rig.engine.SendValidate();
    // A declared length of 3 is below the minimum of 4, and the stream then has no known packet
    // boundary. The whole buffer goes, including the good acknowledgement behind the bad bytes, so
    // the same reply has to come again before the command completes.
    rig.port().deliver(hex("000301") + ack(1));
    flush();
    QCOMPARE(rig.probe.errorTexts, (QList<QPair<int, QString>>{{4, QStringLiteral("Erro de tam. pacote")}}));
    QCOMPARE(rig.engine.receiveBuffered(), 0);
    QCOMPARE(rig.done, 0);
    rig.answer(ack(1));
    QCOMPARE(rig.done, 1);
}

void TestCommEngine::logoutTimeoutIsNotResentButEndsTheSession() {
    TcpRig rig;
    rig.setDone(); // the session manager's disconnect-done step
    rig.engine.setReplyInterval(10);
    // Nobody answers the logout. One time-out reports error 0 and then runs the completion as if a
    // reply had come, so a silent panel cannot keep the session open.
    rig.engine.EndSession();
    QTRY_COMPARE(rig.done, 1);
    QCOMPARE(int(rig.port().writes.size()), 1);
    QCOMPARE(rig.port().writes[0].toHex(' '), hex("0005018100").toHex(' '));
    QCOMPARE(rig.probe.errors, QList<int>{0});
    QCOMPARE(rig.probe.countStatus(QStringLiteral("A retransmitir . . .")), 0);
    QVERIFY(!rig.engine.replyAwaited());
}

void TestCommEngine::resendWhileNotConnectedAborts() {
    TcpRig rig;
    rig.engine.setReplyInterval(10);
    rig.engine.SendValidate();
    // Closing the port does not stop the reply timer. When it expires there is no link to resend
    // on, so error 12 comes at the first time-out and the write count stays at 1.
    rig.engine.ClosePort();
    QTRY_COMPARE(rig.probe.errors, (QList<int>{12, 0}));
    QCOMPARE(int(rig.port().writes.size()), 1);
}

void TestCommEngine::closePortDropsTheCompletionAndRaisesTheLines() {
    TcpRig rig;
    rig.setDone();
    rig.engine.ClosePort();
    QVERIFY(!rig.engine.Connected());
    QVERIFY(!rig.engine.isOpen());
    QVERIFY(!rig.engine.commandPending());
    QVERIFY(!rig.port().open);
    QVERIFY(rig.port().rts);
    QVERIFY(rig.port().dtr);
    QVERIFY(!rig.port().onDataAvailable);
    // SessionEnded would arrive as a posted message, so its absence means something only after a
    // flush.
    flush();
    QCOMPARE(rig.probe.count(CommMessage::SessionEnded), 0);
    // A new connect listens to the port again.
    rig.engine.Connect();
    rig.setDone();
    rig.engine.SendValidate();
    rig.answer(ack(1));
    QCOMPARE(rig.done, 1);
}

void TestCommEngine::closePortOfAModemLeavesThePortToItsHangUp() {
    SerialRig rig;
    // With a modem the engine posts SessionEnded and leaves the port open, because the call still
    // has to be hung up through it.
    rig.panel.connection = TConnectionType::ctModem;
    rig.engine.ClosePort();
    flush();
    QCOMPARE(rig.probe.messages, QList<CommMessage>{CommMessage::SessionEnded});
    QVERIFY(rig.port().open);
    QVERIFY(!rig.engine.Connected());
}

void TestCommEngine::disconnectFiresOnDisconnected() {
    TcpRig rig;
    rig.engine.Disconnect();
    QCOMPARE(rig.probe.disconnected, 1);
    QVERIFY(!rig.engine.isOpen());
}

void TestCommEngine::loginRefusedWithCode4MayLogInAgainOnce() {
    TcpRig rig;
    rig.engine.permitRelogin();
    rig.engine.StartSession();
    // FF marks a refusal and 04 is its code. The permission covers one new login, sent as sequence
    // 2. The same refusal to that one is reported as error 6 and nothing more is written.
    rig.answer(reply(1, hex("FF04")));
    QCOMPARE(int(rig.port().writes.size()), 2);
    QCOMPARE(int(uint8_t(rig.port().writes[1][kCommandOffset])), 0x80);
    QVERIFY(rig.probe.errors.isEmpty());
    rig.answer(reply(2, hex("FF04")));
    QCOMPARE(rig.probe.errors, QList<int>{6});
    QCOMPARE(int(rig.port().writes.size()), 2);
}

void TestCommEngine::loginPasswordThatIsNoNumberIsNeverShown() {
    TcpRig rig;
    rig.panel.pass = QStringLiteral("12a4");
    try {
        // The text is converted before anything is written, so the failure surfaces as an
        // exception here, with the entered text masked.
        rig.engine.StartSession();
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.message(), QStringLiteral("'****' is not a valid integer value"));
    }
    QVERIFY(rig.port().writes.isEmpty());
}

void TestCommEngine::writeFileOfAMissingFileSendsNothing() {
    TcpRig rig;
    QTemporaryDir dir;
    // The directory exists but the file does not. SendWriteFile must throw before it writes, or
    // the panel would wait for an upload that never comes.
    rig.engine.setFilePath(dir.filePath(QStringLiteral("PANEL01.XML")));
    QVERIFY_THROWS_EXCEPTION(Error, rig.engine.SendWriteFile());
    QVERIFY(rig.port().writes.isEmpty());
}

void TestCommEngine::revisionThatIsNoIntegerStopsTheUpload() {
    TcpRig rig;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PANEL01.XML"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file must exist for SendWriteFile to get as far as sending. The revision is read only
    // after the acknowledgement, so its error arises while the reply is handled and lands in the
    // probe's list.
    f.write("<x/>");
    f.close();
    rig.panel.rev = QStringLiteral("1.2");
    rig.setDone();
    rig.engine.setFilePath(path);
    rig.engine.SendWriteFile();
    rig.answer(ack(1));
    QCOMPARE(rig.probe.thrown, QStringList{QStringLiteral("'1.2' is not a valid integer value")});
    QVERIFY(rig.transfer.calls.isEmpty());
    QCOMPARE(rig.done, 0);
    // The completion did not run and is still held, so the command counts as pending, and the
    // panel's revision is left as it was.
    QVERIFY(rig.engine.commandPending());
    QCOMPARE(rig.panel.rev, QStringLiteral("1.2"));
}

void TestCommEngine::failedTransferCallsNoCompletion() {
    TcpRig rig;
    rig.transfer.mode = FakeFileTransfer::Mode::Fail;
    rig.setDone();
    rig.engine.setFileId(4);
    rig.engine.setFilePath(QStringLiteral("zonestat.xml"));
    rig.engine.SendReadFile();
    // The panel accepts the command, but the transfer that follows fails. The completion stands
    // for the whole operation, so an accepted reply alone must not call it.
    rig.answer(ack(1));
    QCOMPARE(rig.probe.thrown, QStringList{QStringLiteral("Transfer failed")});
    QCOMPARE(rig.done, 0);
    QVERIFY(rig.engine.commandPending());
}

void TestCommEngine::transferEndingLaterCompletesOnce() {
    TcpRig rig;
    rig.transfer.mode = FakeFileTransfer::Mode::EndLater;
    rig.setDone();
    rig.engine.setFilePath(QStringLiteral("Config.XML"));
    rig.engine.SendReadFile();
    rig.port().deliver(ack(1));
    // Restricting delivery to the engine's own event type starts the transfer without letting its
    // end run. This makes the state in between visible: one call made, no completion yet.
    QCoreApplication::sendPostedEvents(nullptr, CommMessageEvent::eventType());
    QCOMPARE(int(rig.transfer.calls.size()), 1);
    QCOMPARE(rig.done, 0);
    QTRY_COMPARE(rig.transfer.ends, 1);
    QCOMPARE(rig.done, 1);
    // The payload is that of the reply that started the transfer, its status byte 00, handed over
    // when the transfer ends.
    QCOMPARE(rig.donePayload.toHex(' '), hex("00").toHex(' '));
}

void TestCommEngine::shortRepliesReadNoFurtherThanTheirEnd() {
    TcpRig rig;
    rig.engine.SendValidate();
    // The reply is 00 04 01 FE, valid at the minimum length. The seconds would be the fifth byte,
    // so the engine must take 0 and not read past the end.
    rig.answer(reply(1, hex("FE"))); // a wait without its seconds
    QCOMPARE(int(rig.engine.waitSeconds()), 0);
    QCOMPARE(rig.probe.count(CommMessage::WaitRequested), 1);
    rig.engine.SendValidate();
    rig.answer(reply(2, hex("FF"))); // a refusal without its code
    QCOMPARE(rig.probe.errorTexts, (QList<QPair<int, QString>>{{5000, QStringLiteral("NACKed")}}));
}

void TestCommEngine::anErrorFromAHandlerStaysOutOfTheEventLoop() {
    TcpRig rig;
    int flag = -1;
    QString logged;
    rig.engine.OnLog = [&](const QString& text, int f) {
        logged = text;
        flag = f;
    };
    rig.engine.OnErrorText = [](QObject*, int, const QString&) {
        throw Error(QStringLiteral("from a handler"));
    };
    rig.engine.SendValidate();
    // A declared length of 1 is a length error, reported during the delivery itself, so the log is
    // filled without a flush. Qt does not support exceptions passing through its event loop, so
    // the engine has to catch what handlers throw.
    rig.port().deliver(hex("0001"));
    QCOMPARE(logged, QStringLiteral("from a handler"));
    QCOMPARE(flag, 1);

    logged.clear();
    rig.engine.OnError = [](uint8_t) { throw Error(QStringLiteral("from the time-out")); };
    // No new command is sent, so the shorter interval has to apply to the wait already running for
    // SendValidate.
    rig.engine.setReplyInterval(5);
    QTRY_COMPARE(logged, QStringLiteral("from the time-out"));
}

QTEST_GUILESS_MAIN(TestCommEngine)
#include "tst_commengine.moc"
