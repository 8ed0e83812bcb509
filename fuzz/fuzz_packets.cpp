// Received bytes of any kind through both reassemblers and the checks a packet passes before the engine sees
// it. The first byte picks the current command and the size of the data events; a broken invariant aborts.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "comm/PacketCodec.h"
#include "comm/PacketReassembly.h"

using namespace q4726;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkFrame(const QByteArray& frame, uint8_t command) {
    require(frame.size() >= 2 && uint8_t(frame.front()) == kFrameStart && uint8_t(frame.back()) == kFrameEnd);
    QByteArray body;
    const UnframeResult result = UnframeAndCheckCrc(frame, body);
    if (result == UnframeResult::TooShort) {
        require(body.isEmpty());
        return;
    }
    require(body.size() >= kMinBodyLength);
    if (result == UnframeResult::Ok) {
        // What passed must survive our own framing unchanged.
        QByteArray again;
        require(UnframeAndCheckCrc(FrameBody(body), again) == UnframeResult::Ok && again == body);
        if (CheckPacketBody(body, command) == PacketCheck::Accepted)
            require(DeclaredLength(body) == body.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t command = uint8_t(0x80 + (data[0] & 0x0F));
    const size_t chunk = 1 + (data[0] >> 4);
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    SerialReassembler serial;
    TcpReassembler tcp;
    qsizetype unaccounted = 0; // TCP bytes received since the last length error, less those delivered
    for (qsizetype at = 0; at < stream.size(); at += qsizetype(chunk)) {
        const QByteArrayView piece = stream.sliced(at, qMin(qsizetype(chunk), stream.size() - at));
        for (const QByteArray& frame : serial.feed(piece))
            checkFrame(frame, command);
        unaccounted += piece.size();
        for (const TcpReassembler::Item& item : tcp.feed(piece)) {
            if (item.lengthError) {
                require(item.packet.isEmpty() && tcp.buffered() == 0);
                unaccounted = 0;
                continue;
            }
            require(item.packet.size() >= kMinBodyLength &&
                    DeclaredLength(item.packet) == item.packet.size());
            require(CheckPacketBody(item.packet, command) != PacketCheck::LengthError);
            unaccounted -= item.packet.size();
        }
        // Nothing is lost or taken twice: what was not delivered is exactly what is kept.
        require(unaccounted == tcp.buffered());
    }

    // Any input, taken as a body, frames and unframes to itself.
    if (stream.size() >= kMinBodyLength) {
        QByteArray body;
        require(UnframeAndCheckCrc(FrameBody(stream), body) == UnframeResult::Ok && body == stream);
    }
    return 0;
}
