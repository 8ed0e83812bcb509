// A 1 MB download from tftpd-hpa on loopback, through the program's transfer (libcurl on a worker
// thread, progress by queued signals) and, beside it, through the curl command line.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "platform/TftpTransfer.h"
#include "support/TftpServer.h"

using namespace q4726;

namespace {

// main fills the served file with exactly this many bytes and arrivedWhole() compares against the
// same constant, so one change here keeps both ends in step.
constexpr qsizetype FileSize = 1024 * 1024;
const QString RemotePath = QStringLiteral("/wlfs2/cu_temp/History.xml");

// Both pointers are borrowed from locals of main, which sets them before any benchmark runs. The
// benchmark functions take nothing but a State, so the port and the folder reach them this way.
test::TftpServer* server = nullptr;
QTemporaryDir* localFolder = nullptr;

QString localFile() {
    return localFolder->filePath(QStringLiteral("History.xml"));
}

// A missing file has size 0 and so counts as not arrived; only the length is compared, not the
// content.
bool arrivedWhole() {
    return QFile(localFile()).size() == FileSize;
}

void BM_TftpDownload1MB_TftpTransfer(benchmark::State& state) {
    TftpTransfer transfer;
    transfer.setPort(server->port());
    QString failure;
    QEventLoop loop;
    QObject::connect(&transfer, &TftpTransfer::finished, &loop, &QEventLoop::quit);
    // The message is stored before the loop is left, so after exec() returns an empty string means
    // success.
    QObject::connect(&transfer, &TftpTransfer::failed, &loop, [&](TftpTransfer::Direction, const QString& m) {
        failure = m;
        loop.quit();
    });
    for (auto _ : state) {
        // The outcome is a queued signal, handled only once exec() runs. A quit() before exec()
        // would be lost and leave the loop waiting.
        transfer.download(RemotePath, localFile());
        loop.exec();
        if (!failure.isEmpty() || !arrivedWhole()) {
            state.SkipWithError(failure.isEmpty() ? "short file" : qPrintable(failure));
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void BM_TftpDownload1MB_CurlCommandLine(benchmark::State& state) {
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    // RemotePath keeps its leading slash, so the URL has two after the port. curl drops the first
    // as a separator and asks the server for the absolute path.
    const QStringList args{QStringLiteral("--silent"),
                           QStringLiteral("--show-error"),
                           QStringLiteral("--tftp-no-options"),
                           QStringLiteral("--output"),
                           localFile(),
                           QStringLiteral("tftp://127.0.0.1:%1/%2").arg(server->port()).arg(RemotePath)};
    for (auto _ : state) {
        QProcess process;
        process.start(curl, args);
        // waitForFinished() is also false when curl could not be started, and the exit code means
        // something only after the process has ended, so it is tested second.
        if (!process.waitForFinished(30000) || process.exitCode() != 0 || !arrivedWhole()) {
            state.SkipWithError(qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

// Wall time is what counts in both benchmarks: the transfer runs on a worker thread or in a child
// process, where this thread's CPU time would miss it.
BENCHMARK(BM_TftpDownload1MB_TftpTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TftpDownload1MB_CurlCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::TftpServer tftpd;
    QTemporaryDir folder;
    if (!tftpd.start()) {
        std::fprintf(stderr, "tftpd-hpa: %s\n", qPrintable(tftpd.errorString()));
        return 1;
    }
    QByteArray data(FileSize, Qt::Uninitialized);
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    if (!folder.isValid() || !tftpd.writeFile(RemotePath, data)) {
        std::fprintf(stderr, "cannot prepare the served file\n");
        return 1;
    }
    // The server and the folder are declared in main so that they outlive the benchmark run that
    // uses these pointers.
    server = &tftpd;
    localFolder = &folder;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
