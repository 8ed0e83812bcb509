/*
 * Checks the packet functions as pure byte transformations, without a port, a timer or an engine.
 * Bodies are checksummed, escaped and framed on the way out, then cut from the stream, unescaped
 * and validated on the way in, and the data tables follow those stages. Expected bytes are written
 * out as literals, and the CRC and framing are also compared with the emulator's separate
 * implementation. Later tests fix the body length of each command, the byte order of parameters
 * and the conversions for time, network address and panel type.
 */
#include <QtTest>

#include "comm/PacketCodec.h"
#include "comm/PacketCommands.h"
#include "comm/PacketReassembly.h"
#include "comm/PanelTypeCodes.h"
#include "support/PanelEmulator.h"

using namespace q4726;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

} // namespace

// CRC, escaping, frames, validation and reassembly: the byte-level layer, checked against vectors worked out
// by hand from the algorithm (bit by bit, as the emulator computes it).
class TestPacketCodec : public QObject {
    Q_OBJECT

private slots:
    void crc16_data();
    void crc16();
    void crcAgreesWithBitwiseForEveryByte();

    void escapeByte_data();
    void escapeByte();
    void readUnescapedByte_data();
    void readUnescapedByte();

    void frame_data();
    void frame();
    void unframe_data();
    void unframe();

    void nextSequenceWraps();
    void checkPacketBody_data();
    void checkPacketBody();

    void serialReassembly_data();
    void serialReassembly();
    void tcpReassembly_data();
    void tcpReassembly();

    void commandLengths();
    void parameterByteOrders();
    void localSecondsRoundToTheNearestSecond();
    void ipAddressPartsAreBytes();
    void loginTypeCodes();
};

void TestPacketCodec::crc16_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("crc");
    // With no bytes to process the CRC is its start value, so this row pins that value apart from
    // the table.
    QTest::newRow("empty body gives the start value") << QByteArray() << 0x2112;
    QTest::newRow("abc") << QByteArray("abc") << 0xC280;
    QTest::newRow("check string 123456789") << QByteArray("123456789") << 0xCF2A;
    QTest::newRow("one zero byte") << hex("00") << 0x0DA1;
    QTest::newRow("one FF byte") << hex("FF") << 0x4DE1;
    QTest::newRow("acknowledgement with sequence 1") << hex("00040100") << 0x2315;
    // This value returns in the frame table below, where E7 and 6A close the login frame in that
    // order.
    QTest::newRow("login 0746, panel 3") << hex("000A0180000002EA0003") << 0xE76A;
}

void TestPacketCodec::crc16() {
    QFETCH(QByteArray, body);
    QFETCH(int, crc);
    QCOMPARE(int(PacketCrc16(body)), crc);
}

void TestPacketCodec::crcAgreesWithBitwiseForEveryByte() {
    // The table must hold the right value at every index; a single wrong entry shows here.
    for (int b = 0; b < 256; ++b) {
        // The two leading bytes are fixed and give a running value other than the start value.
        // Only the last byte varies, and where a table index is formed by XOR with that byte, 256
        // different bytes reach 256 different entries.
        const QByteArray body = QByteArray("\x12\x34") + char(b);
        QCOMPARE(PacketCrc16(body), test::PanelEmulator::crc16(body));
    }
}

void TestPacketCodec::escapeByte_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QByteArray>("escaped");
    // The three reserved bytes become 7D and the byte with bit 0x20 cleared, so 7C turns into 7D
    // 5C. Their neighbours 7B and 7F, and the code 5C on its own, must pass unchanged.
    QTest::newRow("end flag") << 0x7C << hex("7D5C");
    QTest::newRow("escape") << 0x7D << hex("7D5D");
    QTest::newRow("start flag") << 0x7E << hex("7D5E");
    QTest::newRow("zero") << 0x00 << hex("00");
    QTest::newRow("escape code 5C itself") << 0x5C << hex("5C");
    QTest::newRow("7B") << 0x7B << hex("7B");
    QTest::newRow("7F") << 0x7F << hex("7F");
    QTest::newRow("FF") << 0xFF << hex("FF");
}

void TestPacketCodec::escapeByte() {
    QFETCH(int, byte);
    QFETCH(QByteArray, escaped);
    QByteArray out;
    EscapeByte(out, uint8_t(byte));
    QCOMPARE(out, escaped);
}

