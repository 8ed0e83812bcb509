/*
 * Packs project folders into zip archives and extracts archives again, using unzip, zipinfo, zip
 * and Python's zipfile as outside judges of the format. Tests of failures look at the fault
 * reported and at the files left behind, since a pack that fails must keep the old archive and a
 * failed extraction must remove what it began. Each test works in a new temporary folder. One test
 * needs a process that dies in the middle of a pack, so the program starts itself again with a
 * special first argument, which main handles before any test runs.
 */
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/Archive.h"
#include "platform/Files.h"
#include "support/TmpfsMount.h"

using namespace q4726;

// Lets the enum be stored in a QVariant, which the ArchiveFault columns of the test tables need.
// It has to stand outside any namespace.
Q_DECLARE_METATYPE(ArchiveFault)

namespace {

// The first argument that turns this program into the child; killedPackKeepsTheOldArchive passes
// it and main looks for it.
const char kPackUntilKilled[] = "--pack-until-killed";

// The child's part: packs folder into archive and is killed the moment the given file's turn comes.
int packUntilKilled(const QString& folder, const QString& archive, const QString& item) {
    // SIGKILL cannot be caught, so no destructor or clean-up runs and the disk keeps what a sudden
    // end of the program would leave.
    packFolder(folder, archive, [&item](const QString& now, int) {
        if (now == item)
            ::raise(SIGKILL);
    });
    // Reached only if the item never came up. The parent then sees a normal exit where it expects
    // a crash, and its test fails.
    return 0;
}

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = QDateTime()) {
    // Callers may name a file in folders that do not exist yet.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
    // The data must be on its way to the file before the date is set, since a later flush would
    // change the date again. setFileTime needs an open file, and reopening with Append, unlike
    // WriteOnly, does not empty it.
    f.close();
    if (modified.isValid()) {
        QVERIFY(f.open(QIODevice::Append));
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one and shows up in the
    // message of a failed comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry below folder, relative, folders ending in '/', sorted.
QStringList tree(const QString& folder) {
    QStringList names;
    // Hidden brings in the temporary files, whose names start with a dot, and System brings in
    // named pipes and dangling links. Links are listed but not followed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(folder).relativeFilePath(info.filePath());
        // isDir looks through a link, so a link to a folder must be ruled out to be listed as a
        // plain name.
        names << (info.isDir() && !info.isSymLink() ? rel + '/' : rel);
    }
    // The file system returns entries in no fixed order. The sort goes by character code, which
    // puts upper case before lower: "Project.XML" comes before "panel01.xml".
    names.sort();
    return names;
}

// A code of -1 means that the program did not start or did not end normally; out then holds the
// reason or whatever was printed.
struct Run {
    int code = -1;
    QByteArray out;
};

Run run(const QString& program, const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    // Error messages go into out as well, so a failed check can show them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    // A tool that is not installed becomes a readable message in the calling test's failure.
    if (!p.waitForStarted(10000))
        return {-1, program.toUtf8() + " could not be started: " + p.errorString().toUtf8()};
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// Writes an archive with Python's zipfile: each entry is "name" (a file holding its own name), "name=text",
// "name->target" (a symbolic link) or "name|fifo".
const char kCraft[] = R"(
import stat, sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for spec in sys.argv[2:]:
        if '->' in spec:
            name, target = spec.split('->', 1)
            info = zipfile.ZipInfo(name)
            info.create_system = 3
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
            z.writestr(info, target)
        elif spec.endswith('|fifo'):
            info = zipfile.ZipInfo(spec[:-5])
            info.create_system = 3
            info.external_attr = (stat.S_IFIFO | 0o644) << 16
            z.writestr(info, '')
        else:
            name, _, text = spec.partition('=')
            z.writestr(zipfile.ZipInfo(name), text or name)
)";

// Entry name, uncompressed size, stored date, name encoding and Unix mode of every entry, one line each,
// through Python's zipfile.
const char kList[] = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad:
        sys.exit('damaged entry ' + bad)
    for i in z.infolist():
        print(i.filename, i.file_size, '%04d-%02d-%02dT%02d:%02d:%02d' % i.date_time,
              'utf-8' if i.flag_bits & 0x800 else 'raw', oct(i.external_attr >> 16))
)";

} // namespace

