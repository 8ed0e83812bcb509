#include <benchmark/benchmark.h>

#include "FullPanelFixture.h"
#include "GuiBenchMain.h"
#include "platform/RowStore.h"
#include "ui/panel/ConfigDeviceController.h"

using namespace q4726;
using q4726::bench::FullPanel;

namespace {

// A full panel whose loop 1 is emptied: the other three loops stay full, so every write is of a full file.
struct LoopOneEmpty {
    FullPanel full;
    int writes = 0;

    explicit LoopOneEmpty(bool brx) : full(brx) {
        full.panel->DeleteLoopDevices(1);
        full.dm.panelStore().setWriter([this](const QString& path, const QByteArray& bytes) {
            ++writes;
            RowStore::writeAtomically(path, bytes);
        });
    }
};

// Second brand: 128 modules of four inputs and four outputs added from address 1, with the grid refresh.
void BM_AddModules128(benchmark::State& state) {
    LoopOneEmpty panel(true);
    state.SetLabel("second brand (BRX), 128 x 4I4O");
    TConfigDeviceController c(*panel.full.panel, 1, 0);
    c.open();
    int perAdd = 0;
    for (auto _ : state) {
        panel.writes = 0;
        c.addDevices(1, 11, true, 128);
        perAdd = panel.writes;
        state.PauseTiming();
        panel.full.panel->DeleteLoopDevices(1);
        c.fillGrid();
        state.ResumeTiming();
    }
    state.counters["writes"] = perAdd;
    state.counters["devices"] = 128;
}

// First brand: 125 copied detectors pasted into the emptied detector list, with the grid refresh.
void BM_PasteDetectors125(benchmark::State& state) {
    LoopOneEmpty panel(false);
    state.SetLabel("first brand (WOD), 125 detectors");
    TConfigDeviceController c(*panel.full.panel, 1, 1);
    c.open();
    c.addDevices(1, 1, false, 125);
    for (int a = 1; a <= 125; ++a) {
        TPropBase* d = panel.full.panel->FindDetector(1, a);
        FullPanel::set(d, "Zone", QString::number(a % 64 + 1));
        FullPanel::set(d, "Description", QStringLiteral("Detector %1").arg(a));
    }
    c.selectAll();
    c.copySelection();
    c.deleteSelection();
    int perPaste = 0;
    for (auto _ : state) {
        panel.writes = 0;
        c.pasteDevices(1);
        perPaste = panel.writes;
        state.PauseTiming();
        panel.full.panel->DeleteLoopDevices(1);
        c.fillGrid();
        state.ResumeTiming();
    }
    state.counters["writes"] = perPaste;
    state.counters["devices"] = double(c.clipboard().size());
}

// For comparison: the same 128 modules added one by one through the model, each add writing the file.
void BM_AddModules128Unbatched(benchmark::State& state) {
    LoopOneEmpty panel(true);
    state.SetLabel("second brand (BRX), 128 x 4I4O, a write per add");
    int perAdd = 0;
    for (auto _ : state) {
        panel.writes = 0;
        for (int a = 1; a <= 128; ++a)
            panel.full.panel->AddModule(1, a, int(TModuleTypeBRX::xm4I4O));
        perAdd = panel.writes;
        state.PauseTiming();
        panel.full.panel->DeleteLoopDevices(1);
        state.ResumeTiming();
    }
    state.counters["writes"] = perAdd;
}

} // namespace

BENCHMARK(BM_AddModules128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PasteDetectors125)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddModules128Unbatched)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    return q4726::bench::runGuiBenchmarks(argc, argv);
}
