// The panel model over the largest panel files: loading, one PANEL setting written through to the file, and
// getters read through the handlers and the real row store.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchFixtures.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropZone.h"
#include "model/panel/Panel4726_2.h"
#include "platform/BatchScope.h"
#include "platform/RowStore.h"
#include "support/NoDevicePanel.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

// A new four-loop file grown to its largest: every zone in all 52 output groups, and 125 detectors and 125
// modules on each loop (the first brand's protocol).
void fillLargest(RowStore& store) {
    // Held over the whole fill, so that the thousands of rows below are gathered into one batch,
    // ended by commit() on the last line.
    BatchScope batch(store);
    Dataset& zones = store.dataset("dsZone");
    Dataset& groups = store.dataset("dsZoneActGroup");
    for (zones.first(); !zones.eof(); zones.next()) {
        for (int group = 1; group <= 52; ++group) {
            // Only missing groups are added, so one that the new file already has is not doubled.
            // The new row names no zone: it relies on the zones cursor, which stays on the current
            // zone until next().
            if (!groups.locate("Id", QString::number(group)))
                addRow(groups, {{"Id", QString::number(group)}, {"Delay", "30"}});
        }
        zones.edit();
        zones.setField("Desc", QStringLiteral("Zona %1").arg(zones.field("Id")));
        zones.post();
    }
    Dataset& loops = store.dataset("dsLoops");
    // Only loops 3 and 4 are added; the first two are expected in the new file.
    for (int loop = 3; loop <= 4; ++loop)
        addRow(loops, {{"LoopNum", QString::number(loop)}, {"LoopClass", "B"}});
    // As with the groups, the device rows carry no loop number and depend on the loops cursor.
    // Four loops of 250 devices make 1000 rows.
    for (loops.first(); !loops.eof(); loops.next()) {
        for (int add = 1; add <= 125; ++add) {
            // add % 64 + 1 keeps the zone within 1 to 64: address 1 goes to zone 2, 63 to 64, 64
            // back to 1, and 125 to 62.
            addRow(store.dataset("dsDetector"), {{"Add", QString::number(add)},
                                                 {"Type", "OD"},
                                                 {"Desc", QStringLiteral("Detetor %1").arg(add)},
                                                 {"Zone", QString::number(add % 64 + 1)},
                                                 {"Control", "ENB"},
                                                 {"OpMode", "1"},
                                                 {"NightOpMode", "1"}});
            addRow(store.dataset("dsModule"), {{"Add", QString::number(add)},
                                               {"Type", "SD"},
                                               {"Desc", QStringLiteral("Módulo %1").arg(add)},
                                               {"Zone", "0"},
                                               {"Control", "ENB"},
                                               {"OpMode", "SND"},
                                               {"ActGroup1", "1"},
                                               {"ActGroup2", "0"},
                                               {"Mode1", "0"},
                                               {"Mode2", "0"}});
        }
    }
    // The panel's own loop count has to agree with the four loop rows.
    Dataset& panelRow = store.dataset("dsPanel");
    panelRow.edit();
    panelRow.setField("NumberLoops", "4");
    panelRow.post();
    store.applyUpdates();
    batch.commit();
}

struct Program {
    // Owns the folder on disk. The object in program() is static, so the folder stays until the
    // process ends.
    QTemporaryDir dir;
    QString folder;
    QString work;
    qint64 panelBytes = 0;
};

Program& program() {
    // Made once, on first use, and shared by the benchmarks here. BM_PanelSetter writes to this
    // same file, so a panel loaded afterwards finds the name it set last.
    static Program p = [] {
        Program made;
        made.folder = made.dir.path() + "/";
        made.work = made.folder + "Work/";
        makeProgramFolder(made.folder);
        const QString path = made.work + "PANEL01.XML";
        writePanelFile(path, TPanelType::ptQMH_AF2, fillLargest);
        // The size as first written; later changes to the file do not alter the counter.
        made.panelBytes = QFileInfo(path).size();
        return made;
    }();
    return p;
}