void TestPacketCodec::readUnescapedByte_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("consumed");
    QTest::newRow("7D 5C") << hex("7D5C") << 0x7C << 2;
    QTest::newRow("7D 5D") << hex("7D5D") << 0x7D << 2;
    QTest::newRow("7D 5E") << hex("7D5E") << 0x7E << 2;
    // An escape followed by an unknown code yields 00 and uses up both bytes. Here 41 is swallowed
    // and 99 is left for the next read.
    QTest::newRow("stray escape 7D 41 gives one zero") << hex("7D4199") << 0x00 << 2;
    QTest::newRow("stray escape before the end flag takes it") << hex("7D7C") << 0x00 << 2;
    // With nothing after the escape, only one byte may be consumed, or the position would run past
    // the end of the buffer.
    QTest::newRow("escape as the last byte") << hex("7D") << 0x00 << 1;
    QTest::newRow("plain byte") << hex("4142") << 0x41 << 1;
}

void TestPacketCodec::readUnescapedByte() {
    QFETCH(QByteArray, raw);
    QFETCH(int, byte);
    QFETCH(int, consumed);
    // The position is advanced by the call, so it doubles as the count of bytes consumed when it
    // starts at 0.
    qsizetype pos = 0;
    QCOMPARE(int(ReadUnescapedByte(raw, pos)), byte);
    QCOMPARE(int(pos), consumed);
}

void TestPacketCodec::frame_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("acknowledgement") << hex("00040100")
                                     << hex("7E000401002315"
                                            "7C");
    QTest::newRow("keep-alive") << hex("00040189")
                                << hex("7E0004018985D4"
                                       "7C");
    QTest::newRow("login, CRC high byte first")
        << hex("000A0180000002EA0003") << hex("7E000A0180000002EA0003E76A7C");
    // The sequence byte can take a reserved value in normal traffic, so the body needs escaping as
    // well as the CRC. The flags themselves stay bare.
    QTest::newRow("body byte 7E") << hex("00047E89") << hex("7E00047D5E89B5F47C");
    QTest::newRow("body byte 7C") << hex("00047C89") << hex("7E00047D5C89D5F57C");
    QTest::newRow("body byte 7D") << hex("00047D00") << hex("7E00047D5D00E3357C");
    // The CRC is D47C. Its low byte equals the end flag and goes out as 7D 5C, since a bare 7C
    // would end the frame one byte early.
    QTest::newRow("CRC low byte 7C escaped") << hex("0004608B") << hex("7E0004608BD47D5C7C");
    QTest::newRow("CRC high byte 7D escaped") << hex("0005618100") << hex("7E00056181007D5D837C");
    QTest::newRow("CRC low byte 7E escaped") << hex("00049988") << hex("7E00049988857D5E7C");
    QTest::newRow("write file of 1000 bytes")
        << hex("0009058300E8030000") << hex("7E0009058300E80300004D587C");
}

void TestPacketCodec::frame() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, frame);
    QCOMPARE(FrameBody(body).toHex(' '), frame.toHex(' '));
    QCOMPARE(test::PanelEmulator::frame(body).toHex(' '), frame.toHex(' '));
    // Into a buffer that held a longer frame, and one whose bytes another holder shares.
    QByteArray reused = FrameBody(QByteArray(300, char(kFrameEscape)));
    FrameBody(body, reused);
    QCOMPARE(reused.toHex(' '), frame.toHex(' '));
    QByteArray shared = hex("0102030405060708090A");
    // The copy shares its bytes with the original until one is written to. Writing the frame must
    // detach first, or the holder would change too.
    const QByteArray holder = shared;
    FrameBody(body, shared);
    QCOMPARE(shared.toHex(' '), frame.toHex(' '));
    QCOMPARE(holder, hex("0102030405060708090A"));
}