// Each test builds its files below the temporary folder through path and reaches outside tools
// through run. Slots ending in _data hold the rows for the test of the same name.
class TestArchive : public QObject {
    Q_OBJECT

private slots:
    void init();

    void packedTreePassesUnzip();
    void packedNamesAndDates();
    void replacingLeavesNoOldEntries();
    void packRefusals_data();
    void packRefusals();
    void packOnAFullDiskKeepsTheOldArchive();
    void killedPackKeepsTheOldArchive();

    void zipMadeArchiveExtracts();
    void extractReplacesFilesWhateverTheirCase();
    void backslashSeparatorsExtract();
    void unsafeArchivesAreRefused_data();
    void unsafeArchivesAreRefused();
    void linkInsideTheTargetStopsExtraction();
    void damagedArchives_data();
    void damagedArchives();
    void extractOnAFullDiskLeavesNothing();

private:
    QString path(const QString& relative) const { return m_tmp->filePath(relative); }
    // A project folder of two versions, an empty one, a report sub-folder and a name beyond ASCII.
    void makeProject(const QString& folder);
    void craft(const QString& archive, const QStringList& entries);

    // A pointer, so that init can put a new folder in its place; the old one is deleted with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_tmp;
    // The seconds are even on purpose: zip dates count in steps of two seconds, so 05:06:08 can be
    // stored exactly.
    const QDateTime m_panelTime{QDate(2021, 3, 4), QTime(5, 6, 8)};
};

void TestArchive::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
}

// Other tests rely on these contents: the 5000 bytes and the date of PANEL01.XML, the five bytes
// of "notas", and 02_00_00 as a folder without files.
void TestArchive::makeProject(const QString& folder) {
    writeFile(folder + "/01_00_00/Project.XML", "<Project Name=\"Obra\"/>");
    writeFile(folder + "/01_00_00/PANEL01.XML", QByteArray(5000, 'p'), m_panelTime);
    writeFile(folder + "/01_00_00/Reports/PANEL01.HIS", "history");
    writeFile(folder + "/01_00_01/Project.XML", "<Project Name=\"Obra\" Version=\"2\"/>");
    writeFile(folder + "/01_00_01/Configuração.txt", "notas");
    QVERIFY(QDir().mkpath(folder + "/02_00_00"));
}

void TestArchive::craft(const QString& archive, const QStringList& entries) {
    // With -c, Python's sys.argv[1] is the archive and the entries follow. The script opens the
    // archive for writing, so a second call with the same path replaces it.
    const Run r = run("python3", QStringList{"-c", kCraft, archive} + entries);
    QVERIFY2(r.code == 0, r.out.constData());
}

void TestArchive::packedTreePassesUnzip() {
    const QString project = path("Projects/Obra");
    makeProject(project);
    // What a copy or a pack must leave out: a link, a named pipe, the rest of an unfinished write.
    QVERIFY(QFile::link(path("outside.txt"), project + "/01_00_00/link.XML"));
    writeFile(path("outside.txt"), "not part of the project");
    // Opening a pipe without a writer for reading blocks, so a pack that did not skip it could
    // hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(project + "/01_00_00/pipe").constData(), 0644), 0);
    writeFile(project + "/01_00_00/.PANEL01.XML.Ab12Cd34.q4726tmp", "half");

    QList<QPair<QString, int>> reports;
    const QString archive = path("Obra.QVA");
    ArchiveFailure failure;
    QVERIFY2(packFolder(
                 project, archive,
                 [&](const QString& item, int percent) { reports << qMakePair(item, percent); }, &failure),
             qPrintable(failure.reason));

    // Reads every entry and checks its CRC, independently of the code that wrote it.
    const Run test = run("unzip", {"-t", archive});
    QVERIFY2(test.code == 0, test.out.constData());
    const Run names = run("zipinfo", {"-1", archive});
    QCOMPARE(names.code, 0);
    // Sorted, each folder ahead of its contents: PANEL01.XML comes before Project.XML although
    // makeProject writes it later. The empty 02_00_00 has an entry of its own, otherwise
    // extraction would lose it.
    const QStringList expected{"01_00_00/",
                               "01_00_00/PANEL01.XML",
                               "01_00_00/Project.XML",
                               "01_00_00/Reports/",
                               "01_00_00/Reports/PANEL01.HIS",
                               "01_00_01/",
                               "01_00_01/Configuração.txt",
                               "01_00_01/Project.XML",
                               "02_00_00/"};
    QCOMPARE(QString::fromUtf8(names.out).split('\n', Qt::SkipEmptyParts), expected);
    const Run panel = run("unzip", {"-p", archive, "01_00_00/PANEL01.XML"});
    QCOMPARE(panel.out, QByteArray(5000, 'p'));

    // One report per file in the archive's order, the share growing, then the end.
    QStringList items;
    int last = 0;
    for (const auto& [item, percent] : reports) {
        items << item;
        QVERIFY(percent >= last);
        last = percent;
    }
    QStringList files = expected;
    // Folders are not reported, so the nine names shrink to the five files; the empty name added
    // below stands for the closing report.
    files.removeIf([](const QString& n) { return n.endsWith('/'); });
    QCOMPARE(items, files << QString());
    QCOMPARE(reports.last().second, 100);
    // A file is reported when its turn comes and not when it is done, so the first report still
    // stands at 0.
    QCOMPARE(reports.first().second, 0);
    // The only temporary file left is the one planted in the project: the pack removed or renamed
    // its own and did not touch that one.
    QCOMPARE(tree(path(".")).filter(".q4726tmp"),
             QStringList{"Projects/Obra/01_00_00/.PANEL01.XML.Ab12Cd34.q4726tmp"});
}

