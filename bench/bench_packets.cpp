// The packet codec: CRC, command bodies, framing and unframing (each against a plain C loop doing the same
// work into a buffer allocated once), and the reassembly of received byte streams.

#include <QList>
#include <array>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "FloorRatio.h"

#include "comm/PacketCodec.h"
#include "comm/PacketCommands.h"
#include "comm/PacketReassembly.h"

using namespace q4726;

namespace {

constexpr qsizetype kMegabyte = 1 << 20;

// Bodies of the protocol's sizes (4 to 21 bytes) with random content, flag bytes included, about 1 MB in all.
const QList<QByteArray>& bodies() {
    // Built on first use and then shared. The fixed seed gives the same bodies in every run, so
    // timings can be compared between runs.
    static const QList<QByteArray> list = [] {
        std::mt19937 random(4726);
        QList<QByteArray> out;
        qsizetype total = 0;
        // The last body may overshoot the megabyte, by at most 20 bytes.
        while (total < kMegabyte) {
            const int length = 4 + int(random() % 18);
            QByteArray body(length, '\0');
            // The first two bytes hold the body's length, high byte first and counting themselves:
            // a body of 18 bytes starts 00 12. The random bytes start after them.
            body[0] = char(length >> 8);
            body[1] = char(length);
            for (int i = 2; i < length; ++i)
                body[i] = char(random());
            total += length;
            out.append(body);
        }
        return out;
    }();
    return list;
}

qsizetype totalBytes(const QList<QByteArray>& list) {
    qsizetype n = 0;
    for (const QByteArray& b : list)
        n += b.size();
    return n;
}

const QList<QByteArray>& frames() {
    // Framed once, on first use. The benchmarks fetch this list before their timed loop, so the
    // framing is not counted there.
    static const QList<QByteArray> list = [] {
        QList<QByteArray> out;
        for (const QByteArray& body : bodies())
            out.append(FrameBody(body));
        return out;
    }();
    return list;
}

QByteArray joined(const QList<QByteArray>& list) {
    QByteArray all;
    all.reserve(totalBytes(list));
    for (const QByteArray& b : list)
        all += b;
    return all;
}

// --- the plain C floor -----------------------------------------------------------------------------------

struct PlainCrc {
    uint16_t table[256];
    PlainCrc() {
        // Each entry is the register after eight shifts of the index, low bit first. Index 0x80
        // shifts down to 1 in seven steps and the eighth gives 0xA001; index 1 ends as 0xC0C1.
        // With the table, the loops below take a whole byte per step.
        for (unsigned i = 0; i < 256; ++i) {
            unsigned reg = i;
            for (int bit = 0; bit < 8; ++bit)
                reg = (reg & 1) ? (reg >> 1) ^ 0xA001 : reg >> 1;
            table[i] = uint16_t(reg);
        }
    }
};
// Built during static initialisation, before main() runs the benchmarks, so the loops need no
// check that it is ready.
const PlainCrc kPlainCrc;

inline unsigned char* plainEscape(unsigned char* out, unsigned char c) {
    // The two flags and the escape byte itself may not appear inside a frame. Each becomes 0x7D
    // and the byte with bit 0x20 flipped: 7E is sent as 7D 5E, 7C as 7D 5C, 7D as 7D 5D. Up to two
    // bytes are written, and the caller goes on from the returned pointer.
    if (c == 0x7C || c == 0x7D || c == 0x7E) {
        *out++ = 0x7D;
        *out++ = c ^ 0x20;
    } else {
        *out++ = c;
    }
    return out;
}

// Start flag, escaped body and CRC, end flag; the CRC taken in the same loop.
size_t plainFrame(const unsigned char* in, size_t n, unsigned char* out) {
    unsigned char* p = out;
    *p++ = 0x7E;
    // plainUnframe must start from the same value, or no CRC would match.
    unsigned crc = 0x2112;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = in[i];
        // The CRC is taken over the byte as it was before escaping, so the receiver has to
        // unescape first and check afterwards.
        crc = (crc >> 8) ^ kPlainCrc.table[(crc ^ c) & 0xFF];
        p = plainEscape(p, c);
    }
    // High byte first. The CRC bytes are escaped like the body, since either may happen to equal a
    // flag; the end flag after them is written bare.
    p = plainEscape(p, (unsigned char)(crc >> 8));
    p = plainEscape(p, (unsigned char)(crc & 0xFF));
    *p++ = 0x7C;
    return size_t(p - out);
}

