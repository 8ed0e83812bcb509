// The row store on the largest panel files: open, one setting edit through post and apply to the bytes on
// disk, reads through locate, and a bulk road gathered into one write.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchFixtures.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "platform/BatchScope.h"
#include "platform/RowStore.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

// 4 loops of 128 devices, each with 4 module and 5 detector channels (the second brand's protocol).
void fillBrenlox(RowStore& store) {
    addLoops(store);
    Dataset& loops = store.dataset("dsLoops");
    Dataset& devices = store.dataset("dsDevice");
    for (loops.first(); !loops.eof(); loops.next()) {
        for (int add = 1; add <= 128; ++add) {
            addRow(devices, {{"Add", QString::number(add)}, {"Type", "MULTI"}});
            for (int ch = 1; ch <= 4; ++ch)
                addRow(store.dataset("dsChannelMod"),
                       {{"Id", QString::number(ch)},
                        {"Desc", QStringLiteral("Canal %1.%2").arg(add).arg(ch)},
                        {"Zone", QString::number(add % 64 + 1)},
                        {"Control", "ENB"},
                        {"OpMode", "Normal"},
                        {"Mode1", "Normal"},
                        {"Mode2", "Normal"},
                        {"ActGroup1", "3"},
                        {"ActGroup2", "0"}});
            for (int ch = 1; ch <= 5; ++ch)
                addRow(store.dataset("dsChannelDet"),
                       {{"Id", QString::number(ch)},
                        {"Desc", QStringLiteral("Sensor %1.%2").arg(add).arg(ch)},
                        {"Zone", QString::number(add % 64 + 1)},
                        {"Control", "ENB"},
                        {"OpMode", "Normal"},
                        {"NightOpMode", "Normal"}});
        }
    }
}

struct Files {
    QTemporaryDir dir;
    QString dalvor;
    QString brenlox;
};

QString makeFile(const QString& path, TPanelType type, void (*fill)(RowStore&)) {
    writePanelFile(path, type);
    RowStore store(panelFileMapping());
    store.open(path);
    fill(store);
    store.applyUpdates();
    return path;
}

Files& files() {
    static Files f = [] {
        Files made;
        made.dalvor = makeFile(made.dir.filePath("PANEL01.XML"), TPanelType::ptQMH_AF2, fillDalvorLoops);
        made.brenlox = makeFile(made.dir.filePath("PANEL02.XML"), TPanelType::ptQZ_F2, fillBrenlox);
        return made;
    }();
    return f;
}

const QString& fileFor(int which) {
    return which == 0 ? files().dalvor : files().brenlox;
}

void BM_OpenFullPanel(benchmark::State& state) {
    const QString& path = fileFor(int(state.range(0)));
    RowStore store(panelFileMapping());
    for (auto _ : state) {
        store.open(path);
        benchmark::DoNotOptimize(store.isOpen());
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.SetLabel(state.range(0) == 0 ? "Dalvor 4x(125+125)" : "Brenlox 4x128 with 9 channels");
}
BENCHMARK(BM_OpenFullPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One setting of the last device of the last loop, through locate, edit, post and apply.
void BM_EditPostApply(benchmark::State& state) {
    const bool dalvor = state.range(0) == 0;
    RowStore store(panelFileMapping());
    store.open(fileFor(int(state.range(0))));
    Dataset& loops = store.dataset("dsLoops");
    Dataset& device = store.dataset(dalvor ? "dsDetector" : "dsChannelDet");
    int n = 0;
    for (auto _ : state) {
        loops.locate("LoopNum", "4");
        if (!dalvor)
            store.dataset("dsDevice").locate("Add", "128");
        device.locate(dalvor ? "Add" : "Id", dalvor ? "125" : "5");
        device.edit();
        device.setField("Desc", (++n % 2) ? QStringLiteral("Sala A") : QStringLiteral("Sala B"));
        device.post();
        store.applyUpdates();
    }
    state.SetLabel(dalvor ? "Dalvor" : "Brenlox");
}
BENCHMARK(BM_EditPostApply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 10,000 reads, each finding its row first: zones by number, and a detector within its loop.
void BM_LocateRead10000(benchmark::State& state) {
    RowStore store(panelFileMapping());
    store.open(files().dalvor);
    Dataset& zones = store.dataset("dsZone");
    Dataset& loops = store.dataset("dsLoops");
    Dataset& detectors = store.dataset("dsDetector");
    QStringList keys;
    for (int i = 1; i <= 256; ++i)
        keys << QString::number(i);
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 0; i < 5000; ++i) {
            zones.locate("Id", keys[i % 256]);
            total += zones.field("Desc").size();
            loops.locate("LoopNum", keys[i % 4]);
            detectors.locate("Add", keys[i % 125]);
            total += detectors.field("Zone").size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LocateRead10000)->Unit(benchmark::kMillisecond);

// The initial-zone shift of a full Dalvor panel: 1,000 device edits, each applied, gathered into one write.
void BM_ZoneShiftBatched(benchmark::State& state) {
    RowStore store(panelFileMapping());
    store.open(files().dalvor);
    Dataset& loops = store.dataset("dsLoops");
    Dataset& detectors = store.dataset("dsDetector");
    Dataset& modules = store.dataset("dsModule");
    int delta = 1;
    for (auto _ : state) {
        BatchScope batch(store);
        for (loops.first(); !loops.eof(); loops.next()) {
            for (Dataset* ds : {&detectors, &modules}) {
                for (ds->first(); !ds->eof(); ds->next()) {
                    ds->edit();
                    ds->setField("Zone", QString::number(ds->field("Zone").toInt() + delta));
                    ds->post();
                    store.applyUpdates();
                }
            }
        }
        batch.commit();
        delta = -delta;
    }
}
BENCHMARK(BM_ZoneShiftBatched)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