void TestArchive::packedNamesAndDates() {
    const QString project = path("Obra");
    makeProject(project);
    const QString archive = path("Obra.QVA");
    QVERIFY(packFolder(project, archive));
    const Run listed = run("python3", {"-c", kList, archive});
    QVERIFY2(listed.code == 0, listed.out.constData());
    const QStringList lines = QString::fromUtf8(listed.out).split('\n', Qt::SkipEmptyParts);
    // 0o100644 is a regular file with rw-r--r--, taken from the upper 16 bits of the entry's
    // attributes. "raw" means that the UTF-8 flag is not set, as the name is plain ASCII.
    QVERIFY2(lines.contains("01_00_00/PANEL01.XML 5000 2021-03-04T05:06:08 raw 0o100644"),
             qPrintable(lines.join('\n')));
    // A name beyond ASCII is marked as UTF-8 so that other readers get it right.
    QCOMPARE(lines.filter(QRegularExpression("^01_00_01/Configuração.txt 5 \\S+ utf-8 ")).size(), 1);
    // An empty folder is stored with size 0 and a folder's mode, 0o40755. The date is left open
    // because the folder is made during the test.
    QCOMPARE(lines.filter(QRegularExpression("^02_00_00/ 0 \\S+ raw 0o40755$")).size(), 1);
}

void TestArchive::replacingLeavesNoOldEntries() {
    const QString project = path("Obra");
    makeProject(project);
    const QString archive = path("Obra.QVA");
    QVERIFY(packFolder(project, archive));
    // With one version gone, a pack that added to the existing archive would still list 01_00_01;
    // only a fresh one does not.
    QVERIFY(QDir(project + "/01_00_01").removeRecursively());
    QVERIFY(packFolder(project, archive));
    const Run names = run("zipinfo", {"-1", archive});
    QVERIFY2(!names.out.contains("01_00_01"), names.out.constData());
    QVERIFY(names.out.contains("01_00_00/PANEL01.XML"));
    QCOMPARE(tree(path(".")).filter(".q4726tmp"), QStringList());
}

void TestArchive::packRefusals_data() {
    // Both paths are relative to the test's folder, which does not exist yet when the table is
    // filled.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<ArchiveFault>("fault");

    QTest::newRow("missing folder") << "Nada"
                                    << "Nada.QVA" << ArchiveFault::SourceMissing;
    QTest::newRow("a file as folder") << "Obra/01_00_00/Project.XML"
                                      << "x.QVA" << ArchiveFault::SourceMissing;
    QTest::newRow("empty folder") << "Vazia"
                                  << "Vazia.QVA" << ArchiveFault::SourceEmpty;
    QTest::newRow("missing target folder") << "Obra"
                                           << "no/such/Obra.QVA" << ArchiveFault::TargetMissing;
    // 02_00_00 is the empty folder from makeProject, so even a folder with nothing in it must not
    // give way to an archive.
    QTest::newRow("target is a folder") << "Obra"
                                        << "Obra/02_00_00" << ArchiveFault::ReplaceFailed;
}

