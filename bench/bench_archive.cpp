// Exporting and importing the archive of a project of three versions of 32 full four-loop panels, against
// Info-ZIP's zip -r and unzip on the same folder, measured in the same iterations. The time reported is
// ours; "ratio" is ours over theirs, "peak_MiB" the largest resident memory during our step alone.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchFixtures.h"
#include "model/files/NewFiles.h"
#include "platform/Archive.h"
#include "platform/Error.h"

using namespace q4726;
using namespace q4726::bench;

namespace {

// Each version holds 32 panel files and two index files, so the project has 3 x 34 = 102 files.
const char* const kVersions[] = {"01_00_00", "01_00_01", "01_01_00"};

// The kernel's high-water mark of resident memory, which clearPeak() starts over from the current size.
void clearPeak() {
    // If this file cannot be opened the mark is not reset, and the next peakMiB() covers the
    // process's whole life so far.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Takes the number from the VmHWM line, which the kernel gives in kB: 204800 kB comes back as 200.
// The result is -1 when the file or the line is missing; the benchmarks keep the maximum with a
// start of 0, so a -1 never reaches their counters.
double peakMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(path);
    return f.readAll();
}

// A short write counts as a failure just as a failed open does, so a truncated fixture file cannot
// go on to be measured.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw Error(path);
}

// 4 loops of 128 devices, each with 4 module and 5 detector channels (the second brand's protocol): a full
// panel file of the larger kind.
void fillChannels(RowStore& store) {
    addLoops(store);
    Dataset& loops = store.dataset("dsLoops");
    Dataset& devices = store.dataset("dsDevice");
    // Device rows carry no loop number and channel rows no device address, so they rely on the
    // current loop and on the device posted just before them. The nesting has to stay in this
    // order. Four loops give 512 devices and 4,608 channel rows.
    for (loops.first(); !loops.eof(); loops.next()) {
        for (int add = 1; add <= 128; ++add) {
            addRow(devices, {{"Add", QString::number(add)}, {"Type", "MULTI"}});
            for (int ch = 1; ch <= 4; ++ch)
                addRow(store.dataset("dsChannelMod"),
                       {{"Id", QString::number(ch)},
                        {"Desc", QStringLiteral("Canal %1.%2").arg(add).arg(ch)},
                        {"Zone", QString::number(add % 64 + 1)},
                        {"Control", "ENB"},
                        {"OpMode", "Normal"},
                        {"Mode1", "Normal"},
                        {"Mode2", "Normal"},
                        {"ActGroup1", "3"},
                        {"ActGroup2", "0"}});
            for (int ch = 1; ch <= 5; ++ch)
                addRow(store.dataset("dsChannelDet"),
                       {{"Id", QString::number(ch)},
                        {"Desc", QStringLiteral("Sensor %1.%2").arg(add).arg(ch)},
                        {"Zone", QString::number(add % 64 + 1)},
                        {"Control", "ENB"},
                        {"OpMode", "Normal"},
                        {"NightOpMode", "Normal"}});
        }
    }
    // writePanelFile drops the store right after this function returns, so the rows have to be
    // applied here to reach the file.
    store.applyUpdates();
}

// The project folder, built once: one full panel file made by the model, then written under each panel's
// own name and identity into every version, beside the version's Project.XML and Common.XML.
struct Project {
    // Owns everything on disk. The archives and the extracted copies also go under dir, but
    // outside folder, so packing the project never picks up an earlier result.
    QTemporaryDir dir;
    QString folder;
    qint64 bytes = 0;
    int files = 0;
    qint64 panelBytes = 0;

    Project() {
        folder = dir.filePath(QStringLiteral("Projects/Obra"));
        const QString seed = dir.filePath(QStringLiteral("seed.XML"));
        writePanelFile(seed, TPanelType::ptQZ_F2, fillChannels);
        const QByteArray panel = readAll(seed);
        // Measured on the seed, before the panel number is put into the descriptions, so each
        // written copy is slightly larger.
        panelBytes = panel.size();
        for (const char* version : kVersions) {
            const QString v = folder + QLatin1Char('/') + QLatin1String(version);
            QDir().mkpath(v);
            writeAll(v + QStringLiteral("/Project.XML"), NewProjectIndexXml(QStringLiteral("Obra"), version));
            writeAll(v + QStringLiteral("/Common.XML"), NewCommonXml(0));
            for (int id = 1; id <= 32; ++id) {
                QByteArray own = panel;
                // Makes the 32 panels of a version differ: in panel 7 "Canal 12.3" becomes "Canal
                // 7.12.3". The same panel number has the same bytes in all three versions.
                own.replace("Canal ", "Canal " + QByteArray::number(id) + ".");
                writeAll(v + QStringLiteral("/PANEL%1.XML").arg(id, 2, 10, QLatin1Char('0')), own);
            }
        }
        // Sizes are read back from disk, so the totals include the index files as well as the
        // panels.
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QFileInfo& file : QDir(f.filePath()).entryInfoList(QDir::Files)) {
                bytes += file.size();
                ++files;
            }
    }
};

