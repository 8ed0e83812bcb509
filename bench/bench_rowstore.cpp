// The row store on the largest panel files of both brands: open (against a plain libxml2 parse of the same
// file), one setting edit through post and apply to the bytes on disk, reads through locate, and a bulk road
// gathered into one write.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include "BenchFixtures.h"
#include "FloorRatio.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "platform/BatchScope.h"
#include "platform/RowStore.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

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
        made.dalvor = makeFile(made.dir.filePath("PANEL01.XML"), TPanelType::ptQMH_AF2, fillFullWod);
        made.brenlox = makeFile(made.dir.filePath("PANEL02.XML"), TPanelType::ptQZ_F2, fillFullBrx);
        return made;
    }();
    return f;
}

const QString& fileFor(int which) {
    return which == 0 ? files().dalvor : files().brenlox;
}

// Against xmlReadFile of the same file, the document freed as the store frees its own.
void BM_OpenFullPanel(benchmark::State& state) {
    const QString& path = fileFor(int(state.range(0)));
    const QByteArray encoded = QFile::encodeName(path);
    RowStore store(panelFileMapping());
    runAgainstFloor(
        state,
        [&] {
            store.open(path);
            benchmark::DoNotOptimize(store.isOpen());
        },
        [&] {
            xmlDocPtr doc = xmlReadFile(encoded.constData(), nullptr, XML_PARSE_NONET);
            if (!doc)
                state.SkipWithError("libxml2 did not parse the file");
            xmlFreeDoc(doc);
        });
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.SetLabel(state.range(0) == 0 ? "Dalvor 4x(125+125)" : "Brenlox 4x128 4I4O");
}
BENCHMARK(BM_OpenFullPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// One setting of the last device of the last loop, through locate, edit, post and apply.
void BM_EditPostApply(benchmark::State& state) {
    const bool dalvor = state.range(0) == 0;
    RowStore store(panelFileMapping());
    store.open(fileFor(int(state.range(0))));
    Dataset& loops = store.dataset("dsLoops");
    Dataset& device = store.dataset(dalvor ? "dsDetector" : "dsChannelMod");
    int n = 0;
    for (auto _ : state) {
        loops.locate("LoopNum", "4");
        if (!dalvor)
            store.dataset("dsDevice").locate("Add", "128");
        device.locate(dalvor ? "Add" : "Id", dalvor ? "125" : "O4");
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