void TestPacketCodec::unframe_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("body");
    const int ok = int(UnframeResult::Ok);
    const int bad = int(UnframeResult::BadCrc);
    const int shortFrame = int(UnframeResult::TooShort);
    QTest::newRow("acknowledgement") << hex("7E000401002315"
                                            "7C")
                                     << ok << hex("00040100");
    QTest::newRow("escaped CRC byte") << hex("7E0004608BD47D5C7C") << ok << hex("0004608B");
    QTest::newRow("escaped body byte") << hex("7E00047D5E89B5F47C") << ok << hex("00047E89");
    // The pair 7D 41 decodes to 00, which happens to restore the body 00 04 01 00. The CRC 2315
    // then matches, so a stray escape is not an error in itself.
    QTest::newRow("stray escape decodes to 00") << hex("7E0004017D412315"
                                                       "7C")
                                                << ok << hex("00040100");
    QTest::newRow("damaged CRC") << hex("7E000401002316"
                                        "7C")
                                 << bad << hex("00040100");
    QTest::newRow("damaged body") << hex("7E000401012315"
                                         "7C")
                                  << bad << hex("00040101");
    QTest::newRow("escape as the last byte decodes to 00")
        << hex("7E0004010023157D") << ok << hex("00040100");
    QTest::newRow("flags only") << hex("7E7C") << shortFrame << QByteArray();
    QTest::newRow("nothing") << QByteArray() << shortFrame << QByteArray();
    QTest::newRow("start flag only") << hex("7E") << shortFrame << QByteArray();
    // The shortest frame decodes to eight bytes: two flags, four of body and two of CRC. This one
    // has seven.
    QTest::newRow("three body bytes and CRC") << hex("7E0003011234"
                                                     "7C")
                                              << shortFrame << QByteArray();
    QTest::newRow("escapes shrink it below a body")
        << hex("7E7D5D7D5D7D5D7D5D7D5D7C") << shortFrame << QByteArray();
}

void TestPacketCodec::unframe() {
    QFETCH(QByteArray, raw);
    QFETCH(int, result);
    QFETCH(QByteArray, body);
    // Starts with leftover text, so the rows with an empty expected body prove that the output is
    // cleared on failure too.
    QByteArray got("junk");
    QCOMPARE(int(UnframeAndCheckCrc(raw, got)), result);
    QCOMPARE(got.toHex(' '), body.toHex(' '));
    // Into a body that held a longer one whose bytes another holder shares.
    QByteArray reused(500, 'x');
    const QByteArray holder = reused;
    QCOMPARE(int(UnframeAndCheckCrc(raw, reused)), result);
    QCOMPARE(reused.toHex(' '), body.toHex(' '));
    QCOMPARE(holder, QByteArray(500, 'x'));
}

void TestPacketCodec::nextSequenceWraps() {
    QCOMPARE(NextSequence(0), uint8_t(1));
    QCOMPARE(NextSequence(254), uint8_t(255));
    QCOMPARE(NextSequence(255), uint8_t(0));
}

void TestPacketCodec::checkPacketBody_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("currentCommand");
    QTest::addColumn<int>("check");
    const int accepted = int(PacketCheck::Accepted);
    const int length = int(PacketCheck::LengthError);
    const int filtered = int(PacketCheck::Filtered);
    QTest::newRow("acknowledgement") << hex("00040700") << 0x89 << accepted;
    // Four bytes that declare five, then five that declare three: the declared length must equal
    // the real one in both directions.
    QTest::newRow("declared longer") << hex("00050700") << 0x89 << length;
    QTest::newRow("declared shorter") << hex("0003070000") << 0x89 << length;
    // The declared length agrees with the size here, but a body needs at least four bytes, so
    // agreement alone is not enough.
    QTest::newRow("three bytes declaring three") << hex("000307") << 0x89 << length;
    QTest::newRow("one byte") << hex("00") << 0x89 << length;
    // A five-byte body with status FF is dropped unless the current command is the login 0x80 and
    // the code is 4 or 5. The same bytes can thus be accepted or filtered depending on what was
    // last sent.
    QTest::newRow("5-byte refusal of a write is dropped") << hex("000507FF01") << 0x83 << filtered;
    QTest::newRow("5-byte login refusal code 4 passes") << hex("000507FF04") << 0x80 << accepted;
    QTest::newRow("5-byte login refusal code 5 passes") << hex("000507FF05") << 0x80 << accepted;
    QTest::newRow("5-byte login refusal code 1 is dropped") << hex("000507FF01") << 0x80 << filtered;
    // The filter applies to five-byte refusals. One byte more, or the status FE in place of FF,
    // lets the packet through.
    QTest::newRow("6-byte refusal passes") << hex("000607FF0100") << 0x83 << accepted;
    QTest::newRow("5-byte wait passes") << hex("000507FE03") << 0x83 << accepted;
}

void TestPacketCodec::checkPacketBody() {
    QFETCH(QByteArray, body);
    QFETCH(int, currentCommand);
    QFETCH(int, check);
    QCOMPARE(int(CheckPacketBody(body, uint8_t(currentCommand))), check);
}