// The bytes after the start flag unescaped, then the CRC over all but the last three; -1 when too short or
// the CRC differs.
long plainUnframe(const unsigned char* in, size_t n, unsigned char* out) {
    size_t m = 0;
    // Starts at 1 to skip the start flag. The index moves inside the loop, by one byte or, for an
    // escaped pair, by two.
    for (size_t i = 1; i < n;) {
        unsigned char c = in[i++];
        if (c == 0x7D) {
            // The second byte of the pair gets its 0x20 bit flipped back: 7D 5E becomes 7E. An
            // escape byte at the very end has no partner and yields 0, so nothing is read past the
            // input.
            c = i < n ? (unsigned char)(in[i++] ^ 0x20) : 0;
        }
        out[m++] = c;
    }
    // Two CRC bytes and the end flag, which was copied like any other byte, make three; with the
    // shortest body of four that is seven. The check also keeps m - 3 from wrapping below zero.
    if (m < 7)
        return -1;
    const size_t body = m - 3;
    unsigned crc = 0x2112;
    for (size_t i = 0; i < body; ++i)
        crc = (crc >> 8) ^ kPlainCrc.table[(crc ^ out[i]) & 0xFF];
    return crc == (unsigned(out[body]) << 8 | out[body + 1]) ? long(body) : -1;
}

QByteArray randomBody(qsizetype size) {
    // Seeded with the size, so every benchmark gets the same bytes for the same size.
    std::mt19937 random{uint32_t(size)};
    QByteArray body(size, '\0');
    for (char& c : body)
        c = char(random());
    return body;
}

// Enough frames of the size per timing that the clock's own cost does not count.
int framesPerTiming(qsizetype size) {
    // 256 KB of bodies per timing: 4096 frames of 64 bytes or 256 of 1024. For 1 MB the division
    // gives 0, which is raised to 1. The size must not be zero.
    return int(qMax<qsizetype>(1, (256 * 1024) / size));
}

// One body of the size (random bytes, so about one in 85 needs escaping) framed into the caller's buffer,
// against the plain loop.
void BM_FrameAgainstPlainLoop(benchmark::State& state) {
    const QByteArray body = randomBody(state.range(0));
    const int repeat = framesPerTiming(body.size());
    // The worst case: every body byte escaped (twice the size), two CRC bytes escaped (four) and
    // the two flags, so 134 bytes for a body of 64. plainFrame does not check the room itself.
    std::vector<unsigned char> plain(size_t(body.size()) * 2 + 6);
    QByteArray frame;
    size_t plainSize = 0;
    q4726::bench::runAgainstFloor(
        state,
        [&] {
            for (int i = 0; i < repeat; ++i) {
                // This form hands back its result instead of filling a buffer passed in; the next
                // benchmark times the other form.
                frame = FrameBody(body);
                benchmark::DoNotOptimize(frame.constData());
            }
        },
        [&] {
            for (int i = 0; i < repeat; ++i) {
                plainSize = plainFrame(reinterpret_cast<const unsigned char*>(body.constData()),
                                       size_t(body.size()), plain.data());
                benchmark::DoNotOptimize(plain.data());
            }
        });
    // Compared once, after the timing: both loops frame the same body each time, so their last
    // results stand for all. A mismatch would mean that the two times are not for the same work.
    if (QByteArray(reinterpret_cast<const char*>(plain.data()), qsizetype(plainSize)) != frame)
        state.SkipWithError("the plain loop framed otherwise");
    // Counts body bytes, not the longer frames.
    state.SetBytesProcessed(state.iterations() * repeat * body.size());
}
BENCHMARK(BM_FrameAgainstPlainLoop)->Arg(64)->Arg(1024)->Arg(1 << 20)->UseManualTime();

// The same into a buffer the caller keeps, as the connection frames its packets.
void BM_FrameIntoAgainstPlainLoop(benchmark::State& state) {
    const QByteArray body = randomBody(state.range(0));
    const int repeat = framesPerTiming(body.size());
    std::vector<unsigned char> plain(size_t(body.size()) * 2 + 6);
    QByteArray frame;
    size_t plainSize = 0;
    q4726::bench::runAgainstFloor(
        state,
        [&] {
            for (int i = 0; i < repeat; ++i) {
                // The same array is passed on every pass, so memory it already holds can be used
                // again.
                FrameBody(body, frame);
                benchmark::DoNotOptimize(frame.constData());
            }
        },
        [&] {
            for (int i = 0; i < repeat; ++i) {
                plainSize = plainFrame(reinterpret_cast<const unsigned char*>(body.constData()),
                                       size_t(body.size()), plain.data());
                benchmark::DoNotOptimize(plain.data());
            }
        });
    if (QByteArray(reinterpret_cast<const char*>(plain.data()), qsizetype(plainSize)) != frame)
        state.SkipWithError("the plain loop framed otherwise");
    state.SetBytesProcessed(state.iterations() * repeat * body.size());
}
BENCHMARK(BM_FrameIntoAgainstPlainLoop)->Arg(64)->Arg(1024)->Arg(1 << 20)->UseManualTime();

