// The USB write road on a project of 32 panels with 20 holidays and 20 users in its common data: every panel
// model loaded and given the common data, then every panel file copied to the drive (a temporary folder).
// "rewrites" counts the files of Work replaced per road, as the kernel reports the renames over them.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "model/ProgramValues.h"
#include "model/Prompter.h"
#include "model/files/dmCommon.h"
#include "model/project/CommonComponent.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "platform/Error.h"
#include "ui/main/MainController.h"
#include "ui/main/Q4726Form.h"
#include "ui/usb/UsbRoads.h"

using namespace q4726;

namespace {

// Answers prompts in place of a user, so that a question cannot hold up the run. OK wins over Yes
// when both are offered, and pbNone is the answer when neither is.
class OkPrompter : public IPrompter {
public:
    TPromptButton ask(TPromptKind, const QString&, const QString&, uint32_t buttons) override {
        return (buttons & pbOk) ? pbOk : (buttons & pbYes) ? pbYes : pbNone;
    }
};

// Path of the running executable, set in main once the application object exists. The benchmark
// links to it from its temporary folder.
QString g_self;

void usbWrite32Panels(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath() + QLatin1Char('/');
    if (!dir.isValid() || !QFile::link(g_self, folder + QStringLiteral("NUV-QMH"))) {
        state.SkipWithError("no program folder");
        return;
    }
    // The window receives this by pointer, so it is declared first and destroyed after the window.
    OkPrompter prompter;
    const TProgramPaths paths = programPathsOf(folder + QStringLiteral("NUV-QMH"));
    TForm4726 window(paths, TMainParts{}, &prompter);
    TMainController& main = window.controller();
    // Setup failures of type Error, including those thrown here, end as a skipped benchmark with
    // their message instead of ending the program.
    try {
        TPropProject& project = *main.project();
        project.setFolder(createProjectFolder(paths.dataRoot, QStringLiteral("Banco"), main.edition()));
        const QString work = workFolderOf(paths.dataRoot);
        if (!project.OpenToWork() || !project.OpenIndex(work + QStringLiteral("/Project.XML")) ||
            !main.commonData()->OpenFile(work, QStringLiteral("Common.XML")))
            throw Error(QStringLiteral("project not opened"));
        for (int i = 1; i <= 32; ++i) {
            if (!project.AddPanel(QStringLiteral("P%1").arg(i), TPanelType::ptQMH_AF2_FB))
                throw Error(project.LastFileError());
        }
        // The holidays are a week apart, so the 20 dates are distinct and the last falls 133 days
        // after the first.
        for (int d = 0; d < 20; ++d)
            main.common()->AddHoliday(QDate(2026, 1, 1).addDays(d * 7));
        Dataset& users = main.commonData()->dsUsers();
        // Counts on from the rows already present: with one user there, 2 to 20 are added, and the
        // total still comes to 20.
        for (int u = users.recordCount() + 1; u <= 20; ++u) {
            users.append();
            users.setField(QStringLiteral("UserID"), QString::number(u));
            users.setField(QStringLiteral("UserName"), QStringLiteral("Utilizador %1").arg(u));
            users.setField(QStringLiteral("UserType"), QStringLiteral("Operator"));
            users.setField(QStringLiteral("Password"), QStringLiteral("%1").arg(1000 + u));
            users.post();
        }
        users.store().applyUpdates();
    } catch (const Error& e) {
        state.SkipWithError(e.what());
        return;
    }
    const QString drive = folder + QStringLiteral("stick");
    QDir().mkpath(drive);
    // Non-blocking, so that read() fails once the queue is empty and the drain loop below ends
    // instead of waiting for another event.
    const int watch = inotify_init1(IN_NONBLOCK);
    // IN_MOVED_TO reports names renamed into this folder, not into its subfolders. The watch
    // starts after the setup, whose own renames are therefore not counted.
    inotify_add_watch(watch, QFile::encodeName(workFolderOf(paths.dataRoot)).constData(), IN_MOVED_TO);
    TUsbController usb(main);
    qint64 rewrites = 0;
    for (auto _ : state) {
        if (!usb.WriteToDrive(drive)) {
            state.SkipWithError("the write did not complete");
            break;
        }
        // The events are drained in every iteration to keep the kernel's queue short, with the
        // clock stopped so that counting adds nothing to the measured write.
        state.PauseTiming();
        char buffer[64 * 1024];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            // Records vary in length: a 16-byte header, then len bytes of padded name. With len 16
            // the next record starts 32 bytes on. read() hands over whole records only.
            for (char* p = buffer; p < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                ++rewrites;
                p += sizeof(inotify_event) + event->len;
            }
        }
        state.ResumeTiming();
    }
    close(watch);
    // The total is divided by the iterations: 330 renames in 10 iterations show as 33.
    state.counters["rewrites"] = benchmark::Counter(double(rewrites), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(usbWrite32Panels)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