struct LoadedPanel {
    TdmPanel4726_2 data;
    // Built from data, so it has to be declared after it: members are constructed in this order
    // and destroyed in reverse, and the panel never outlives its data.
    NoDevicePanel panel{data};
    LoadedPanel() {
        // The folder is set before the panel is initialised and loaded over this data.
        data.setProgramFolder(program().folder);
        panel.Initialize();
        panel.LoadFromFile(program().work, "PANEL01.XML");
    }
};

// Every visible setting of every named object, then of each zone's shared object.
int readEverything(TPanel4726_2& panel) {
    // The text lengths are summed and given to DoNotOptimize, so the compiler cannot drop the
    // reads.
    qsizetype total = 0;
    int reads = 0;
    for (QObject* child : panel.children()) {
        // Children of another type and objects without a name are passed over; the zones are
        // reached by number below.
        auto* object = dynamic_cast<TPropBase*>(child);
        if (!object || object->Name().isEmpty())
            continue;
        // The count is asked again at each step, so its cost is part of the time.
        for (int i = 0; i < object->VisibleCount(); ++i, ++reads)
            total += object->GetPropText(object->VisibleName(i)).size();
    }
    for (int zone = 1; zone <= panel.GetMaxZones(); ++zone) {
        // Read out completely before the next GetZone(), since the zones share an object.
        TPropZone* z = panel.GetZone(zone);
        for (int i = 0; i < z->VisibleCount(); ++i, ++reads)
            total += z->GetPropText(z->VisibleName(i)).size();
    }
    benchmark::DoNotOptimize(total);
    return reads;
}

void BM_LoadLargestPanel(benchmark::State& state) {
    // The constructor has loaded the file already, so the loop times a reload into a filled panel,
    // not a first load.
    LoadedPanel loaded;
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded.panel.LoadFromFile(program().work, "PANEL01.XML"));
    state.counters["bytes"] = double(program().panelBytes);
}
BENCHMARK(BM_LoadLargestPanel)->Unit(benchmark::kMillisecond);

// One PANEL setting changed, each time written to the whole file.
void BM_PanelSetter(benchmark::State& state) {
    LoadedPanel loaded;
    TPropPanel4726_2* panel = loaded.panel.panelSettings();
    // The name alternates, Norte on odd calls and Sul on even ones, so each call brings a new
    // value and not the one already stored.
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            panel->setPanelName((++n % 2) ? QStringLiteral("Norte") : QStringLiteral("Sul")));
    state.counters["bytes"] = double(program().panelBytes);
}
BENCHMARK(BM_PanelSetter)->Unit(benchmark::kMillisecond);

void BM_ReadEveryVisibleSetting(benchmark::State& state) {
    LoadedPanel loaded;
    int reads = 0;
    for (auto _ : state)
        reads = readEverything(loaded.panel);
    state.counters["reads"] = reads;
}
BENCHMARK(BM_ReadEveryVisibleSetting)->Unit(benchmark::kMillisecond);

// 10,000 getters over the named objects' visible settings, in turn.
void BM_Getters10000(benchmark::State& state) {
    LoadedPanel loaded;
    // Collected before the timing, so the loop measures the getters and not the search for names.
    // The pointers belong to the panel's children, so loaded must stay alive.
    std::vector<std::pair<TPropBase*, QString>> settings;
    for (QObject* child : loaded.panel.children()) {
        auto* object = dynamic_cast<TPropBase*>(child);
        if (object && !object->Name().isEmpty()) {
            for (int i = 0; i < object->VisibleCount(); ++i)
                settings.emplace_back(object, object->VisibleName(i));
        }
    }
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 0; i < 10000; ++i) {
            // Wraps round the list: with 300 settings, each would be read 33 or 34 times. The list
            // must not be empty, as the remainder divides by its size.
            const auto& [object, name] = settings[size_t(i) % settings.size()];
            total += object->GetPropText(name).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Getters10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