// Built on the first call, which both benchmarks make ahead of their loops, so the building is not
// in any reported time.
Project& project() {
    static Project p;
    return p;
}

// Seconds a run of the tool took; it must succeed.
double timeTool(const QString& program, const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    QElapsedTimer t;
    // The clock starts before the process does, so the tool's start-up cost is part of its time.
    // The wait is limited to ten minutes, and a tool that cannot be started also ends in the
    // exception.
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
    return double(t.nsecsElapsed()) / 1e9;
}

void BM_ExportAgainstZip(benchmark::State& state) {
    Project& p = project();
    const QString ours = p.dir.filePath(QStringLiteral("Obra.QVA"));
    const QString theirs = p.dir.filePath(QStringLiteral("Obra.zip"));
    double oursTotal = 0;
    double theirsTotal = 0;
    double peak = 0;
    for (auto _ : state) {
        // zip updates an archive that already exists instead of starting anew, so the old one must
        // go for each iteration to do the full work. The last pair stays on disk for the size
        // counters below.
        QFile::remove(ours);
        QFile::remove(theirs);
        clearPeak();
        QElapsedTimer t;
        t.start();
        ArchiveFailure failure;
        if (!packFolder(p.folder, ours, {}, &failure)) {
            state.SkipWithError(qPrintable(failure.reason));
            break;
        }
        // The time is taken before peakMiB() so that reading the process status is not charged to
        // the export.
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        peak = std::max(peak, peakMiB());
        state.SetIterationTime(seconds);
        oursTotal += seconds;
        // Runs after the peak was read and in a process of its own, so zip adds nothing to our
        // memory figure. Under manual time it does not enter the reported time either.
        theirsTotal += timeTool(QStringLiteral("zip"),
                                {QStringLiteral("-r"), QStringLiteral("-q"), theirs, "."}, p.folder);
    }
    state.SetBytesProcessed(state.iterations() * p.bytes);
    state.counters["files"] = p.files;
    state.counters["panel_KiB"] = double(p.panelBytes) / 1024.0;
    state.counters["input_MiB"] = double(p.bytes) / (1024.0 * 1024.0);
    state.counters["archive_MiB"] = double(QFileInfo(ours).size()) / (1024.0 * 1024.0);
    state.counters["zip_archive_MiB"] = double(QFileInfo(theirs).size()) / (1024.0 * 1024.0);
    // The floor of 1 keeps the division defined when the first iteration was skipped.
    state.counters["zip_r_ms"] =
        theirsTotal * 1000.0 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_ExportAgainstZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

void BM_ImportAgainstUnzip(benchmark::State& state) {
    Project& p = project();
    const QString archive = p.dir.filePath(QStringLiteral("Import.QVA"));
    // The project's folder outlives a single run of this function, so the archive is packed once
    // and later repetitions reuse it.
    if (!QFileInfo::exists(archive) && !packFolder(p.folder, archive)) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    const QString ours = p.dir.filePath(QStringLiteral("Imported/Obra"));
    const QString theirs = p.dir.filePath(QStringLiteral("Unzipped/Obra"));
    double oursTotal = 0;
    double theirsTotal = 0;
    double peak = 0;
    for (auto _ : state) {
        // Both targets are cleared so that each side creates its files instead of overwriting.
        // Only unzip's folder is made beforehand; ours is left to extractArchive.
        QDir(ours).removeRecursively();
        QDir(theirs).removeRecursively();
        QDir().mkpath(theirs);
        clearPeak();
        QElapsedTimer t;
        t.start();
        ArchiveFailure failure;
        if (!extractArchive(archive, ours, {}, &failure)) {
            state.SkipWithError(qPrintable(failure.reason));
            break;
        }
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        peak = std::max(peak, peakMiB());
        state.SetIterationTime(seconds);
        oursTotal += seconds;
        // unzip reads the very archive that packFolder made, so both sides unpack the same
        // compressed data.
        theirsTotal +=
            timeTool(QStringLiteral("unzip"),
                     {QStringLiteral("-q"), QStringLiteral("-o"), archive, QStringLiteral("-d"), theirs},
                     p.dir.path());
    }
    // Counts the unpacked size of the project, so the throughput is in bytes restored, not in
    // archive bytes read.
    state.SetBytesProcessed(state.iterations() * p.bytes);
    state.counters["unzip_ms"] =
        theirsTotal * 1000.0 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_ImportAgainstUnzip)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
