#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace q4726 {

// Flag and escape bytes of the serial and modem frame.
inline constexpr uint8_t kFrameStart = 0x7E;
inline constexpr uint8_t kFrameEnd = 0x7C;
inline constexpr uint8_t kFrameEscape = 0x7D;

// The register value the packet CRC starts from; it is also the CRC of an empty body.
inline constexpr uint16_t kPacketCrcStart = 0x2112;

// The smallest body: length, sequence and a command or status byte.
inline constexpr int kMinBodyLength = 4;

// Where the header's fields sit in a body: the length in the first two bytes, then the sequence number, then
// the command byte of a request, in whose place a reply has its status byte.
inline constexpr int kSequenceOffset = 2;
inline constexpr int kCommandOffset = kSequenceOffset + 1;
inline constexpr int kStatusOffset = kCommandOffset;

// CRC-16 over an unescaped body: the reflected table algorithm of polynomial 0xA001, no final XOR.
uint16_t PacketCrc16(QByteArrayView body, uint16_t start = kPacketCrcStart);

// Appends one body or CRC byte, escaped as the frame needs it.
void EscapeByte(QByteArray& out, uint8_t byte);

// Reads the byte at `pos` of a raw frame, undoing an escape, and moves `pos` past what it consumed. An escape
// byte followed by anything but the three escape codes gives 0; both bytes are consumed.
uint8_t ReadUnescapedByte(QByteArrayView raw, qsizetype& pos);

// The whole serial frame of a body: start flag, escaped body, escaped CRC high then low byte, end flag.
QByteArray FrameBody(QByteArrayView body);
// The same into `frame`, which keeps its buffer when it is large enough and not shared.
void FrameBody(QByteArrayView body, QByteArray& frame);

enum class UnframeResult : uint8_t { Ok, BadCrc, TooShort };

// Unframes a raw frame (start flag to end flag) into `body` and compares the CRC. A frame whose content
// cannot hold the smallest body, the CRC and the end flag is too short, and `body` is then left empty.
UnframeResult UnframeAndCheckCrc(QByteArrayView raw, QByteArray& body);

// The sequence number after `previous`; 255 is followed by 0.
inline uint8_t NextSequence(uint8_t previous) {
    return uint8_t(previous + 1);
}

// Writes the length (big-endian) and the sequence number at the front of an empty body.
void WritePacketHeader(QByteArray& body, uint16_t length, uint8_t sequence);

// The length a body declares in its first two bytes; -1 when it has fewer than two.
int DeclaredLength(QByteArrayView body);

enum class PacketCheck : uint8_t { Accepted, LengthError, Filtered };

// The checks of a received body after any unframing: the declared length must be the body's length (and at
// least the smallest body); a refusal of exactly five bytes passes only as a login refusal with code 4 or 5,
// any other is dropped without a message.
PacketCheck CheckPacketBody(QByteArrayView body, uint8_t currentCommand);

} // namespace q4726