void TestArchive::packRefusals() {
    QFETCH(QString, source);
    QFETCH(QString, archive);
    QFETCH(ArchiveFault, fault);
    makeProject(path("Obra"));
    QVERIFY(QDir().mkpath(path("Vazia")));
    // Taken after the set-up, so that the comparison at the end shows both a temporary file left
    // behind and a file that vanished.
    const QStringList before = tree(path("."));
    ArchiveFailure failure;
    QVERIFY(!packFolder(path(source), path(archive), {}, &failure));
    QCOMPARE(failure.fault, fault);
    QVERIFY(!failure.reason.isEmpty());
    QCOMPARE(tree(path(".")), before);
}

void TestArchive::packOnAFullDiskKeepsTheOldArchive() {
    // Only the archive goes onto the small disk. The project stays outside it, so its own files
    // use up none of the space.
    TmpfsMount disk(path("disk"));
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString project = path("Obra");
    writeFile(project + "/01_00_00/Project.XML", "<Project/>");
    const QString archive = disk.filePath("Obra.QVA");
    QVERIFY(packFolder(project, archive));
    const QByteArray old = readFile(archive);

    // Data that does not compress, far more than the disk holds.
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes in every run. The 200 KiB are filled as 51200 values of
    // four bytes.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(project + "/01_00_00/PANEL01.XML", noise);
    ArchiveFailure failure;
    QVERIFY2(!packFolder(project, archive, {}, &failure), "a pack onto a full disk was reported as done");
    QCOMPARE(failure.fault, ArchiveFault::WriteFailed);
    // The system's own message must reach the caller, so that the reason names the full disk and
    // not just a failed write.
    QVERIFY2(failure.reason.contains("No space left on device"), qPrintable(failure.reason));
    QCOMPARE(failure.path, archive);
    QCOMPARE(readFile(archive), old);
    // The half-written new archive has to go as well, or it would keep the disk full.
    QCOMPARE(tree(disk.path()), QStringList{"Obra.QVA"});
    const Run test = run("unzip", {"-t", archive});
    QVERIFY2(test.code == 0, test.out.constData());
}

void TestArchive::killedPackKeepsTheOldArchive() {
    const QString project = path("Obra");
    makeProject(project);
    const QString exports = path("export");
    // A folder apart from the project, so that its tree shows just the archive and what the killed
    // pack leaves.
    QVERIFY(QDir().mkpath(exports));
    const QString archive = exports + "/Obra.QVA";
    QVERIFY(packFolder(project, archive));
    const QByteArray old = readFile(archive);
    // Bytes that do not compress, packed before the kill comes.
    QByteArray noise(40000, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // PANEL02.XML sorts before 01_00_01/Project.XML, the item that triggers the kill, so its 40000
    // bytes are packed by then.
    writeFile(project + "/01_00_00/PANEL02.XML", noise);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this same program; main sees the first argument and calls packUntilKilled with the
    // other three.
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kPackUntilKilled), project, archive, "01_00_01/Project.XML"});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QVERIFY(child.waitForFinished(60000));
    // QProcess reports death by a signal as a crash. A normal exit would mean that the kill never
    // happened and that the checks below prove nothing.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QCOMPARE(readFile(archive), old);
    const Run test = run("unzip", {"-t", archive});
    QVERIFY2(test.code == 0, test.out.constData());
    // What the killed write leaves is one temporary file, part written, that the stale-file sweep knows.
    QStringList left = tree(exports);
    QVERIFY(left.removeOne("Obra.QVA"));
    QCOMPARE(left.size(), 1);
    QVERIFY2(isTemporaryFileName(left.first()), qPrintable(left.first()));
    // Noise does not shrink, so more than 40000 bytes show that the kill came while real data was
    // being written and not before.
    QVERIFY(QFileInfo(exports + '/' + left.first()).size() > 40000);
    // The sweep must take the leftover and spare the finished archive beside it.
    QVERIFY(removeStaleTemporaryFiles(exports));
    QCOMPARE(tree(exports), QStringList{"Obra.QVA"});
}