void TestPacketCodec::serialReassembly_data() {
    QTest::addColumn<QList<QByteArray>>("events");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<bool>("openAtEnd");
    const QByteArray a = hex("7E000401002315"
                             "7C");
    // The CRC byte 7C is escaped inside this frame, so the first bare 7C is the real end and the
    // search for it needs no decoding.
    const QByteArray b = hex("7E0004608BD47D5C7C");
    QTest::newRow("one event") << QList<QByteArray>{a} << QList<QByteArray>{a} << false;
    QTest::newRow("split over three events")
        << QList<QByteArray>{a.left(2), a.mid(2, 3), a.mid(5)} << QList<QByteArray>{a} << false;
    QTest::newRow("bytes before the start flag are dropped")
        << QList<QByteArray>{hex("0102037C") + a.left(3), a.mid(3)} << QList<QByteArray>{a} << false;
    QTest::newRow("two frames in one event") << QList<QByteArray>{a + b} << QList<QByteArray>{a, b} << false;
    QTest::newRow("noise between frames")
        << QList<QByteArray>{a + hex("55AA") + b} << QList<QByteArray>{a, b} << false;
    QTest::newRow("a frame and the start of the next")
        << QList<QByteArray>{a + b.left(4)} << QList<QByteArray>{a} << true;
    QTest::newRow("a lost end flag joins two frames")
        << QList<QByteArray>{a.chopped(1) + b} << QList<QByteArray>{a.chopped(1) + b} << false;
}

void TestPacketCodec::serialReassembly() {
    QFETCH(QList<QByteArray>, events);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(bool, openAtEnd);
    SerialReassembler r;
    QList<QByteArray> got;
    // One reassembler takes the events in turn, so a partial frame carries over from one to the
    // next.
    for (const QByteArray& e : events)
        got += r.feed(e);
    QCOMPARE(got, frames);
    QCOMPARE(r.frameOpen(), openAtEnd);
}

void TestPacketCodec::tcpReassembly_data() {
    QTest::addColumn<QList<QByteArray>>("events");
    QTest::addColumn<QList<QByteArray>>("packets"); // an empty entry stands for a length error
    QTest::addColumn<int>("keptBytes");
    const QByteArray ack = hex("00040100");
    // The declared length 0x15 is 21: four leading bytes, fifteen zeros and two more.
    const QByteArray login = hex("00150200") + QByteArray(15, '\0') + hex("0900");
    QTest::newRow("one packet") << QList<QByteArray>{ack} << QList<QByteArray>{ack} << 0;
    QTest::newRow("two pieces") << QList<QByteArray>{login.left(7), login.mid(7)} << QList<QByteArray>{login}
                                << 0;
    QTest::newRow("one byte at a time")
        << QList<QByteArray>{hex("00"), hex("04"), hex("01"), hex("00")} << QList<QByteArray>{ack} << 0;
    QTest::newRow("two packets in one event")
        << QList<QByteArray>{ack + login} << QList<QByteArray>{ack, login} << 0;
    QTest::newRow("a packet and the start of the next")
        << QList<QByteArray>{ack + login.left(5)} << QList<QByteArray>{ack} << 5;
    QTest::newRow("the rest completes the next")
        << QList<QByteArray>{ack + login.left(5), login.mid(5)} << QList<QByteArray>{ack, login} << 0;
    QTest::newRow("declared length 3 is a length error")
        << QList<QByteArray>{hex("000301") + ack} << QList<QByteArray>{QByteArray()} << 0;
    QTest::newRow("declared length 0 after a good packet")
        << QList<QByteArray>{ack + hex("0000"), ack} << QList<QByteArray>{ack, QByteArray(), ack} << 0;
    QTest::newRow("a declared length beyond the bytes waits")
        << QList<QByteArray>{hex("00060100")} << QList<QByteArray>{} << 4;
}

void TestPacketCodec::tcpReassembly() {
    QFETCH(QList<QByteArray>, events);
    QFETCH(QList<QByteArray>, packets);
    QFETCH(int, keptBytes);
    TcpReassembler r;
    QList<QByteArray> got;
    for (const QByteArray& e : events) {
        for (const TcpReassembler::Item& item : r.feed(e)) {
            // An item is either a packet or a length error, never both, which lets an empty entry
            // stand for the error in the expected list.
            QCOMPARE(item.lengthError, item.packet.isEmpty());
            got.append(item.packet);
        }
    }
    QCOMPARE(got, packets);
    QCOMPARE(int(r.buffered()), keptBytes);
}

