/*
 * Runs the command engine against an emulated panel over a pseudo-terminal pair. init() builds a
 * new line, emulator, engine and probe for each test function. A test may script the emulator's
 * reply; it then sends a command, waits for a counter to reach its target and compares the
 * requests the emulator received with the texts and errors the probe recorded. cleanup() also
 * requires that the emulator noted no violations.
 */
#include <QtTest>
#include <memory>

#include "comm/PacketCodec.h"
#include "comm/PacketCommands.h"
#include "support/PanelEmulator.h"
#include "support/SocatPair.h"
#include "support/comm/EngineProbe.h"
#include "support/comm/FakeCommPanel.h"
#include "support/comm/TestTransports.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// For the time-outs a test is about; every other exchange has the panel's real interval.
constexpr int kReplyMs = 300;

bool needsEscape(uint8_t b) {
    return b == 0x7C || b == 0x7D || b == 0x7E;
}

} // namespace

// The framed form on a real serial line: the engine on one end of a socat pseudo-terminal pair, read with
// QSerialPort, the emulator on the other, each with its own framing and CRC.
class TestSerialFraming : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandsTravelFramed();
    void replyInPiecesAfterNoise();
    void twoFramesInOneWriteAreTakenOnce();
    void damagedCrcIsReportedAndResent();
    void badLengthIsReportedAndResent();
    void longExchangeEscapesEveryFlagByte();

private:
    void setDone();

    std::unique_ptr<SocatPair> m_pair;
    std::unique_ptr<PanelEmulator> m_emulator;
    std::unique_ptr<EngineProbe> m_probe;
    std::unique_ptr<TestSerialTransport> m_engine;
    FakeCommPanel m_panel;
    int m_done = 0;
};

// The pair has to run before either end can open its device. The probe is attached before
// Connect(), so its status texts can explain a failed connection.
void TestSerialFraming::init() {
    m_pair = std::make_unique<SocatPair>();
    QString error;
    QVERIFY2(m_pair->start(&error), qPrintable(error));
    m_emulator = std::make_unique<PanelEmulator>();
    QVERIFY2(m_emulator->openSerial(m_pair->second(), &error), qPrintable(error));
    m_engine = std::make_unique<TestSerialTransport>(m_pair->first());
    m_engine->SetPanel(&m_panel);
    m_probe = std::make_unique<EngineProbe>(m_engine.get());
    m_engine->Connect();
    QVERIFY2(m_engine->Connected(), qPrintable(m_probe->statusTexts.join(QLatin1Char('\n'))));
    // QtTest runs all test functions on one object, so the count would otherwise carry over.
    m_done = 0;
}

void TestSerialFraming::cleanup() {
    // Null when init() stopped before the emulator was made.
    if (m_emulator)
        QCOMPARE(m_emulator->violations(), QStringList());
    // The engine goes before the probe that was built on it, and the pair last, after the users of
    // both its ends.
    m_engine.reset();
    m_probe.reset();
    m_emulator.reset();
    m_pair.reset();
}

void TestSerialFraming::setDone() {
    m_engine->OnCommandDone = [this](const QByteArray&) { ++m_done; };
}

void TestSerialFraming::commandsTravelFramed() {
    m_engine->StartSession();
    QTRY_COMPARE(m_probe->sessionsStarted, 1);
    setDone();
    m_engine->setNewIPAddress(*PackIpAddress(10, 126, 124, 125)); // flag bytes inside the body
    m_engine->SendChangeIPAddress();
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(m_emulator->commands(), (QList<int>{0x80, 0x8D}));
    // A body starts with its own length in two bytes, high byte first, then the sequence number
    // and the command: 00 0a counts ten bytes here, 00 08 eight in the next. The address appears
    // there as plain 0a 7e 7c 7d, with no escapes left in it.
    QCOMPARE(m_emulator->requests()[0].body.toHex(' '), QByteArray("00 0a 01 80 00 00 02 ea 00 01"));
    QCOMPARE(m_emulator->requests()[1].body.toHex(' '), QByteArray("00 08 02 8d 0a 7e 7c 7d"));
    QVERIFY(m_emulator->requests()[1].serial);
    QCOMPARE(m_probe->statusTexts,
             (QStringList{QStringLiteral("Sessão iniciada"), QStringLiteral("Endereço IP alterado")}));
    QVERIFY(m_probe->errorTexts.isEmpty());
}

void TestSerialFraming::replyInPiecesAfterNoise() {
    // The noise ends in 0x7C, a byte that needs escaping inside a frame, so the engine must not
    // lose the login reply to a stray flag byte or to a break between pieces.
    m_emulator->script(
        CmdLogin, {EmulatorReply::normal().withNoise(QByteArray("\x55\xAA\x7C", 3)).split({2, 3, 9, 4})});
    m_engine->StartSession();
    QTRY_COMPARE(m_probe->sessionsStarted, 1);
    QVERIFY(m_probe->errorTexts.isEmpty());
    QVERIFY(m_probe->errors.isEmpty());
}

