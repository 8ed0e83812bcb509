/*
 * Builds serial frames and takes them apart in one pass each, updating the CRC over the unescaped
 * bytes as they go by. Unframing judges only the size and the CRC. CheckPacketBody then compares
 * the declared length and sorts out refusals; it needs no frame, only a body.
 */
#include "comm/PacketCodec.h"

#include <array>

#include "comm/PacketCommands.h"

namespace q4726 {

namespace {

// Runs each index through eight shifts, lowest bit first, so that a whole byte later costs one
// lookup. The table is built at compile time.
constexpr std::array<uint16_t, 256> makeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t reg = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? uint16_t((reg >> 1) ^ 0xA001) : uint16_t(reg >> 1);
        table[i] = reg;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

// Content after the start flag: the smallest body, two CRC bytes and the end flag.
constexpr qsizetype kMinUnescapedFrame = kMinBodyLength + 2 + 1;

// The low register byte XORed with the input picks the entry. From 0x2112, byte 0x00 picks entry
// 0x12, which is 0x0D80, and the new register is 0x21 ^ 0x0D80 = 0x0DA1.
inline uint16_t crcStep(uint16_t reg, uint8_t byte) {
    return uint16_t((reg >> 8) ^ kCrcTable[(reg ^ byte) & 0xFF]);
}

inline bool needsEscape(uint8_t byte) {
    return byte == kFrameEnd || byte == kFrameEscape || byte == kFrameStart;
}

// Needs room for two bytes at `out` and returns the place after what it wrote. The XOR turns 0x7C,
// 0x7D and 0x7E into 0x5C, 0x5D and 0x5E, so no flag value appears inside a frame.
inline char* putEscaped(char* out, uint8_t byte) {
    if (needsEscape(byte)) {
        *out++ = char(kFrameEscape);
        *out++ = char(byte ^ 0x20);
    } else {
        *out++ = char(byte);
    }
    return out;
}

} // namespace

// Passing one call's result as the next call's `start` continues the CRC over a body held in
// pieces.
uint16_t PacketCrc16(QByteArrayView body, uint16_t start) {
    uint16_t reg = start;
    for (const char c : body)
        reg = crcStep(reg, uint8_t(c));
    return reg;
}

void EscapeByte(QByteArray& out, uint8_t byte) {
    if (byte == kFrameEnd || byte == kFrameEscape || byte == kFrameStart) {
        out.append(char(kFrameEscape));
        out.append(char(byte ^ 0x20));
    } else {
        out.append(char(byte));
    }
}

// `pos` must lie inside `raw` on entry. An escape that is the last byte gives 0, and only that
// byte is consumed.
uint8_t ReadUnescapedByte(QByteArrayView raw, qsizetype& pos) {
    const uint8_t byte = uint8_t(raw[pos++]);
    if (byte != kFrameEscape)
        return byte;
    if (pos >= raw.size())
        return 0;
    switch (uint8_t(raw[pos++])) {
    case 0x5C:
        return kFrameEnd;
    case 0x5D:
        return kFrameEscape;
    case 0x5E:
        return kFrameStart;
    default:
        return 0;
    }
}

// `body` must not be a view into `frame`, which is resized and overwritten while the body is read.
// A body of 4 bytes reserves 14: two flags and twice the six bytes of body and CRC.
void FrameBody(QByteArrayView body, QByteArray& frame) {
    // Sized once for every byte of the body and CRC escaped, then cut to what was written.
    frame.resize(2 * (body.size() + 2) + 2);
    char* const begin = frame.data();
    char* out = begin;
    *out++ = char(kFrameStart);
    uint16_t crc = kPacketCrcStart;
    for (const char c : body) {
        crc = crcStep(crc, uint8_t(c));
        out = putEscaped(out, uint8_t(c));
    }
    out = putEscaped(out, uint8_t(crc >> 8));
    out = putEscaped(out, uint8_t(crc & 0xFF));
    *out++ = char(kFrameEnd);
    frame.truncate(out - begin);
}

QByteArray FrameBody(QByteArrayView body) {
    QByteArray frame;
    FrameBody(body, frame);
    return frame;
}

// The first byte is skipped without a look, so `raw` must begin at its start flag. `body` must not
// share memory with `raw` through a view, as it is written during the reading.
UnframeResult UnframeAndCheckCrc(QByteArrayView raw, QByteArray& body) {
    // Unescaping never lengthens: the content after the start flag fits in as many bytes, and too few of
    // them cannot hold a frame.
    if (raw.size() - 1 < kMinUnescapedFrame) {
        body.clear();
        return UnframeResult::TooShort;
    }
    body.resize(raw.size() - 1);
    char* const begin = body.data();
    char* out = begin;
    const char* in = raw.data() + 1;
    const char* const end = raw.data() + raw.size();
    // The CRC runs three bytes behind: the last three are the CRC and the end flag.
    uint16_t crc = kPacketCrcStart;
    while (in < end) {
        uint8_t byte = uint8_t(*in++);
        if (byte == kFrameEscape) {
            if (in == end) {
                byte = 0;
            } else {
                switch (uint8_t(*in++)) {
                case 0x5C:
                    byte = kFrameEnd;
                    break;
                case 0x5D:
                    byte = kFrameEscape;
                    break;
                case 0x5E:
                    byte = kFrameStart;
                    break;
                default:
                    byte = 0;
                    break;
                }
            }
        }
        // Each byte enters the CRC only once three more have been read. With 7 content bytes the
        // step runs 4 times, over exactly the smallest body.
        if (out - begin >= 3)
            crc = crcStep(crc, uint8_t(out[-3]));
        *out++ = char(byte);
    }
    const qsizetype n = out - begin;
    // Escapes shrink the content, so the size is tested again: 8 raw bytes after the start flag
    // pass the first test, but with two escape pairs they leave 6, fewer than the 7 needed.
    if (n < kMinUnescapedFrame) {
        body.clear();
        return UnframeResult::TooShort;
    }
    const uint16_t received = uint16_t(uint8_t(begin[n - 3]) << 8 | uint8_t(begin[n - 2]));
    // The body stays filled on BadCrc too, so a caller must look at the result before using it.
    body.truncate(n - 3);
    return crc == received ? UnframeResult::Ok : UnframeResult::BadCrc;
}

void WritePacketHeader(QByteArray& body, uint16_t length, uint8_t sequence) {
    body.append(char(length >> 8));
    body.append(char(length & 0xFF));
    body.append(char(sequence));
}

int DeclaredLength(QByteArrayView body) {
    if (body.size() < 2)
        return -1;
    // The casts keep bytes from 0x80 up from turning negative. Bytes 01 02 declare 258.
    return uint8_t(body[0]) << 8 | uint8_t(body[1]);
}

PacketCheck CheckPacketBody(QByteArrayView body, uint8_t currentCommand) {
    if (body.size() < kMinBodyLength || DeclaredLength(body) != body.size())
        return PacketCheck::LengthError;
    // Only a refusal of exactly 5 bytes is looked at here. One with code 4 is accepted while a
    // login is the current command and filtered during any other.
    if (body.size() == kStatusOffset + 2 && uint8_t(body[kStatusOffset]) == ReplyRefused) {
        const uint8_t code = uint8_t(body[kStatusOffset + 1]);
        if (currentCommand != CmdLogin || (code != 4 && code != 5))
            return PacketCheck::Filtered;
    }
    return PacketCheck::Accepted;
}

} // namespace q4726