void TestPacketCodec::commandLengths() {
    // The lengths include the four leading bytes of length, sequence and command. The login's 10
    // is 4 plus six parameter bytes, and commands of length 4 carry no parameters.
    const QList<QPair<int, int>> table{{0x80, 10}, {0x81, 5}, {0x82, 9}, {0x83, 9}, {0x84, 5},
                                       {0x85, 4},  {0x86, 5}, {0x87, 5}, {0x88, 4}, {0x89, 4},
                                       {0x8A, 4},  {0x8B, 4}, {0x8C, 8}, {0x8D, 8}, {0x8E, 5}};
    for (const auto& [code, length] : table)
        QCOMPARE(CommandBodyLength(uint8_t(code)), length);
    // The codes just below and just above the known range give -1, so a caller can tell an unknown
    // command from a length.
    QCOMPARE(CommandBodyLength(0x7F), -1);
    QCOMPARE(CommandBodyLength(0x8F), -1);
    QCOMPARE(CommandBodyLength(0x00), -1);
}

void TestPacketCodec::parameterByteOrders() {
    // Byte order differs by command: the login number 746, 0x2EA, goes high byte first, as do the
    // time and the plain 32-bit value, but the file size goes low byte first.
    QCOMPARE(CommandBody(1, CmdLogin, LoginParameters(746, 3)).toHex(' '),
             hex("000A0180000002EA0003").toHex(' '));
    QCOMPARE(SetTimeParameters(0x01020304).toHex(' '), hex("0001020304").toHex(' '));
    QCOMPARE(WriteFileParameters(0, 1000).toHex(' '), hex("00E8030000").toHex(' '));
    QCOMPARE(WriteFileParameters(5, 0x01020304).toHex(' '), hex("0504030201").toHex(' '));
    QCOMPARE(Uint32Parameter(0xC0A80164).toHex(' '), hex("C0A80164").toHex(' '));
}

void TestPacketCodec::localSecondsRoundToTheNearestSecond() {
    const QDate day(2024, 3, 5);
    const QDateTime before(day, QTime(10, 20, 30, 499), Qt::LocalTime);
    const QDateTime after(day, QTime(10, 20, 30, 500), Qt::LocalTime);
    // The wall clock as read, whatever the zone: 2024-03-05 is day 19787 since 1970.
    const uint32_t wall = 19787u * 86400u + 10u * 3600u + 20u * 60u + 30u;
    QCOMPARE(LocalSecondsSince1970(before), wall);
    QCOMPARE(LocalSecondsSince1970(after), wall + 1);
}

void TestPacketCodec::ipAddressPartsAreBytes() {
    QCOMPARE(PackIpAddress(192, 168, 1, 100), std::optional<uint32_t>(0xC0A80164));
    // Zero is a valid packed value, so failure is reported by an empty optional and not by 0.
    QCOMPARE(PackIpAddress(0, 0, 0, 0), std::optional<uint32_t>(0));
    QCOMPARE(PackIpAddress(255, 255, 255, 255), std::optional<uint32_t>(0xFFFFFFFF));
    // 10.0.0.256 would otherwise reach the panel as 10.0.1.0.
    QVERIFY(!PackIpAddress(10, 0, 0, 256).has_value());
    QVERIFY(!PackIpAddress(300, 0, 0, 1).has_value());
    QVERIFY(!PackIpAddress(10, -1, 0, 1).has_value());
}

void TestPacketCodec::loginTypeCodes() {
    using enum TPanelType;
    const QList<TPanelType> expected{ptQMH_AF1,    ptQMH_AF2,    ptQMH_AFR,    ptQMH_AF1_FB, ptQMH_AF2_FB,
                                     ptQMH_AFR_FB, ptQMH_AF1_SC, ptQMH_AF2_SC, ptQMH_AFR_SC, ptQZ_F1,
                                     ptQZ_F2,      ptQZ_FR,      ptQZ_F1_FB,   ptQZ_F2_FB,   ptQZ_FR_FB,
                                     ptQZ_F1_SC,   ptQZ_F2_SC,   ptQZ_FR_SC};
    // The list position is the login code, so its order matters: code 9, for instance, must give
    // ptQZ_F1. Reordering the list would change what is expected of every code moved.
    for (int code = 0; code < 18; ++code)
        QCOMPARE(PanelTypeOfLoginCode(code), std::optional<TPanelType>(expected.at(code)));
    QVERIFY(!PanelTypeOfLoginCode(18));
    QVERIFY(!PanelTypeOfLoginCode(255));
    // Codes beyond 17 and negative ones give an empty optional and no default type.
    QVERIFY(!PanelTypeOfLoginCode(-1));
}

QTEST_GUILESS_MAIN(TestPacketCodec)
#include "tst_packetcodec.moc"