void TestArchive::zipMadeArchiveExtracts() {
    const QString project = path("made/Obra");
    makeProject(project);
    const QString archive = path("Obra.zip");
    // Run from inside the project with ".", so that entry names start at the version folders and
    // not at "Obra".
    const Run zipped = run("zip", {"-r", "-q", archive, "."}, project);
    QVERIFY2(zipped.code == 0, zipped.out.constData());

    const QString target = path("Projects/Obra");
    QStringList items;
    ArchiveFailure failure;
    QVERIFY2(extractArchive(
                 archive, target, [&](const QString& item, int) { items << item; }, &failure),
             qPrintable(failure.reason + " " + failure.entry));
    // Comparing the trees also covers the empty folder 02_00_00, which the loop over the files
    // skips.
    QCOMPARE(tree(target), tree(project));
    for (const QString& name : tree(project)) {
        if (name.endsWith('/'))
            continue;
        QCOMPARE(readFile(target + '/' + name), readFile(project + '/' + name));
        QVERIFY(items.contains(name));
    }
    // As in packing, a last report with an empty name marks the end.
    QCOMPARE(items.last(), QString());
    // Zip dates have a two-second grain.
    const qint64 drift = QFileInfo(target + "/01_00_00/PANEL01.XML").lastModified().secsTo(m_panelTime);
    // The drift can go either way, depending on how the time was rounded, so its absolute value
    // counts.
    QVERIFY2(qAbs(drift) <= 2, qPrintable(QString::number(drift)));
}

void TestArchive::extractReplacesFilesWhateverTheirCase() {
    const QString archive = path("Obra.QVA");
    craft(archive, {"01_00_00/PANEL01.XML=new panel", "01_00_00/Extra.XML=extra"});
    const QString target = path("Projects/Obra");
    // Differs from the archive's PANEL01.XML in case alone. On a case-sensitive file system a
    // plain write would leave both files side by side.
    writeFile(target + "/01_00_00/panel01.xml", "old panel");
    writeFile(target + "/01_00_00/Project.XML", "kept");
    // Narrower than the usual permissions of a new file, so that a replacement which did not copy
    // them would be noticed.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QVERIFY(QFile::setPermissions(target + "/01_00_00/panel01.xml", ownerOnly));
    QVERIFY(extractArchive(archive, target));
    // Four names and not five: the new content went into the existing file, which keeps its
    // spelling on the disk.
    QCOMPARE(tree(target), (QStringList{"01_00_00/", "01_00_00/Extra.XML", "01_00_00/Project.XML",
                                        "01_00_00/panel01.xml"}));
    QCOMPARE(readFile(target + "/01_00_00/panel01.xml"), QByteArray("new panel"));
    // The replaced file keeps its permissions (ReadUser mirrors ReadOwner for the owner running the test).
    QCOMPARE(QFile::permissions(target + "/01_00_00/panel01.xml") &
                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             ownerOnly);
    // Extraction adds and replaces; a file that the archive does not name stays as it was.
    QCOMPARE(readFile(target + "/01_00_00/Project.XML"), QByteArray("kept"));
}

void TestArchive::backslashSeparatorsExtract() {
    const QString archive = path("Obra.QVA");
    // Each doubled backslash is a single one in the entry name. There are no entries for folders,
    // so extraction has to create 01_00_00 and Reports from the file names, and the leading "./"
    // must not show in the result.
    craft(archive, {"01_00_00\\PANEL01.XML=panel", "01_00_00\\Reports\\PANEL01.HIS=his", "./top.txt=t"});
    const QString target = path("Projects/Obra");
    QVERIFY(extractArchive(archive, target));
    QCOMPARE(tree(target), (QStringList{"01_00_00/", "01_00_00/PANEL01.XML", "01_00_00/Reports/",
                                        "01_00_00/Reports/PANEL01.HIS", "top.txt"}));
    QCOMPARE(readFile(target + "/01_00_00/Reports/PANEL01.HIS"), QByteArray("his"));
}

