// The Initial_Zone change on full panels of both brands, through PANEL's setter and its validate event as the
// main window installs it: the setting stored, every device and channel zone moved, and the panel file
// written once for the whole change, whichever way the shift walks. The OneByOne runs write the setting and
// then the shift each as they come, as the change did before both were gathered into one write.

#include <benchmark/benchmark.h>

#include "FullPanelFixture.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "ui/main/PanelController.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

// Alternates between initial zone 1 and 2, so that every run shifts by +1 or -1 and the panel stays as it
// was after two runs.
void shiftThroughTheSetter(benchmark::State& state, bool brx, TPanelController::ShiftWalk walk,
                           bool oneByOne = false) {
    FullPanel& full = fullPanel(brx);
    TPropBase* settings = full.panel->panelSettings();
    const TPropBase::ChangeScopeHandler scope = settings->OnChangeScope;
    if (oneByOne)
        settings->OnChangeScope = nullptr;
    const int edition = brx ? 0 : 1;
    int remembered = settingTextToInt(settings->GetPropText("Initial_Zone"));
    settings->OnValidate = [&](TPropBase* sender, const QString& name) {
        if (name != QLatin1String("Initial_Zone"))
            return true;
        const int zone = settingTextToInt(sender->GetPropText(name));
        TPanelController::ShiftDeviceZones(*full.panel, edition, zone - remembered, walk);
        remembered = zone;
        return true;
    };
    int writes = 0;
    full.dm.panelStore().setWriter([&writes](const QString& path, const QByteArray& bytes) {
        ++writes;
        if (!WriteTextFile(path, bytes))
            throw Error(path);
    });
    for (auto _ : state) {
        const int next = remembered == 1 ? 2 : 1;
        if (!settings->SetPropText("Initial_Zone", QString::number(next)))
            state.SkipWithError("the initial zone was refused");
    }
    state.counters["writes_per_shift"] =
        benchmark::Counter(double(writes), benchmark::Counter::kAvgIterations);
    settings->OnValidate = nullptr;
    settings->OnChangeScope = scope;
    full.dm.panelStore().setWriter(nullptr);
}

using Walk = TPanelController::ShiftWalk;

// The program's road: one pass over the rows, one write for the setting and the shift.
void BM_InitialZoneShift_Brenlox_Rows(benchmark::State& state) {
    shiftThroughTheSetter(state, true, Walk::Rows);
}
void BM_InitialZoneShift_Dalvor_Rows(benchmark::State& state) {
    shiftThroughTheSetter(state, false, Walk::Rows);
}
// The same pass with the setting written on its own first: two writes.
void BM_InitialZoneShift_Brenlox_Rows_OneByOne(benchmark::State& state) {
    shiftThroughTheSetter(state, true, Walk::Rows, true);
}
void BM_InitialZoneShift_Dalvor_Rows_OneByOne(benchmark::State& state) {
    shiftThroughTheSetter(state, false, Walk::Rows, true);
}
// Through the device objects' settings, batched into one write.
void BM_InitialZoneShift_Brenlox_ObjectsBatched(benchmark::State& state) {
    shiftThroughTheSetter(state, true, Walk::Objects);
}
void BM_InitialZoneShift_Dalvor_ObjectsBatched(benchmark::State& state) {
    shiftThroughTheSetter(state, false, Walk::Objects);
}
// Through the objects, a write per zone when the change is not gathered (OneByOne), else one.
void BM_InitialZoneShift_Brenlox_EditByEdit(benchmark::State& state) {
    shiftThroughTheSetter(state, true, Walk::ObjectsEditByEdit);
}
void BM_InitialZoneShift_Dalvor_EditByEdit(benchmark::State& state) {
    shiftThroughTheSetter(state, false, Walk::ObjectsEditByEdit);
}
void BM_InitialZoneShift_Brenlox_EditByEdit_OneByOne(benchmark::State& state) {
    shiftThroughTheSetter(state, true, Walk::ObjectsEditByEdit, true);
}
void BM_InitialZoneShift_Dalvor_EditByEdit_OneByOne(benchmark::State& state) {
    shiftThroughTheSetter(state, false, Walk::ObjectsEditByEdit, true);
}

} // namespace

BENCHMARK(BM_InitialZoneShift_Brenlox_Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitialZoneShift_Dalvor_Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitialZoneShift_Brenlox_Rows_OneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitialZoneShift_Dalvor_Rows_OneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitialZoneShift_Brenlox_ObjectsBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitialZoneShift_Dalvor_ObjectsBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitialZoneShift_Brenlox_EditByEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitialZoneShift_Dalvor_EditByEdit)->Unit(benchmark::kMillisecond);
// One write per zone: one run is enough to show the difference.
BENCHMARK(BM_InitialZoneShift_Brenlox_EditByEdit_OneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InitialZoneShift_Dalvor_EditByEdit_OneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
