/*
 * Times building a zone or output group controller over a prepared panel and selecting one entry
 * in it. The argument, 0 or 1, chooses the panel, the flag passed to the controller and the label
 * together. The panel is fetched before the loop, while each pass constructs and destroys its own
 * controller, so both of these are part of the measured time.
 */
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "FullPanelFixture.h"
#include "GuiBenchMain.h"
#include "ui/panel/OutputGroupController.h"
#include "ui/panel/ZoneController.h"

using namespace q4726;
using q4726::bench::FullPanel;
using q4726::bench::fullPanel;

namespace {

// Opening a zone: the loop lists, every candidate row, the members and the activation groups.
void BM_ZoneOpen(benchmark::State& state) {
    FullPanel& panel = fullPanel(state.range(0) == 1);
    state.SetLabel(state.range(0) == 1 ? "second brand (BRX)" : "first brand (WOD)");
    // Declared outside the loop because the controller is gone after each pass; the last pass's
    // row count is what gets reported.
    int candidates = 0;
    for (auto _ : state) {
        TZoneController zone(*panel.panel, state.range(0) == 1);
        zone.setZone(5);
        candidates = zone.candidates().rowCount();
    }
    state.counters["candidates"] = candidates;
    state.counters["peakRSS_MiB"] = q4726::bench::peakRssMiB();
}

// Opening a programmable output group: candidates and members.
void BM_OutputGroupOpen(benchmark::State& state) {
    FullPanel& panel = fullPanel(state.range(0) == 1);
    state.SetLabel(state.range(0) == 1 ? "second brand (BRX)" : "first brand (WOD)");
    int candidates = 0;
    for (auto _ : state) {
        TOutputGroupController group(*panel.panel, state.range(0) == 1);
        group.setMode(TOutputGroupController::mProgrammable);
        group.setGroup(7);
        candidates = group.candidates().rowCount();
    }
    state.counters["candidates"] = candidates;
}

} // namespace

BENCHMARK(BM_ZoneOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputGroupOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return q4726::bench::runGuiBenchmarks(argc, argv);
}
