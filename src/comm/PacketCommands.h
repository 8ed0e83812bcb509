#pragma once

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <optional>

namespace q4726 {

// Command codes of the panel protocol.
enum CommandCode : uint8_t {
    CmdLogin = 0x80,
    CmdLogout = 0x81,
    CmdSetTime = 0x82,
    CmdWriteFile = 0x83,
    CmdReadFile = 0x84,
    CmdRestoreConfig = 0x85,
    CmdWriteDone = 0x86,
    CmdReadDone = 0x87,
    CmdWaitPoll = 0x88,
    CmdHeartbeat = 0x89,
    CmdErrorCheck = 0x8A,
    CmdValidate = 0x8B,
    CmdChangePassword = 0x8C,
    CmdChangeIPAddress = 0x8D,
    CmdFirmware = 0x8E,
};

// Status byte of a reply.
enum ReplyStatus : uint8_t { ReplyAck = 0x00, ReplyWait = 0xFE, ReplyRefused = 0xFF };

// One of the three statuses a reply can carry.
bool IsReplyStatus(uint8_t status);

// The body length of each command; -1 for a byte that is no command.
int CommandBodyLength(uint8_t command);

// A request body: header with `sequence`, the command byte, the parameters.
QByteArray CommandBody(uint8_t sequence, uint8_t command, const QByteArray& parameters);

// Parameters of the commands, in their byte orders.
QByteArray LoginParameters(uint32_t password, uint16_t panelId);
QByteArray SetTimeParameters(uint32_t localSeconds);
QByteArray WriteFileParameters(uint8_t fileId, uint32_t fileSize);
QByteArray ByteParameter(uint8_t value);
QByteArray Uint32Parameter(uint32_t value);

// Whole seconds of the local wall clock since 01/01/1970 00:00, rounded to the nearest second.
uint32_t LocalSecondsSince1970(const QDateTime& now);

// An address a.b.c.d as one 32-bit number; none when a part is outside 0..255, so that no part can spill into
// its neighbour.
std::optional<uint32_t> PackIpAddress(int a, int b, int c, int d);

// Offset of the panel-type code in a reply payload (the body from its status byte on); the sixteen
// information bytes of a login acknowledgement start at payload offset 2.
inline constexpr int kPayloadPanelTypeOffset = 16;

} // namespace q4726
