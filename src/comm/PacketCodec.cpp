#include "comm/PacketCodec.h"

#include <array>

#include "comm/PacketCommands.h"

namespace q4726 {

namespace {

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

} // namespace

uint16_t PacketCrc16(QByteArrayView body, uint16_t start) {
    uint16_t reg = start;
    for (const char c : body)
        reg = uint16_t((reg >> 8) ^ kCrcTable[(reg ^ uint8_t(c)) & 0xFF]);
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

QByteArray FrameBody(QByteArrayView body) {
    QByteArray out;
    out.reserve(body.size() * 2 + 6);
    out.append(char(kFrameStart));
    for (const char c : body)
        EscapeByte(out, uint8_t(c));
    const uint16_t crc = PacketCrc16(body);
    EscapeByte(out, uint8_t(crc >> 8));
    EscapeByte(out, uint8_t(crc & 0xFF));
    out.append(char(kFrameEnd));
    return out;
}

UnframeResult UnframeAndCheckCrc(QByteArrayView raw, QByteArray& body) {
    QByteArray scratch;
    scratch.reserve(raw.size());
    qsizetype pos = 1; // the start flag
    while (pos < raw.size())
        scratch.append(char(ReadUnescapedByte(raw, pos)));
    body.clear();
    if (scratch.size() < kMinUnescapedFrame)
        return UnframeResult::TooShort;
    const qsizetype n = scratch.size() - 3;
    body = scratch.left(n);
    const uint16_t received = uint16_t(uint8_t(scratch[n]) << 8 | uint8_t(scratch[n + 1]));
    return PacketCrc16(body) == received ? UnframeResult::Ok : UnframeResult::BadCrc;
}

void WritePacketHeader(QByteArray& body, uint16_t length, uint8_t sequence) {
    body.append(char(length >> 8));
    body.append(char(length & 0xFF));
    body.append(char(sequence));
}

int DeclaredLength(QByteArrayView body) {
    if (body.size() < 2)
        return -1;
    return uint8_t(body[0]) << 8 | uint8_t(body[1]);
}

PacketCheck CheckPacketBody(QByteArrayView body, uint8_t currentCommand) {
    if (body.size() < kMinBodyLength || DeclaredLength(body) != body.size())
        return PacketCheck::LengthError;
    if (body.size() == kStatusOffset + 2 && uint8_t(body[kStatusOffset]) == ReplyRefused) {
        const uint8_t code = uint8_t(body[kStatusOffset + 1]);
        if (currentCommand != CmdLogin || (code != 4 && code != 5))
            return PacketCheck::Filtered;
    }
    return PacketCheck::Accepted;
}

} // namespace q4726