void TestArchive::unsafeArchivesAreRefused_data() {
    QTest::addColumn<QString>("bad");
    QTest::addColumn<ArchiveFault>("fault");

    // "OUT" stands for the absolute path of a folder beside the target.
    QTest::newRow("parent") << "../escaped.txt" << ArchiveFault::UnsafeEntry;
    // Goes down one folder and up two, so it ends beside the target although it starts with a
    // harmless name.
    QTest::newRow("parent inside") << "01_00_00/../../escaped.txt" << ArchiveFault::UnsafeEntry;
    QTest::newRow("absolute") << "OUT/escaped.txt" << ArchiveFault::UnsafeEntry;
    QTest::newRow("backslash parent") << "..\\escaped.txt" << ArchiveFault::UnsafeEntry;
    QTest::newRow("backslash parent inside") << "01_00_00\\..\\..\\escaped.txt" << ArchiveFault::UnsafeEntry;
    // In the archive this starts with two backslashes, the form of a network path.
    QTest::newRow("backslash root") << "\\\\server\\share\\escaped.txt" << ArchiveFault::UnsafeEntry;
    QTest::newRow("drive") << "C:\\escaped.txt" << ArchiveFault::UnsafeEntry;
    // Holds no separator at all, so a check of the path's parts alone would take it for a plain
    // file name.
    QTest::newRow("drive relative") << "C:escaped.txt" << ArchiveFault::UnsafeEntry;
    QTest::newRow("link out") << "01_00_00/PANEL02.XML->../../outside/escaped.txt"
                              << ArchiveFault::SpecialEntry;
    QTest::newRow("link folder") << "01_00_01->OUT" << ArchiveFault::SpecialEntry;
    QTest::newRow("named pipe") << "01_00_00/pipe|fifo" << ArchiveFault::SpecialEntry;
}

void TestArchive::unsafeArchivesAreRefused() {
    QFETCH(QString, bad);
    QFETCH(ArchiveFault, fault);
    const QString outside = path("outside");
    QVERIFY(QDir().mkpath(outside));
    // QFETCH made a local copy, so the row itself is not changed.
    bad.replace("OUT", outside);
    const QString archive = path("evil.QVA");
    // A harmless entry first, and one through the link after: nothing at all may be written.
    craft(archive, {"01_00_00/Project.XML=ok", bad, "01_00_01/escaped.txt=through the link"});

    const QString target = path("Projects/Obra");
    ArchiveFailure failure;
    QVERIFY2(!extractArchive(archive, target, {}, &failure), "an unsafe archive was extracted");
    QCOMPARE(failure.fault, fault);
    // Cuts off the notation meant for craft: "01_00_01->OUT" leaves "01_00_01" and
    // "01_00_00/pipe|fifo" leaves "01_00_00/pipe". The rest must be the name as the archive has
    // it, backslashes included.
    QCOMPARE(failure.entry, bad.section("->", 0, 0).section("|", 0, 0));
    // Although the first entry is harmless, not even the target folder exists: all entries are
    // checked before anything is written.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(tree(outside), QStringList());
    QCOMPARE(tree(path(".")), QStringList({"evil.QVA", "outside/"}));
}

void TestArchive::linkInsideTheTargetStopsExtraction() {
    const QString outside = path("outside");
    QVERIFY(QDir().mkpath(outside));
    const QString target = path("Projects/Obra");
    QVERIFY(QDir().mkpath(target));
    // First case: a folder of the target is itself a link, and the entry's path leads through it.
    QVERIFY(QFile::link(outside, target + "/01_00_00"));
    writeFile(path("elsewhere.XML"), "not to be replaced");
    // Second case: the link stands where a file is to be replaced. Writing through it would change
    // elsewhere.XML.
    QVERIFY(QFile::link(path("elsewhere.XML"), target + "/Notes.XML"));
    const QString archive = path("Obra.QVA");

    craft(archive, {"01_00_00/PANEL01.XML=panel"});
    ArchiveFailure failure;
    QVERIFY(!extractArchive(archive, target, {}, &failure));
    QCOMPARE(failure.fault, ArchiveFault::TargetBlocked);
    // The path names the link that blocks the way, not the file that was to be written.
    QCOMPARE(failure.path, target + "/01_00_00");

    // Spelled differently from Notes.XML, so the link must also be found when the names match only
    // without regard to case.
    craft(archive, {"NOTES.xml=new"});
    QVERIFY(!extractArchive(archive, target, {}, &failure));
    QCOMPARE(failure.fault, ArchiveFault::TargetBlocked);
    QCOMPARE(tree(outside), QStringList());
    QCOMPARE(readFile(path("elsewhere.XML")), QByteArray("not to be replaced"));
    // The target was there before, so it stays.
    QVERIFY(QFileInfo(target).isDir());
}