void TestSerialFraming::twoFramesInOneWriteAreTakenOnce() {
    // The heartbeat goes out from the completion of this command, when the second copy of the
    // reply may still be waiting to be read. That copy must not pass for the heartbeat's answer.
    m_emulator->script(CmdReadDone, {EmulatorReply::normal().doubled()});
    int steps = 0;
    m_engine->OnCommandDone = [&](const QByteArray&) {
        ++steps;
        m_engine->OnCommandDone = [&](const QByteArray&) { ++steps; };
        m_engine->SendHeartbeat();
    };
    m_engine->SendReadDone();
    QTRY_COMPARE(steps, 2);
    QCOMPARE(m_emulator->commands(), (QList<int>{0x87, 0x89}));
    // One for each command; a third would mean that the copy was taken as a reply too.
    QCOMPARE(m_probe->count(CommMessage::ReplyReady), 2);
    QVERIFY(m_probe->errorTexts.isEmpty());
}

void TestSerialFraming::damagedCrcIsReportedAndResent() {
    // Only one damaged reply is scripted. The engine reports it, lets the reply time-out pass and
    // sends the heartbeat again, which makes two requests but a single completion.
    m_emulator->script(CmdHeartbeat, {EmulatorReply::badCrc()});
    m_probe->expectTimeOuts(1, kReplyMs);
    setDone();
    m_engine->SendHeartbeat();
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(m_probe->errorTexts, (QList<QPair<int, QString>>{{3, QStringLiteral("Erro de pacote CRC")}}));
    QCOMPARE(m_probe->errors, QList<int>{0});
    QCOMPARE(m_probe->countStatus(QStringLiteral("A retransmitir . . .")), 1);
    QCOMPARE(int(m_emulator->requests().size()), 2);
}

void TestSerialFraming::badLengthIsReportedAndResent() {
    // The same path as for a damaged CRC, but the wrong length has its own error number and text.
    m_emulator->script(CmdValidate, {EmulatorReply::badLength(6)});
    m_probe->expectTimeOuts(1, kReplyMs);
    setDone();
    m_engine->SendValidate();
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(m_probe->errorTexts, (QList<QPair<int, QString>>{{4, QStringLiteral("Erro de tam. pacote")}}));
    QCOMPARE(m_probe->errors, QList<int>{0});
}

void TestSerialFraming::longExchangeEscapesEveryFlagByte() {
    // 200 validations, each sent by the previous one's completion: the sequence numbers pass 0x7C to 0x7E in
    // the bodies, and some requests and some acknowledgements carry a flag byte in their CRC.
    constexpr int kCount = 200;
    int escapedRequests = 0;
    int escapedReplies = 0;
    for (int s = 1; s <= kCount; ++s) {
        // The CRC is taken over the unescaped body: length 4, sequence number, then the command or
        // a zero byte in the acknowledgement. A frame counts once even if both its CRC bytes need
        // escaping.
        const uint16_t request = PacketCrc16(QByteArray::fromHex("0004") + char(s) + char(CmdValidate));
        const uint16_t reply = PacketCrc16(QByteArray::fromHex("0004") + char(s) + '\0');
        escapedRequests += needsEscape(uint8_t(request >> 8)) || needsEscape(uint8_t(request & 0xFF));
        escapedReplies += needsEscape(uint8_t(reply >> 8)) || needsEscape(uint8_t(reply & 0xFF));
    }
    // Without such frames the exchange would pass and prove nothing about escapes in the CRC.
    QVERIFY(escapedRequests >= 3);
    QVERIFY(escapedReplies >= 3);

    // Waits in an event loop that the last completion ends, so that no round trip waits for a poll.
    QEventLoop loop;
    // If a reply is lost, this ends the loop after 20 seconds and the count below fails instead of
    // the test hanging.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    m_engine->OnCommandDone = [&](const QByteArray&) {
        // The first validation is sent below and completions 1 to 199 send the others; the 200th
        // sends nothing and ends the loop.
        if (++m_done < kCount)
            m_engine->SendValidate();
        else
            loop.quit();
    };
    m_engine->SendValidate();
    loop.exec();
    QCOMPARE(m_done, kCount);
    QCOMPARE(int(m_emulator->requests().size()), kCount);
    for (int i = 0; i < kCount; ++i) {
        // The engine is new for this test, so numbering starts at 1, and 200 still fits in the
        // one-byte field without wrapping.
        QCOMPARE(m_emulator->requests()[i].sequence, i + 1);
        QVERIFY(m_emulator->requests()[i].sequenceOk);
    }
    QVERIFY(m_probe->errors.isEmpty());
    QVERIFY(m_probe->errorTexts.isEmpty());
    QCOMPARE(m_probe->countStatus(QStringLiteral("Novas configurações validadas")), kCount);
}

QTEST_GUILESS_MAIN(TestSerialFraming)
#include "tst_serialframing.moc"
