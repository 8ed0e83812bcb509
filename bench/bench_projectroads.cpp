// The project roads over one version of 32 four-loop panels: the save question's comparison of Work with
// the version folder, and a save as of Work into a new version.

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchFixtures.h"
#include "model/files/PanelFileMapping.h"
#include "model/project/ProjectIndex.h"
#include "platform/RowStore.h"
#include "ui/project/ProjectRoads.h"
#include "ui/project/SaveAsController.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

// The constructor works through the Work folder: it opens a new version there, adds and fills the
// panels, then saves Work back into the version folder. A failing project step throws, so no
// half-built version is handed out.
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
            RowStore store(panelFileMapping());
            store.open(dir.filePath("Work/") + panelFileStem(i) + ".XML");
            fillDalvorLoops(store);
            // The edits must be in the panel's file in Work before SaveFromWork runs below, so
            // they are applied here, panel by panel.
            store.applyUpdates();
        }
        if (!project.SaveFromWork())
            throw Error(project.LastFileError());
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            bytes += f.size();
    }
};

// Built on the first call and then shared by the benchmarks, so the cost of building falls outside
// their timed loops.
Version& version() {
    static Version v;
    return v;
}

void BM_WorkChanged(benchmark::State& state) {
    Version& v = version();
    const QString work = v.dir.filePath("Work");
    qsizetype changed = 0;
    for (auto _ : state) {
        changed = changedWorkFiles(work, v.folder).size();
        benchmark::DoNotOptimize(changed);
    }
    state.counters["files"] = double(QDir(work).entryList(QDir::Files).size());
    state.counters["changed"] = double(changed);
}
BENCHMARK(BM_WorkChanged)->Unit(benchmark::kMicrosecond);

void BM_SaveAs(benchmark::State& state) {
    Version& v = version();
    TPropProject project;
    project.setProgramFolder(v.dir.path());
    int build = 0;
    for (auto _ : state) {
        // The clock stands still while the index is reopened, the controller is set up and the old
        // target is removed; only Accept is timed. Setting the folder again starts each save from
        // the same source version, whatever the previous one left in project.
        state.PauseTiming();
        project.setFolder(v.folder);
        if (!project.OpenIndex(v.dir.filePath("Work/Project.XML")))
            state.SkipWithError("the index could not be opened");
        TSaveAsController saveAs(v.dir.path(), project, nullptr);
        saveAs.SetProjectName("Obra");
        saveAs.setMajor(2);
        // The build number runs 1, 2, up to 99, then 0 at the hundredth iteration, and starts
        // over. It also starts at 1 each time the function is called, so a target name can come
        // back.
        saveAs.setBuild(++build % 100);
        const QString target = v.dir.filePath("Projects/Obra/") + saveAs.version();
        // Clears what an earlier save left under the same version name, so that each Accept writes
        // into a new folder.
        QDir(target).removeRecursively();
        state.ResumeTiming();
        if (!saveAs.Accept())
            state.SkipWithError("the version could not be saved");
    }
    state.SetBytesProcessed(state.iterations() * v.bytes);
}
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