void BM_UnframeAgainstPlainLoop(benchmark::State& state) {
    const QByteArray frame = FrameBody(randomBody(state.range(0)));
    const int repeat = framesPerTiming(state.range(0));
    // The frame's own size is enough, because unescaping never lengthens and the start flag is
    // dropped.
    std::vector<unsigned char> plain(size_t(frame.size()));
    QByteArray body;
    long plainSize = 0;
    bool ok = true;
    q4726::bench::runAgainstFloor(
        state,
        [&] {
            for (int i = 0; i < repeat; ++i) {
                // The call stands before "&& ok" so that it still runs after a failure; written
                // the other way round, one bad result would skip the work being timed. Once false,
                // ok stays false.
                ok = UnframeAndCheckCrc(frame, body) == UnframeResult::Ok && ok;
                benchmark::DoNotOptimize(body.constData());
            }
        },
        [&] {
            for (int i = 0; i < repeat; ++i) {
                plainSize = plainUnframe(reinterpret_cast<const unsigned char*>(frame.constData()),
                                         size_t(frame.size()), plain.data());
                benchmark::DoNotOptimize(plain.data());
            }
        });
    // Only the length is compared, not the content. A plain loop that refused the frame returns
    // -1, which matches no size.
    if (!ok || plainSize != long(body.size()))
        state.SkipWithError("the frame did not unframe");
    state.SetBytesProcessed(state.iterations() * repeat * state.range(0));
}
BENCHMARK(BM_UnframeAgainstPlainLoop)->Arg(64)->Arg(1024)->Arg(1 << 20)->UseManualTime();

void BM_Crc16(benchmark::State& state) {
    const QByteArray data = joined(bodies());
    for (auto _ : state)
        benchmark::DoNotOptimize(PacketCrc16(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Crc16);

void BM_EncodeCommands(benchmark::State& state) {
    uint8_t sequence = 0;
    for (auto _ : state) {
        // Carried from one iteration to the next, so the bodies differ and are not built from
        // constants alone.
        sequence = NextSequence(sequence);
        benchmark::DoNotOptimize(CommandBody(sequence, CmdLogin, LoginParameters(746, 3)));
        benchmark::DoNotOptimize(CommandBody(sequence, CmdWriteFile, WriteFileParameters(0, 123456)));
        benchmark::DoNotOptimize(CommandBody(sequence, CmdHeartbeat, QByteArray()));
    }
    // Three commands are built per iteration.
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_EncodeCommands);

void BM_Frame1MB(benchmark::State& state) {
    const QList<QByteArray>& list = bodies();
    for (auto _ : state) {
        for (const QByteArray& body : list)
            benchmark::DoNotOptimize(FrameBody(body));
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(list));
}
BENCHMARK(BM_Frame1MB)->Unit(benchmark::kMillisecond);

void BM_Unframe1MB(benchmark::State& state) {
    const QList<QByteArray>& list = frames();
    QByteArray body;
    for (auto _ : state) {
        for (const QByteArray& frame : list)
            benchmark::DoNotOptimize(UnframeAndCheckCrc(frame, body));
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(list));
}
BENCHMARK(BM_Unframe1MB)->Unit(benchmark::kMillisecond);

// Received bytes in data events of `chunk` bytes, cut into frames, unframed and checked.
void BM_SerialReceive1MB(benchmark::State& state) {
    const QByteArray stream = joined(frames());
    const qsizetype chunk = state.range(0);
    QByteArray body;
    for (auto _ : state) {
        // A new reassembler per iteration, so no half-received frame is left over from the pass
        // before.
        SerialReassembler r;
        qsizetype accepted = 0;
        // The last slice is cut to what remains, as sliced() must not reach past the end. A chunk
        // of 1 makes every byte its own event, the most calls the stream can cause.
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            for (const QByteArray& frame :
                 r.feed(QByteArrayView(stream).sliced(at, qMin(chunk, stream.size() - at)))) {
                // The order matters: body holds a checked packet only when the unframing returned
                // Ok, and the command check reads it next.
                if (UnframeAndCheckCrc(frame, body) == UnframeResult::Ok &&
                    CheckPacketBody(body, CmdHeartbeat) == PacketCheck::Accepted)
                    ++accepted;
            }
        }
        benchmark::DoNotOptimize(accepted);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_SerialReceive1MB)->Arg(1)->Arg(64)->Arg(1500)->Unit(benchmark::kMillisecond);

void BM_TcpReceive1MB(benchmark::State& state) {
    // Bare bodies, without flags, escapes or CRC: the only mark between packets is the length in
    // the first two bytes of each, as bodies() wrote it.
    const QByteArray stream = joined(bodies());
    const qsizetype chunk = state.range(0);
    for (auto _ : state) {
        TcpReassembler r;
        qsizetype packets = 0;
        for (qsizetype at = 0; at < stream.size(); at += chunk)
            packets += r.feed(QByteArrayView(stream).sliced(at, qMin(chunk, stream.size() - at))).size();
        benchmark::DoNotOptimize(packets);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_TcpReceive1MB)->Arg(1)->Arg(64)->Arg(1500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
