// Loop devices over real panel files: adding 128 eight-channel modules to a second-brand loop (each add one
// write of the whole file), opening full panels of both brands with their device objects (against a plain
// libxml2 parse of the same file) and rebuilding those objects, and fetching every address of a full
// second-brand loop.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include <libxml/parser.h>

#include "BenchFixtures.h"
#include "FloorRatio.h"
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

// folder and work both end in a slash, because file names are simply appended to them. dir keeps
// the files on disk as long as the object lives.
struct Program {
    QTemporaryDir dir;
    QString folder;
    QString work;
};

// The first caller pays for writing all the fixture files; later calls only return the reference.
// The benchmarks reach it before their loops or through a LoadedPanel made there, which keeps the
// building out of the timing.
Program& program() {
    static Program p = [] {
        Program made;
        made.folder = made.dir.path() + "/";
        made.work = made.folder + "Work/";
        makeProgramFolder(made.folder);
        // Gets no fill, so its loops have no devices; BM_AddModules128BRX copies it as its
        // starting point.
        writePanelFile(made.work + "EMPTYBRX.XML", TPanelType::ptQZ_F2);
        writePanelFile(made.work + "FULLWOD.XML", TPanelType::ptQMH_AF2, fillFullWod);
        writePanelFile(made.work + "FULLBRX.XML", TPanelType::ptQZ_F2, fillFullBrx);
        // These four keep the loops of the new file for their type, while the two FULL files above
        // are first grown to four loops.
        writePanelFile(made.work + "WOD1.XML", TPanelType::ptQMH_AF1, fillWodDevices);
        writePanelFile(made.work + "WOD2.XML", TPanelType::ptQMH_AF2, fillWodDevices);
        writePanelFile(made.work + "BRX1.XML", TPanelType::ptQZ_F1, fillBrxDevices);
        writePanelFile(made.work + "BRX2.XML", TPanelType::ptQZ_F2, fillBrxDevices);
        return made;
    }();
    return p;
}

// The panel is made on data, so data is declared first and destroyed last. The program folder must
// be set and the panel initialized before the file is loaded.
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
        // Every iteration needs empty addresses and a small file to start from, since the file
        // grows with each add. QFile::copy does not overwrite, so the previous target is removed
        // first.
        QFile::remove(target);
        QFile::copy(source, target);
        // A copy takes over the source's permissions; this makes sure the owner can write it, as
        // each add does.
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
    // The size after the last iteration, with all 128 modules in the file.
    state.counters["bytes"] = double(QFileInfo(target).size());
}
BENCHMARK(BM_AddModules128BRX)->Unit(benchmark::kMillisecond)->Iterations(3);

// What an installer waits for on clicking a panel: the file opened into the panel model with every device
// object, against xmlReadFile of the same file (the document freed, as the model frees its own).
void BM_OpenPanelWithDevices(benchmark::State& state, TPanelType type, const char* file) {
    // The panel is already loaded when timing starts, so each timed load replaces an earlier one,
    // and the cost of dropping the old contents is included.
    LoadedPanel loaded(type, file);
    // libxml2 takes a byte path, so the name is encoded the way Qt encodes file names. The array
    // is a named local because the floor's lambda uses its pointer in every iteration.
    const QByteArray path = QFile::encodeName(program().work + file);
    runAgainstFloor(
        state,
        [&] {
            if (!loaded.panel->LoadFromFile(program().work, file))
                state.SkipWithError("the panel file did not open");
        },
        [&] {
            xmlDocPtr doc = xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET);
            // SkipWithError does not leave the lambda, so xmlFreeDoc still runs; it accepts a null
            // document.
            if (!doc)
                state.SkipWithError("libxml2 did not parse the file");
            xmlFreeDoc(doc);
        });
    int devices = 0;
    for (int loop = 1; loop <= 4; ++loop)
        devices += loaded.panel->GetDeviceCount(loop);
    state.counters["devices"] = devices;
    state.counters["bytes"] = double(QFileInfo(program().work + file).size());
}
BENCHMARK_CAPTURE(BM_OpenPanelWithDevices, BRX1, TPanelType::ptQZ_F1, "BRX1.XML")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_OpenPanelWithDevices, BRX2, TPanelType::ptQZ_F2, "BRX2.XML")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Four loops of 128 modules, 512 devices with eight channels each.
BENCHMARK_CAPTURE(BM_OpenPanelWithDevices, BRX4, TPanelType::ptQZ_F2, "FULLBRX.XML")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_OpenPanelWithDevices, WOD1, TPanelType::ptQMH_AF1, "WOD1.XML")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_OpenPanelWithDevices, WOD2, TPanelType::ptQMH_AF2, "WOD2.XML")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Four loops of 125 detectors and 125 modules, 1,000 devices.
BENCHMARK_CAPTURE(BM_OpenPanelWithDevices, WOD4, TPanelType::ptQMH_AF2, "FULLWOD.XML")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The file is read once, by the constructor, and the loop only makes the device objects again. Set
// beside BM_OpenPanelWithDevices on the same file, this shows how much of an opening goes to the
// objects.
void BM_RebuildDeviceProps(benchmark::State& state, TPanelType type, const char* file) {
    LoadedPanel loaded(type, file);
    for (auto _ : state) {
        loaded.panel->RebuildDeviceProps();
        benchmark::DoNotOptimize(loaded.panel->GetDeviceCount(4));
    }
    int devices = 0;
    for (int loop = 1; loop <= 4; ++loop)
        devices += loaded.panel->GetDeviceCount(loop);
    state.counters["devices"] = devices;
    state.counters["bytes"] = double(QFileInfo(program().work + file).size());
}
BENCHMARK_CAPTURE(BM_RebuildDeviceProps, WOD1, TPanelType::ptQMH_AF1, "WOD1.XML")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RebuildDeviceProps, WOD2, TPanelType::ptQMH_AF2, "WOD2.XML")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RebuildDeviceProps, FullWOD, TPanelType::ptQMH_AF2, "FULLWOD.XML")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RebuildDeviceProps, FullBRX, TPanelType::ptQZ_F2, "FULLBRX.XML")
    ->Unit(benchmark::kMillisecond);

// GetDevice for every address of a full second-brand loop, as a grid build does.
void BM_GetDevice128BRX(benchmark::State& state) {
    LoadedPanel loaded(TPanelType::ptQZ_F2, "FULLBRX.XML");
    for (auto _ : state) {
        // One iteration is the whole loop of 128 addresses, so the reported time divided by 128 is
        // the cost of one lookup.
        for (int address = 1; address <= 128; ++address)
            benchmark::DoNotOptimize(loaded.panel->GetDevice(2, address));
    }
}
BENCHMARK(BM_GetDevice128BRX)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
