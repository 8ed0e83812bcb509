#include <QList>
#include <benchmark/benchmark.h>
#include <random>

#include "comm/PacketCodec.h"
#include "comm/PacketCommands.h"
#include "comm/PacketReassembly.h"

using namespace q4726;

namespace {

constexpr qsizetype kMegabyte = 1 << 20;

// Bodies of the protocol's sizes (4 to 21 bytes) with random content, flag bytes included, about 1 MB in all.
const QList<QByteArray>& bodies() {
    static const QList<QByteArray> list = [] {
        std::mt19937 random(4726);
        QList<QByteArray> out;
        qsizetype total = 0;
        while (total < kMegabyte) {
            const int length = 4 + int(random() % 18);
            QByteArray body(length, '\0');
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
        sequence = NextSequence(sequence);
        benchmark::DoNotOptimize(CommandBody(sequence, CmdLogin, LoginParameters(746, 3)));
        benchmark::DoNotOptimize(CommandBody(sequence, CmdWriteFile, WriteFileParameters(0, 123456)));
        benchmark::DoNotOptimize(CommandBody(sequence, CmdHeartbeat, QByteArray()));
    }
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
        SerialReassembler r;
        qsizetype accepted = 0;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            for (const QByteArray& frame :
                 r.feed(QByteArrayView(stream).sliced(at, qMin(chunk, stream.size() - at)))) {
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
