// Opening and saving one project version of 32 four-loop panels: the version folder copied into Work with
// the index bound, and Work saved back into the version through its swapped-in copy.

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchFixtures.h"
#include "model/files/PanelFileMapping.h"
#include "model/project/ProjectIndex.h"
#include "platform/RowStore.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

// Loops 3 and 4 beside the new file's two, each with 125 detectors and 125 modules.
void fillFourLoops(const QString& path) {
    RowStore store(panelFileMapping());
    store.open(path);
    fillDalvorLoops(store);
    store.applyUpdates();
}

// One saved version of 32 panels, built once for every benchmark.
struct Version {
    QTemporaryDir dir;
    QString folder;
    qint64 bytes = 0;

    Version() {
        QDir().mkpath(dir.filePath("Work"));
        folder = createProjectFolder(dir.path(), "Obra", 1);
        TPropProject project;
        project.setProgramFolder(dir.path());
        project.setFolder(folder);
        if (!project.OpenToWork() || !project.OpenIndex(dir.filePath("Work/Project.XML")))
            throw Error(project.LastFileError());
        for (int i = 1; i <= kMaxPanelId; ++i) {
            project.AddPanel(QStringLiteral("Painel %1").arg(i), TPanelType::ptQMH_AF2);
            fillFourLoops(dir.filePath("Work/") + panelFileStem(i) + ".XML");
        }
        if (!project.SaveFromWork())
            throw Error(project.LastFileError());
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            bytes += f.size();
    }
};

Version& version() {
    static Version v;
    return v;
}

void BM_OpenVersion(benchmark::State& state) {
    Version& v = version();
    TPropProject project;
    project.setProgramFolder(v.dir.path());
    project.setFolder(v.folder);
    for (auto _ : state) {
        if (!project.OpenToWork() || !project.OpenIndex(v.dir.filePath("Work/Project.XML")))
            state.SkipWithError("the version could not be opened");
        benchmark::DoNotOptimize(project.PanelCount());
    }
    state.SetBytesProcessed(state.iterations() * v.bytes);
    state.counters["panels"] = project.PanelCount();
}
BENCHMARK(BM_OpenVersion)->Unit(benchmark::kMillisecond);

void BM_SaveVersion(benchmark::State& state) {
    Version& v = version();
    TPropProject project;
    project.setProgramFolder(v.dir.path());
    project.setFolder(v.folder);
    if (!project.OpenToWork() || !project.OpenIndex(v.dir.filePath("Work/Project.XML")))
        state.SkipWithError("the version could not be opened");
    for (auto _ : state) {
        if (!project.SaveIndex() || !project.SaveFromWork())
            state.SkipWithError("the version could not be saved");
    }
    state.SetBytesProcessed(state.iterations() * v.bytes);
}
BENCHMARK(BM_SaveVersion)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
