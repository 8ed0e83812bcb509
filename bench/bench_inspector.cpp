// The property inspector over the largest panel file: showing an object and painting its rows, one row move
// with its editor placed and its value committed, and what an idle inspector does in a second (nothing).

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchFixtures.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "support/NoDevicePanel.h"
#include "ui/help/WebHelpForm.h"
#include "ui/inspector/ObjectInspectorForm.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

// 125 detectors and 125 modules on each of four loops.
void fillLoops(RowStore& store) {
    fillDalvorLoops(store);
    Dataset& panelRow = store.dataset("dsPanel");
    panelRow.edit();
    panelRow.setField("NumberLoops", "4");
    panelRow.post();
    store.applyUpdates();
}

struct Shown {
    QTemporaryDir dir;
    QString folder;
    TdmPanel4726_2 data;
    std::unique_ptr<TPanel4726_2> panel;
    QWidget window;
    TFormObjectInspector* inspector;

    Shown() {
        folder = dir.path() + "/";
        makeProgramFolder(folder);
        writePanelFile(folder + "Work/PANEL01.XML", TPanelType::ptQMH_AF2, fillLoops);
        data.setProgramFolder(folder);
        panel = std::make_unique<NoDevicePanel>(data);
        panel->Initialize();
        panel->LoadFromFile(folder + "Work/", "PANEL01.XML");
        inspector = new TFormObjectInspector(&window);
        inspector->WireEditors();
        window.resize(420, 700);
        inspector->resize(420, 700);
        window.show();
    }
};

void BM_ShowPanelAndPaint(benchmark::State& state) {
    Shown shown;
    TPropBase* settings = shown.panel->panelSettings();
    for (auto _ : state) {
        shown.inspector->SetObject(settings);
        benchmark::DoNotOptimize(shown.inspector->grab());
        shown.inspector->SetObject(nullptr);
    }
}
BENCHMARK(BM_ShowPanelAndPaint)->Unit(benchmark::kMillisecond);

// Down and Up over the first rows, each placing the row's editor.
void BM_RowMove(benchmark::State& state) {
    Shown shown;
    shown.inspector->SetObject(shown.panel->panelSettings());
    int n = 0;
    for (auto _ : state) {
        if ((++n / 4) % 2)
            shown.inspector->MoveUp();
        else
            shown.inspector->MoveDown();
    }
}
BENCHMARK(BM_RowMove)->Unit(benchmark::kMicrosecond);

// The event loop runs for a second with an object shown: the inspector recounts and navigates nothing.
void BM_IdleSecond(benchmark::State& state) {
    Shown shown;
    shown.inspector->SetObject(shown.panel->GetDayNight(6));
    QCoreApplication::processEvents();
    int recounts = 0;
    int navigations = 0;
    for (auto _ : state) {
        const int r = shown.inspector->idleTask().runs();
        const int n = shown.inspector->helpPane()->navigations();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        recounts += shown.inspector->idleTask().runs() - r;
        navigations += shown.inspector->helpPane()->navigations() - n;
    }
    state.counters["recounts_per_s"] = benchmark::Counter(recounts, benchmark::Counter::kAvgIterations);
    state.counters["navigations_per_s"] = benchmark::Counter(navigations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleSecond)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