void TestArchive::damagedArchives_data() {
    // The test turns each kind into a file; "missing" has no branch there, so the archive is
    // simply never made.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ArchiveFault>("fault");

    QTest::newRow("missing") << "missing" << ArchiveFault::OpenFailed;
    QTest::newRow("not a zip") << "text" << ArchiveFault::OpenFailed;
    QTest::newRow("cut short") << "truncated" << ArchiveFault::OpenFailed;
    QTest::newRow("a folder") << "folder" << ArchiveFault::OpenFailed;
    QTest::newRow("damaged data") << "crc" << ArchiveFault::EntryUnreadable;
    QTest::newRow("encrypted") << "encrypted" << ArchiveFault::EntryUnreadable;
}

void TestArchive::damagedArchives() {
    QFETCH(QString, kind);
    QFETCH(ArchiveFault, fault);
    const QString archive = path("Obra.QVA");
    const QByteArray panel(3000, 'A');
    if (kind == "text") {
        writeFile(archive, "<Project/>");
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(archive));
    } else if (kind == "truncated" || kind == "crc") {
        const QString source = path("src");
        writeFile(source + "/01_00_00/PANEL01.XML", panel);
        // Stored without compression, so that the panel's bytes are found as they are.
        const Run zipped = run("zip", {"-r", "-q", "-0", archive, "."}, source);
        QVERIFY2(zipped.code == 0, zipped.out.constData());
        QByteArray bytes = readFile(archive);
        if (kind == "crc") {
            const qsizetype at = bytes.indexOf(panel);
            // An entry's data follows its header, so a match at 0 would mean that the file is not
            // laid out as expected.
            QVERIFY(at > 0);
            // One changed byte of the same length leaves all sizes and names right, so the archive
            // opens and only the entry's CRC fails.
            bytes[at + 1000] = 'B';
        } else {
            // The record that ends a zip file takes 22 bytes when there is no comment, so 30 bytes
            // remove it and part of the directory before it. Without them the archive cannot be
            // opened at all.
            bytes.chop(30);
        }
        writeFile(archive, bytes);
    } else if (kind == "encrypted") {
        const QString source = path("src");
        writeFile(source + "/01_00_00/PANEL01.XML", panel);
        // Encryption covers the contents and not the list of names, so opening works and the fault
        // comes with the entry.
        const Run zipped = run("zip", {"-r", "-q", "-P", "segredo", archive, "."}, source);
        QVERIFY2(zipped.code == 0, zipped.out.constData());
    }

    const QString target = path("Projects/Obra");
    ArchiveFailure failure;
    QVERIFY(!extractArchive(archive, target, {}, &failure));
    QCOMPARE(failure.fault, fault);
    QVERIFY(!failure.reason.isEmpty());
    // Whatever was begun is gone again, since the project was not there before.
    QVERIFY(!QFileInfo::exists(target));
    // The parent folder may remain, but only if it is empty.
    QVERIFY(!QFileInfo::exists(path("Projects")) || tree(path("Projects")).isEmpty());
}

void TestArchive::extractOnAFullDiskLeavesNothing() {
    const QString source = path("src");
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(source + "/01_00_00/Project.XML", "<Project/>");
    writeFile(source + "/01_00_00/PANEL01.XML", noise);
    const QString archive = path("Obra.QVA");
    // Packed before the small disk is mounted and kept outside it, so the disk has to hold only
    // what is extracted.
    QVERIFY(packFolder(source, archive));

    TmpfsMount disk(path("disk"));
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString target = disk.filePath("Projects/Obra");
    ArchiveFailure failure;
    QVERIFY2(!extractArchive(archive, target, {}, &failure),
             "an extraction onto a full disk was reported as done");
    QCOMPARE(failure.fault, ArchiveFault::ExtractFailed);
    // PANEL01.XML sorts before Project.XML, so the large file comes first and is the one that does
    // not fit.
    QCOMPARE(failure.entry, QStringLiteral("01_00_00/PANEL01.XML"));
    QVERIFY2(failure.reason.contains("No space left on device"), qPrintable(failure.reason));
    // The target and all that was begun in it are gone; the parent folder made on the way to it
    // stays.
    QCOMPARE(tree(disk.path()), QStringList{"Projects/"});
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Tested before qExec, which would take the child's arguments for its own options. The five
    // are the program, the marker, the folder, the archive and the item.
    if (argc == 5 && qstrcmp(argv[1], kPackUntilKilled) == 0)
        return packUntilKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                               QString::fromLocal8Bit(argv[4]));
    TestArchive test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_archive.moc"
