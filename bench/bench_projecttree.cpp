// The project tree's build for a project of 32 panels (about 1,300 nodes), and the panel view's refresh of
// its banner, outputs and 64 node buttons through the value hooks.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "ui/panel/Panel4726Frame.h"
#include "ui/project/ProjectFrame.h"

using namespace q4726;

namespace {

// The index is declared after the temporary folder and is therefore destroyed before the folder is
// removed. Any failed step leaves the constructor early with ready still false, which callers must
// check.
struct Project {
    QTemporaryDir dir;
    TPropProject index;
    bool ready = false;

    Project() {
        // The canonical path resolves symbolic links in the temporary location, so the paths built
        // from root share one spelling.
        const QString root = QDir(dir.path()).canonicalPath();
        for (const char* sub : {"Projects", "Work", "Template"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        index.setProgramFolder(root);
        index.setFolder(createProjectFolder(root, QStringLiteral("Obra"), 1));
        if (!index.OpenToWork() || !index.OpenIndex(workFolderOf(root) + QStringLiteral("/Project.XML")))
            return;
        for (int n = 0; n < 32; ++n) {
            // The types run from 12 to 23 and repeat: panel 1 gets 12, panel 12 gets 23 and panel
            // 13 gets 12 again. Over 32 panels the first eight types occur three times and the
            // other four twice.
            if (!index.AddPanel(QStringLiteral("Painel %1").arg(n + 1), TPanelType(12 + n % 12)))
                return;
        }
        ready = true;
    }
};

void BM_TreeBuild32Panels(benchmark::State& state) {
    Project project;
    if (!project.ready) {
        state.SkipWithError("no project");
        return;
    }
    // The frame reaches the index through a callback that refers to project, so project has to
    // outlive it.
    TFrameProject frame([&] { return &project.index; }, nullptr, QString());
    frame.setEdition(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.LoadProjectTree(QStringLiteral("Obra")));
    int nodes = 0;
    // The iterator visits nodes at every depth, not only the top level, and runs once after
    // timing, on the tree of the last build.
    for (QTreeWidgetItemIterator it(frame.treeControl()); *it; ++it)
        ++nodes;
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_TreeBuild32Panels)->Unit(benchmark::kMillisecond);

void BM_PanelViewRefreshAll(benchmark::State& state) {
    QHash<QString, QString> values{{"Line_1", "PISO 0"},
                                   {"Line_2", "NORMAL"},
                                   {"Num_Loop", "2"},
                                   {"Loop_Controller", "Yes"},
                                   {"Panel_ID", "1"}};
    for (int n = 1; n <= 32; ++n) {
        values[QStringLiteral("Panel_Exists_%1").arg(n)] = QStringLiteral("Yes");
        // Odd panels answer Yes and even ones No, so the refresh meets both states, 16 of each.
        values[QStringLiteral("Network_Panel_%1").arg(n)] =
            n % 2 ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    TFramePanel4726 view(1);
    TViewHooks hooks;
    int queries = 0;
    hooks.valueQuery = [&](const QString& name) {
        ++queries;
        // A name that is not in the table gives an empty string.
        return values.value(name);
    };
    view.setHooks(hooks);
    for (auto _ : state)
        view.RefreshAll();
    // The total is divided by the number of iterations, which gives the queries per refresh.
    state.counters["queries"] = benchmark::Counter(double(queries), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PanelViewRefreshAll)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt has taken its own options out of argv by now and Initialize takes out those of the
    // benchmark library; whatever is left ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
