// Loop devices over real panel files: adding 128 eight-channel modules to a second-brand loop (each add one
// write of the whole file), rebuilding the device objects of full panels of both brands, and fetching every
// address of a full second-brand loop.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "BenchFixtures.h"
#include "model/devices/DeviceTypes.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/panel/Panel4726_2.h"
#include "model/panel/PanelFactory.h"
#include "platform/BatchScope.h"
#include "platform/RowStore.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

void addLoops34(RowStore& store) {
    Dataset& loops = store.dataset("dsLoops");
    for (int loop = 3; loop <= 4; ++loop)
        addRow(loops, {{"LoopNum", QString::number(loop)}, {"LoopClass", "B"}});
    Dataset& panelRow = store.dataset("dsPanel");
    panelRow.edit();
    panelRow.setField("NumberLoops", "4");
    panelRow.post();
}

// Four loops of 125 detectors and 125 modules of mixed types.
void fillWod(RowStore& store) {
    static const char* const moduleTypes[] = {"1ZM", "MCP",  "1O",  "1SO", "SD",
                                              "1SI", "1I1O", "QVA", "4O",  "4ZM"};
    static const char* const modes[] = {"ZMU",  "MCP", "PRO",   "SND", "SND",
                                        "LOGN", "PRO", "FPROT", "MCP", "MCP"};
    BatchScope batch(store);
    addLoops34(store);
    Dataset& loops = store.dataset("dsLoops");
    for (loops.first(); !loops.eof(); loops.next()) {
        for (int i = 0; i < 125; ++i) {
            addRow(store.dataset("dsDetector"), {{"Add", QString::number(1 + i)},
                                                 {"Type", "OD"},
                                                 {"Desc", QStringLiteral("Detetor %1").arg(1 + i)},
                                                 {"Zone", QString::number(i % 64 + 1)},
                                                 {"Control", "ENB"},
                                                 {"OpMode", "3"},
                                                 {"NightOpMode", "2"}});
            addRow(store.dataset("dsModule"), {{"Add", QString::number(128 + i)},
                                               {"Type", moduleTypes[i % 10]},
                                               {"Desc", QStringLiteral("Módulo %1").arg(128 + i)},
                                               {"Zone", "0"},
                                               {"Control", "ENB"},
                                               {"OpMode", modes[i % 10]},
                                               {"ActGroup1", "1"},
                                               {"ActGroup2", "0"},
                                               {"Mode1", "On"},
                                               {"Mode2", "On"}});
        }
    }
    store.applyUpdates();
    batch.commit();
}

// Four loops of 128 four-input-four-output modules: the largest second-brand file.
void fillBrx(RowStore& store) {
    BatchScope batch(store);
    addLoops34(store);
    Dataset& loops = store.dataset("dsLoops");
    Dataset& devices = store.dataset("dsDevice");
    Dataset& channels = store.dataset("dsChannelMod");
    for (loops.first(); !loops.eof(); loops.next()) {
        for (int add = 1; add <= 128; ++add) {
            addRow(devices, {{"Add", QString::number(add)}, {"Type", "4I4O"}});
            for (const char* id : {"I1", "I2", "I3", "I4", "O1", "O2", "O3", "O4"}) {
                const bool output = id[0] == 'O';
                addRow(channels, {{"Id", id},
                                  {"Desc", QStringLiteral("Canal %1 %2").arg(add).arg(QLatin1String(id))},
                                  {"Zone", "0"},
                                  {"Control", "ENB"},
                                  {"OpMode", output ? "PRO" : "LOGN"},
                                  {"Mode1", "On"},
                                  {"Mode2", "On"},
                                  {"ActGroup1", output ? "1" : "0"},
                                  {"ActGroup2", "0"}});
            }
        }
    }
    store.applyUpdates();
    batch.commit();
}

struct Program {
    QTemporaryDir dir;
    QString folder;
    QString work;
};

Program& program() {
    static Program p = [] {
        Program made;
        made.folder = made.dir.path() + "/";
        made.work = made.folder + "Work/";
        makeProgramFolder(made.folder);
        writePanelFile(made.work + "EMPTYBRX.XML", TPanelType::ptQZ_F2);
        writePanelFile(made.work + "FULLWOD.XML", TPanelType::ptQMH_AF2, fillWod);
        writePanelFile(made.work + "FULLBRX.XML", TPanelType::ptQZ_F2, fillBrx);
        return made;
    }();
    return p;
}

struct LoadedPanel {
    TdmPanel4726_2 data;
    std::unique_ptr<TPanel4726_2> panel;
    LoadedPanel(TPanelType type, const QString& file) {
        data.setProgramFolder(program().folder);
        panel = makePanel(type, data);
        panel->Initialize();
        panel->LoadFromFile(program().work, file);
    }
};

void BM_AddModules128BRX(benchmark::State& state) {
    const QString source = program().work + "EMPTYBRX.XML";
    const QString target = program().work + "ADDBRX.XML";
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::copy(source, target);
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto loaded = std::make_unique<LoadedPanel>(TPanelType::ptQZ_F2, "ADDBRX.XML");
        state.ResumeTiming();
        for (int address = 1; address <= 128; ++address)
            loaded->panel->AddModule(1, address, int(TModuleTypeBRX::xm4I4O));
        benchmark::DoNotOptimize(loaded->panel->GetModuleCount(1));
        state.PauseTiming();
        // The model and its data module go outside the timing.
        loaded.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(QFileInfo(target).size());
}
BENCHMARK(BM_AddModules128BRX)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RebuildDeviceProps(benchmark::State& state, TPanelType type, const char* file) {
    LoadedPanel loaded(type, file);
    for (auto _ : state) {
        loaded.panel->RebuildDeviceProps();
        benchmark::DoNotOptimize(loaded.panel->GetDeviceCount(4));
    }
    state.counters["devices"] = double(loaded.panel->GetDeviceCount(1) * 4);
    state.counters["bytes"] = double(QFileInfo(program().work + file).size());
}
BENCHMARK_CAPTURE(BM_RebuildDeviceProps, FullWOD, TPanelType::ptQMH_AF2, "FULLWOD.XML")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RebuildDeviceProps, FullBRX, TPanelType::ptQZ_F2, "FULLBRX.XML")
    ->Unit(benchmark::kMillisecond);

// GetDevice for every address of a full second-brand loop, as a grid build does.
void BM_GetDevice128BRX(benchmark::State& state) {
    LoadedPanel loaded(TPanelType::ptQZ_F2, "FULLBRX.XML");
    for (auto _ : state) {
        for (int address = 1; address <= 128; ++address)
            benchmark::DoNotOptimize(loaded.panel->GetDevice(2, address));
    }
}
BENCHMARK(BM_GetDevice128BRX)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
