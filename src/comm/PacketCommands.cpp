/*
 * Lays out request bodies: a parameter function orders the value bytes, and CommandBody puts
 * header and command in front, taking the declared length from the real parameter size.
 * CommandBodyLength is a separate table that CommandBody does not consult, so a change to a
 * command's parameters must be made in both places.
 */
#include "comm/PacketCommands.h"

#include <QTimeZone>
#include <cmath>

#include "comm/PacketCodec.h"

namespace q4726 {

namespace {

void appendBigEndian32(QByteArray& out, uint32_t value) {
    out.append(char(value >> 24));
    out.append(char(value >> 16));
    out.append(char(value >> 8));
    out.append(char(value));
}

} // namespace

bool IsReplyStatus(uint8_t status) {
    return status == ReplyAck || status == ReplyWait || status == ReplyRefused;
}

// Each length is the four bytes of header and command plus the parameters: a login has 4 + 4 + 2 =
// 10.
int CommandBodyLength(uint8_t command) {
    switch (command) {
    case CmdLogin:
        return 10;
    case CmdLogout:
    case CmdReadFile:
    case CmdWriteDone:
    case CmdReadDone:
    case CmdFirmware:
        return 5;
    case CmdSetTime:
    case CmdWriteFile:
        return 9;
    case CmdRestoreConfig:
    case CmdWaitPoll:
    case CmdHeartbeat:
    case CmdErrorCheck:
    case CmdValidate:
        return 4;
    case CmdChangePassword:
    case CmdChangeIPAddress:
        return 8;
    default:
        return -1;
    }
}

QByteArray CommandBody(uint8_t sequence, uint8_t command, const QByteArray& parameters) {
    QByteArray body;
    body.reserve(kMinBodyLength + parameters.size());
    // The length counts its own two bytes too and has 16 bits, so the parameters may take at most
    // 65531 bytes.
    WritePacketHeader(body, uint16_t(kMinBodyLength + parameters.size()), sequence);
    body.append(char(command));
    body.append(parameters);
    return body;
}

QByteArray LoginParameters(uint32_t password, uint16_t panelId) {
    QByteArray p;
    appendBigEndian32(p, password);
    p.append(char(panelId >> 8));
    p.append(char(panelId & 0xFF));
    return p;
}

QByteArray SetTimeParameters(uint32_t localSeconds) {
    // The zero byte before the seconds makes five parameter bytes, hence the body length of 9.
    QByteArray p(1, '\0');
    appendBigEndian32(p, localSeconds);
    return p;
}

QByteArray WriteFileParameters(uint8_t fileId, uint32_t fileSize) {
    QByteArray p(1, char(fileId));
    // The one little-endian number of the protocol.
    p.append(char(fileSize));
    // A size of 0x00012345 goes out as 45 23 01 00.
    p.append(char(fileSize >> 8));
    p.append(char(fileSize >> 16));
    p.append(char(fileSize >> 24));
    return p;
}

QByteArray ByteParameter(uint8_t value) {
    return QByteArray(1, char(value));
}

QByteArray Uint32Parameter(uint32_t value) {
    QByteArray p;
    appendBigEndian32(p, value);
    return p;
}

uint32_t LocalSecondsSince1970(const QDateTime& now) {
    const QDateTime local = now.toLocalTime();
    // The wall-clock reading taken as if it were UTC gives the local seconds.
    const QDateTime wall(local.date(), local.time(), QTimeZone::utc());
    // Adding a half before the floor rounds: 1499 ms give 1 and 1500 ms give 2.
    const double seconds = std::floor(double(wall.toMSecsSinceEpoch()) / 1000.0 + 0.5);
    // The step through int64_t keeps a time before 1970 defined, as a negative double must not be
    // converted straight to unsigned.
    return uint32_t(int64_t(seconds));
}

std::optional<uint32_t> PackIpAddress(int a, int b, int c, int d) {
    for (const int part : {a, b, c, d}) {
        if (part < 0 || part > 255)
            return std::nullopt;
    }
    // Each part is widened before its shift, so a first part above 127 does not reach a sign bit.
    // Parts 1, 2, 3, 4 give 0x01020304.
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

} // namespace q4726
