// Start to first idle: from the start of a process until the first zero-interval timer fires after its main
// window is shown, offscreen, on a program folder that is empty or already holds the current support files.
// Each run is a new process: this program started again in its child mode under the program's name.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

#include "ui/main/Q4726Form.h"

using namespace q4726;

namespace {

const char kChildOption[] = "--child";

// The child: the main window on the program folder of programPath, shown; the first zero-interval timer after
// that says so on standard output and ends the process.
int runChild(int argc, char** argv, const char* programPath) {
    QApplication app(argc, argv);
    const TProgramPaths paths = programPathsOf(QString::fromLocal8Bit(programPath));
    TForm4726 window(paths);
    window.show();
    QTimer::singleShot(0, [] {
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        // Not quit(): that closes the window first, which asks before it closes.
        QCoreApplication::exit(0);
    });
    return app.exec();
}

QString g_self;

void startToFirstIdle(benchmark::State& state, bool supportFilesPresent) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("NUV-QMH"));
    if (!dir.isValid() || !QFile::link(g_self, program)) {
        state.SkipWithError("no program folder");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto run = [&](double* seconds) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(g_self, {QString::fromLatin1(kChildOption), program});
        while (!child.canReadLine() && child.waitForReadyRead(30000)) {
        }
        const qint64 ns = timer.nsecsElapsed();
        const bool idle = child.readLine().trimmed() == "idle";
        child.waitForFinished(30000);
        if (seconds)
            *seconds = double(ns) / 1e9;
        return idle;
    };
    const auto emptyFolder = [&] {
        QDir folder(dir.path());
        for (const QFileInfo& entry :
             folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.fileName() == QLatin1String("NUV-QMH"))
                continue;
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    };
    // A first start leaves the current support files.
    if (supportFilesPresent && !run(nullptr)) {
        state.SkipWithError("the child did not start");
        return;
    }
    for (auto _ : state) {
        if (!supportFilesPresent) {
            state.PauseTiming();
            emptyFolder();
            state.ResumeTiming();
        }
        double seconds = 0;
        if (!run(&seconds)) {
            state.SkipWithError("the child did not reach its first idle");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartToFirstIdle_EmptyFolder(benchmark::State& state) {
    startToFirstIdle(state, false);
}
void BM_StartToFirstIdle_CurrentSupportFiles(benchmark::State& state) {
    startToFirstIdle(state, true);
}

BENCHMARK(BM_StartToFirstIdle_EmptyFolder)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstIdle_CurrentSupportFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], kChildOption) == 0)
        return runChild(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
