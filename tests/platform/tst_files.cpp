/*
 * Exercises the platform file functions against real files in a temporary folder that is made anew
 * for each test and each data row. A test lays out files with writeFile, calls one function, then
 * compares the folder through entries and readFile, so it checks what is left on disk as well as
 * the returned value. Functions that can fail report through an optional FileFailure holding a
 * path and a reason. Slots ending in _data supply rows to the slot of the same name without that
 * ending. Disk-full and named-pipe cases rely on the helpers TmpfsMount and FifoWatchdog.
 */
#include <QtTest>
#include <sys/stat.h>

#include "platform/Files.h"
#include "support/FifoWatchdog.h"
#include "support/TmpfsMount.h"

using namespace q4726;

namespace {

// Creates or truncates the file. A failed check in here marks the running test as failed but
// returns from this helper alone, so the calling test carries on with its next line.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = QDateTime()) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
    // Bytes still buffered would otherwise be written at close, after the time was set, and move
    // the modification time on to now.
    QVERIFY(f.flush());
    if (modified.isValid())
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A file that cannot be opened gives the marker "<missing>" rather than an empty array, so a
// comparison can tell an absent file from an empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists hidden entries as well as pipes and dangling links, which QDir leaves out unless System is
// given, so leftovers show up. Sorting goes by character code: a leading dot comes first and
// capitals precede small letters, as in ".hidden", "Keep.txt", "panel01.xml". Expected lists in
// the tests have to follow that order.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// Qt Test runs the private slots as tests, apart from init and the _data slots, which it calls
// around them. Helpers therefore belong in the plain private section.
class TestFiles : public QObject {
    Q_OBJECT

private slots:
    void init();

    void lookupIgnoresCase_data();
    void lookupIgnoresCase();
    void wildcardIgnoresCase();

    void copyOverwritesAndKeepsModificationTimes();
    void copyNamesTheFileItCouldNotCopy();
    void copyKeepsNamesDifferingOnlyInCase();
    void copyOfAMissingFolderFails();

    void deleteTreeRemovesLinksWithoutFollowingThem();
    void deleteTreeRefuses_data();
    void deleteTreeRefuses();
    void deleteTreeOfALinkRemovesTheLinkOnly();
    void deleteFilesLeavesFolders();

    void renameByPrefix();
    void renameNeverOverwrites();
    void renameChangingLetterCaseOnly();

    void writeTextFileKeepsBytes();
    void writeThroughALinkReplacesTheFileItNames();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void nonRegularFilesAreRefused_data();
    void nonRegularFilesAreRefused();

    void temporaryFilesAreLeftOutAndRemoved_data();
    void temporaryFilesAreLeftOutAndRemoved();
    void unfinishedWriteLeavesOnlyATemporaryFile();

private:
    QString path(const QString& relative) const { return m_tmp->filePath(relative); }
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with the
    // content.
    std::unique_ptr<QTemporaryDir> m_tmp;
};

// Qt Test calls this before each test function and before each row of a data-driven one, so no row
// sees files left by another.
void TestFiles::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
}

// An empty "found" means that the lookup must come back empty.
void TestFiles::lookupIgnoresCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact upper") << "PANEL01.XML"
                                 << "PANEL01.XML";
    QTest::newRow("exact lower") << "panel01.xml"
                                 << "panel01.xml";
    // Both spellings match when case is ignored and neither matches exactly. 'P' (0x50) sorts
    // before 'p' (0x70), so PANEL01.XML is the fixed answer, whatever order the file system lists
    // the two in.
    QTest::newRow("neither: first in code-point order") << "Panel01.Xml"
                                                        << "PANEL01.XML";
    QTest::newRow("single match") << "COMMON.XML"
                                  << "Common.xml";
    QTest::newRow("folder") << "work"
                            << "Work";
    QTest::newRow("missing") << "PANEL02.XML"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    // As a path this would reach the existing Common.xml, but the lookup takes a single entry name
    // and must find nothing.
    QTest::newRow("not a plain name") << "Work/../Common.xml"
                                      << "";
}

void TestFiles::lookupIgnoresCase() {
    QFETCH(QString, name);
    QFETCH(QString, found);
    writeFile(path("PANEL01.XML"), "upper");
    writeFile(path("panel01.xml"), "lower");
    writeFile(path("Common.xml"), "common");
    QVERIFY(QDir(m_tmp->path()).mkdir("Work"));

    const QString result = findEntryIgnoringCase(m_tmp->path(), name);
    QCOMPARE(result.isEmpty() ? QString() : QFileInfo(result).fileName(), found);
    // Where the lookup finds nothing, pathIgnoringCase falls back to the folder joined with the
    // name as asked, for example PANEL02.XML, so a caller still has a path.
    QCOMPARE(pathIgnoringCase(m_tmp->path(), name),
             found.isEmpty() ? QDir(m_tmp->path()).filePath(name) : path(found));
}

void TestFiles::wildcardIgnoresCase() {
    for (const char* n :
         {"PANEL01.XML", "Panel02.Xml", "panel03.xml", "Panel1.xml", "Panel001.xml", "PANEL04.HIS"})
        writeFile(path(n), "x");
    // Each ? stands for exactly one character: Panel1.xml has one digit and Panel001.xml three, so
    // both drop out, and PANEL04.HIS fails on its ending. The order of the result is checked too.
    QCOMPARE(findFilesIgnoringCase(m_tmp->path(), QStringLiteral("Panel??.xml")),
             QStringList({"PANEL01.XML", "Panel02.Xml", "panel03.xml"}));
}

void TestFiles::copyOverwritesAndKeepsModificationTimes() {
    const QString src = path("Projects/P/01_00_00");
    const QString dst = path("Work");
    QVERIFY(QDir().mkpath(src + "/Sub"));
    QVERIFY(QDir().mkpath(dst));
    // The 789 milliseconds would be lost by a copy that kept whole seconds only.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6, 789));
    const QDateTime newer(QDate(2023, 6, 7), QTime(8, 9, 10));
    writeFile(src + "/Project.XML", "project", old);
    writeFile(src + "/PANEL01.XML", "new panel", newer);
    writeFile(src + "/.hidden", "hidden", old);
    // Only files directly in the source folder are copied, so neither Sub nor its content may turn
    // up in the target.
    writeFile(src + "/Sub/inner.xml", "not copied");
    // Differs from the source's PANEL01.XML in letter case alone. The copy must replace the
    // content and keep this spelling, not put a second file beside it.
    writeFile(dst + "/panel01.xml", "old panel");
    writeFile(dst + "/Keep.txt", "kept");

    FileFailure failure;
    QVERIFY2(CopyDirFiles(src, dst, &failure), qPrintable(failure.path + ": " + failure.reason));
    QCOMPARE(entries(dst), QStringList({".hidden", "Keep.txt", "Project.XML", "panel01.xml"}));
    QCOMPARE(readFile(dst + "/panel01.xml"), QByteArray("new panel"));
    QCOMPARE(readFile(dst + "/Keep.txt"), QByteArray("kept"));
    QCOMPARE(QFileInfo(dst + "/Project.XML").lastModified(), old);
    QCOMPARE(QFileInfo(dst + "/panel01.xml").lastModified(), newer);
    QCOMPARE(QFileInfo(dst + "/.hidden").lastModified(), old);

    // A missing target folder is created.
    QVERIFY(CopyDirFiles(src, path("Fresh/Work")));
    // With no earlier file to match, the copy takes over the source's spelling, PANEL01.XML.
    QCOMPARE(entries(path("Fresh/Work")), QStringList({".hidden", "PANEL01.XML", "Project.XML"}));
    QCOMPARE(QFileInfo(path("Fresh/Work/PANEL01.XML")).lastModified(), newer);
}

void TestFiles::copyNamesTheFileItCouldNotCopy() {
    const QString src = path("src");
    const QString dst = path("dst");
    QVERIFY(QDir().mkpath(src));
    QVERIFY(QDir().mkpath(dst + "/PANEL02.XML")); // a folder where the file should go
    writeFile(src + "/PANEL01.XML", "one");
    writeFile(src + "/PANEL02.XML", "two");
    // The failing name lies between two good ones, so a copy that stopped at the first failure
    // would miss one of them, whether it worked up or down the names.
    writeFile(src + "/PANEL03.XML", "three");

    FileFailure failure;
    QVERIFY(!CopyDirFiles(src, dst, &failure));
    // The source file and the blocking folder share this name, so the check holds whichever of the
    // two paths is reported.
    QCOMPARE(QFileInfo(failure.path).fileName(), QStringLiteral("PANEL02.XML"));
    QVERIFY(!failure.reason.isEmpty());
    // The others are still copied.
    QCOMPARE(readFile(dst + "/PANEL01.XML"), QByteArray("one"));
    QCOMPARE(readFile(dst + "/PANEL03.XML"), QByteArray("three"));
    QVERIFY(QFileInfo(dst + "/PANEL02.XML").isDir());
}

void TestFiles::copyKeepsNamesDifferingOnlyInCase() {
    const QString src = path("src");
    const QString dst = path("dst");
    QVERIFY(QDir().mkpath(src));
    writeFile(src + "/Dup.txt", "first");
    writeFile(src + "/dup.txt", "second");
    QVERIFY(CopyDirFiles(src, dst));
    QCOMPARE(readFile(dst + "/Dup.txt"), QByteArray("first"));
    QCOMPARE(readFile(dst + "/dup.txt"), QByteArray("second"));
}

void TestFiles::copyOfAMissingFolderFails() {
    FileFailure failure;
    QVERIFY(!CopyDirFiles(path("missing"), path("dst"), &failure));
    QVERIFY(failure.path.endsWith(QStringLiteral("missing")));
    // An empty source fails as well instead of standing for the current folder.
    QVERIFY(!CopyDirFiles(QString(), path("dst")));
}

// Covers a link to a folder, a link to a file and a link to nothing, all inside the tree to
// delete. The links must go while whatever they point to stays.
void TestFiles::deleteTreeRemovesLinksWithoutFollowingThem() {
    const QString root = path("Projects");
    const QString outside = path("Outside");
    QVERIFY(QDir().mkpath(root + "/P/01_00_00/deep"));
    QVERIFY(QDir().mkpath(outside));
    writeFile(outside + "/precious.xml", "precious");
    writeFile(root + "/P/01_00_00/PANEL01.XML", "x");
    writeFile(root + "/P/01_00_00/deep/.hidden", "x");
    QVERIFY(QFile::link(outside, root + "/P/01_00_00/linkToFolder"));
    QVERIFY(QFile::link(outside + "/precious.xml", root + "/P/linkToFile"));
    // QFileInfo::exists follows links and says false for this one. A deletion that went by it
    // would skip the entry and then fail to remove a folder that is not empty.
    QVERIFY(QFile::link(path("nowhere"), root + "/P/dangling"));
    writeFile(root + "/Other.txt", "sibling");

    FileFailure failure;
    // The second argument is the boundary: the folder to delete has to lie below it.
    QVERIFY2(DeleteDirTree(root + "/P", root, &failure), qPrintable(failure.path + ": " + failure.reason));
    QVERIFY(!QFileInfo::exists(root + "/P"));
    QCOMPARE(entries(root), QStringList({"Other.txt"}));
    QCOMPARE(readFile(outside + "/precious.xml"), QByteArray("precious"));

    // Gone already: nothing left to do.
    QVERIFY(DeleteDirTree(root + "/P", root));
}

// Paths are relative to the temporary folder. An empty one is handed on as an empty string.
void TestFiles::deleteTreeRefuses_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("root");
    QTest::newRow("empty path") << ""
                                << "Projects";
    QTest::newRow("empty root") << "Projects/P"
                                << "";
    QTest::newRow("the root itself") << "Projects"
                                     << "Projects";
    QTest::newRow("the root with a trailing separator") << "Projects/"
                                                        << "Projects";
    // Resolves to the temporary folder itself, the parent of the root.
    QTest::newRow("above the root") << "Projects/.."
                                    << "Projects";
    // Starts with "Projects/P" as text but resolves to Outside, so the path has to be resolved
    // before it is compared with the root.
    QTest::newRow("out through ..") << "Projects/P/../../Outside"
                                    << "Projects";
    // "Projects2/P" starts with "Projects" as text. The comparison must end at a separator, or
    // this sibling would count as lying inside the root.
    QTest::newRow("a sibling sharing the prefix") << "Projects2/P"
                                                  << "Projects";
    // linkOut points to Outside, so the folder really meant is Outside/inner, although neither the
    // text nor any ".." gives that away.
    QTest::newRow("through a linked folder") << "Projects/linkOut/inner"
                                             << "Projects";
    QTest::newRow("a file, not a folder") << "Projects/P/file.txt"
                                          << "Projects";
}

void TestFiles::deleteTreeRefuses() {
    QFETCH(QString, folder);
    QFETCH(QString, root);
    for (const char* d : {"Projects/P", "Projects2/P", "Outside/inner"})
        QVERIFY(QDir().mkpath(path(d)));
    writeFile(path("Outside/inner/precious.xml"), "precious");
    writeFile(path("Projects/P/file.txt"), "file");
    QVERIFY(QFile::link(path("Outside"), path("Projects/linkOut")));

    // A snapshot of what lies outside the root, here "precious.xml" joined with "P", to be
    // compared after the refusal.
    const QString before = entries(path("Outside/inner")).join(',') + entries(path("Projects2")).join(',');
    FileFailure failure;
    // path("") would name the temporary folder itself, so the empty cases bypass path().
    QVERIFY(!DeleteDirTree(folder.isEmpty() ? QString() : path(folder),
                           root.isEmpty() ? QString() : path(root), &failure));
    QVERIFY(!failure.reason.isEmpty());
    QCOMPARE(entries(path("Outside/inner")).join(',') + entries(path("Projects2")).join(','), before);
    QVERIFY(QFileInfo::exists(path("Projects/P/file.txt")));
}

// A link as the last part of the path is itself the thing to delete, unlike one in the middle of
// the path, which leads out of the root and is refused.
void TestFiles::deleteTreeOfALinkRemovesTheLinkOnly() {
    QVERIFY(QDir().mkpath(path("Projects")));
    QVERIFY(QDir().mkpath(path("Outside")));
    writeFile(path("Outside/precious.xml"), "precious");
    QVERIFY(QFile::link(path("Outside"), path("Projects/P")));
    QVERIFY(DeleteDirTree(path("Projects/P"), path("Projects")));
    QVERIFY(!QFileInfo(path("Projects/P")).isSymLink());
    QCOMPARE(readFile(path("Outside/precious.xml")), QByteArray("precious"));
}

// Files go, including hidden ones and links to files. Folders and links to folders stay, and
// nothing behind a link is touched.
void TestFiles::deleteFilesLeavesFolders() {
    const QString work = path("Work");
    QVERIFY(QDir().mkpath(work + "/Sub"));
    QVERIFY(QDir().mkpath(path("Outside")));
    writeFile(work + "/PANEL01.XML", "x");
    writeFile(work + "/.hidden", "x");
    writeFile(work + "/Sub/inner.xml", "inner");
    writeFile(path("Outside/precious.xml"), "precious");
    QVERIFY(QFile::link(path("Outside/precious.xml"), work + "/linkToFile"));
    QVERIFY(QFile::link(path("Outside"), work + "/linkToFolder"));

    QVERIFY(DeleteDirFiles(work));
    QCOMPARE(entries(work), QStringList({"Sub", "linkToFolder"}));
    QCOMPARE(readFile(work + "/Sub/inner.xml"), QByteArray("inner"));
    QCOMPARE(readFile(path("Outside/precious.xml")), QByteArray("precious"));

    QVERIFY(!DeleteDirFiles(QString()));
    // A path that names a file is refused, and so is an empty one.
    QVERIFY(!DeleteDirFiles(work + "/Sub/inner.xml"));
}

// The prefix has to match the whole name up to the dot, ignoring case: PANEL011.XML and
// XPANEL01.XML stay, as does the folder PANEL01.DIR. What follows the prefix keeps its letters, so
// panel01.cur becomes PANEL05.cur. The content of each file is its first name, which shows
// afterwards where it came from.
void TestFiles::renameByPrefix() {
    for (const char* n :
         {"PANEL01.XML", "PANEL01.HIS", "panel01.cur", "PANEL011.XML", "XPANEL01.XML", "PANEL02.XML"})
        writeFile(path(n), n);
    QVERIFY(QDir(m_tmp->path()).mkdir("PANEL01.DIR"));

    FileFailure failure;
    QVERIFY2(RenameFilesByPrefix(m_tmp->path(), "PANEL01", "PANEL05", &failure), qPrintable(failure.reason));
    QCOMPARE(entries(m_tmp->path()), QStringList({"PANEL01.DIR", "PANEL011.XML", "PANEL02.XML", "PANEL05.HIS",
                                                  "PANEL05.XML", "PANEL05.cur", "XPANEL01.XML"}));
    QCOMPARE(readFile(path("PANEL05.cur")), QByteArray("panel01.cur"));
}

// PANEL01.HIS would become PANEL05.HIS, which clashes with panel05.his once case is ignored.
// PANEL01.XML has no clash of its own and must still keep its name, so all targets have to be
// checked before the first rename.
void TestFiles::renameNeverOverwrites() {
    writeFile(path("PANEL01.XML"), "one");
    writeFile(path("PANEL01.HIS"), "one history");
    writeFile(path("panel05.his"), "stale history");

    FileFailure failure;
    QVERIFY(!RenameFilesByPrefix(m_tmp->path(), "PANEL01", "PANEL05", &failure));
    // The failure names the file in the way, in its own spelling, not the file to be renamed.
    QCOMPARE(QFileInfo(failure.path).fileName(), QStringLiteral("panel05.his"));
    // Nothing was renamed, nothing was lost.
    QCOMPARE(entries(m_tmp->path()), QStringList({"PANEL01.HIS", "PANEL01.XML", "panel05.his"}));
    QCOMPARE(readFile(path("panel05.his")), QByteArray("stale history"));
}

// Looking for the new name without regard to case finds the very file being renamed, which must
// not count as a clash. The ending keeps its small letters.
void TestFiles::renameChangingLetterCaseOnly() {
    writeFile(path("panel01.xml"), "one");
    QVERIFY(RenameFilesByPrefix(m_tmp->path(), "PANEL01", "PANEL01"));
    QCOMPARE(entries(m_tmp->path()), QStringList({"PANEL01.xml"}));
}

void TestFiles::writeTextFileKeepsBytes() {
    // The lone byte 0xE9 is not valid UTF-8 and \r\n is a Windows line end, so any text conversion
    // on the way to disk would change the bytes.
    const QByteArray bytes("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<A t=\"\xE9\"/>");
    writeFile(path("PANEL01.XML"), "a much longer old content that must not survive");
    QVERIFY(WriteTextFile(path("PANEL01.XML"), bytes));
    QCOMPARE(readFile(path("PANEL01.XML")), bytes);
    // Empty data still has to create a file, of size 0.
    QVERIFY(WriteTextFile(path("empty.txt"), QByteArray()));
    QCOMPARE(QFileInfo(path("empty.txt")).size(), 0);

    FileFailure failure;
    // The parent folder is not created on the way, and the reason is the system's own message.
    QVERIFY(!WriteTextFile(path("missing/PANEL01.XML"), bytes, &failure));
    QCOMPARE(failure.reason, QStringLiteral("No such file or directory"));

    // A new file gets the usual permissions, not those of a private temporary file.
    const mode_t previous = ::umask(022);
    // The result is checked only after the mask is restored: a failed check returns at once and
    // would leave the process-wide umask changed for the tests that follow.
    const bool written = WriteTextFile(path("new.xml"), bytes);
    ::umask(previous);
    QVERIFY(written);
    // 0666 without the bits of 022 is 0644. Qt reports the owner's rights a second time as those
    // of the current user, hence the User flags.
    QCOMPARE(QFileInfo(path("new.xml")).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Nothing is left beside the files written.
    QCOMPARE(entries(m_tmp->path()), QStringList({"PANEL01.XML", "empty.txt", "new.xml"}));
}

void TestFiles::writeThroughALinkReplacesTheFileItNames() {
    QVERIFY(QDir().mkpath(path("real")));
    writeFile(path("real/PANEL01.XML"), "old");
    QVERIFY(QFile::link(path("real/PANEL01.XML"), path("link.xml")));
    QVERIFY(WriteTextFile(path("link.xml"), "new"));
    // Renaming a finished file onto the link's own path would turn the link into a plain file and
    // leave the real one old.
    QVERIFY(QFileInfo(path("link.xml")).isSymLink());
    QCOMPARE(readFile(path("real/PANEL01.XML")), QByteArray("new"));
    QCOMPARE(entries(path("real")), QStringList({"PANEL01.XML"}));
}

void TestFiles::fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QByteArray>("old"); // null: there is no old file
    QTest::addColumn<QByteArray>("fresh");
    const QByteArray large(20000, 'x');
    QTest::newRow("write over a file") << false << QByteArray("<Panel old/>") << large;
    // A single byte fits in a write buffer, so the lack of space may come to light only when that
    // buffer is flushed.
    QTest::newRow("write one byte over a file") << false << QByteArray("<Panel old/>") << QByteArray("y");
    QTest::newRow("write a new file") << false << QByteArray() << large;
    QTest::newRow("copy over a file") << true << QByteArray("<Panel old/>") << large;
    QTest::newRow("copy a new file") << true << QByteArray() << QByteArray("z");
}

// Each row runs the same operation twice, first on a full volume, where it must fail and change
// nothing, then with room again. The source lies outside the small volume, so only the target is
// short of space.
void TestFiles::fullDiskKeepsTheOldFile() {
    QFETCH(bool, copy);
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, fresh);
    TmpfsMount disk(path("disk"));
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString target = disk.filePath("PANEL01.XML");
    const QDateTime oldTime(QDate(2010, 1, 2), QTime(3, 4, 5));
    if (!old.isNull())
        writeFile(target, old, oldTime);
    const QString source = path("source.xml");
    const QDateTime sourceTime(QDate(2021, 5, 6), QTime(7, 8, 9));
    writeFile(source, fresh, sourceTime);
    QVERIFY2(disk.fill(), qPrintable(disk.error()));
    // Taken after filling, so whatever fill() leaves in the folder is part of the comparison and
    // only a leftover of the failed write can make a difference.
    const QStringList before = entries(disk.path());

    const auto run = [&](FileFailure* failure) {
        return copy ? copyFileReplacing(source, target, failure) : WriteTextFile(target, fresh, failure);
    };
    FileFailure failure;
    QVERIFY2(!run(&failure), "a write on a full disk was reported as done");
    QCOMPARE(failure.reason, QStringLiteral("No space left on device"));
    // The path reported is the target the caller asked for, not that of a temporary file.
    QCOMPARE(failure.path, QDir::toNativeSeparators(target));
    QCOMPARE(readFile(target), old.isNull() ? QByteArray("<missing>") : old);
    // The old file must be untouched, not written again with the same bytes, and its time from
    // 2010 would show the difference.
    if (!old.isNull())
        QCOMPARE(QFileInfo(target).lastModified(), oldTime);
    QCOMPARE(entries(disk.path()), before);

    // Once there is room again the same write goes through.
    QVERIFY2(disk.release(), qPrintable(disk.error()));
    QVERIFY2(run(&failure), qPrintable(failure.reason));
    QCOMPARE(readFile(target), fresh);
    // A copy carries over the source's time, while a plain write has none to carry over.
    if (copy)
        QCOMPARE(QFileInfo(target).lastModified(), sourceTime);
    QCOMPARE(entries(disk.path()), QStringList({"PANEL01.XML"}));
}

void TestFiles::nonRegularFilesAreRefused_data() {
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("pipe"); // "source" or "target": which one is a named pipe
    QTest::newRow("copy from a pipe") << true << "source";
    QTest::newRow("copy onto a pipe") << true << "target";
    QTest::newRow("write onto a pipe") << false << "target";
    // An empty "pipe" makes the target a folder instead.
    QTest::newRow("write onto a folder") << false << "";
}

// Opening a named pipe waits until some process opens the other end, so the functions have to look
// at the type of the file before they open it. For the same reason the test never reads a pipe
// itself.
void TestFiles::nonRegularFilesAreRefused() {
    QFETCH(bool, copy);
    QFETCH(QString, pipe);
    const QString source = path("source.xml");
    const QString target = path("target.xml");
    if (pipe == QLatin1String("source")) {
        QVERIFY(makeFifo(source));
        writeFile(target, "old");
    } else {
        writeFile(source, "new");
        QVERIFY(pipe.isEmpty() ? QDir().mkdir(target) : makeFifo(target));
    }
    const QString refused = pipe == QLatin1String("source") ? source : target;
    FileFailure failure;
    bool ok = true;
    {
        // Lives in its own block so that it covers just the call and is gone before the remaining
        // checks touch the files.
        FifoWatchdog watchdog(refused);
        ok = copy ? copyFileReplacing(source, target, &failure) : WriteTextFile(target, "new", &failure);
        QVERIFY2(!watchdog.fired(), "the write waited on a named pipe");
    }
    QVERIFY(!ok);
    QCOMPARE(failure.path, QDir::toNativeSeparators(refused));
    QCOMPARE(failure.reason, QStringLiteral("not a regular file"));
    QVERIFY(!isRegularFile(refused));
    // The refused entry is still what it was, and nothing is left beside it.
    if (pipe == QLatin1String("source"))
        QCOMPARE(readFile(target), QByteArray("old"));
    else
        QVERIFY(pipe.isEmpty() ? QFileInfo(target).isDir() : !QFileInfo(target).isFile());
    QCOMPARE(entries(m_tmp->path()), QStringList({"source.xml", "target.xml"}));
}

// A temporary name starts with a dot, ends in ".q4726tmp" in any letter case and has something in
// between. Lacking one of these, it is an ordinary file that must be copied and kept.
void TestFiles::temporaryFilesAreLeftOutAndRemoved_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporary");
    QTest::newRow("a write's") << ".PANEL01.XML.Ab3dE6gh.q4726tmp" << true;
    QTest::newRow("other letter case") << ".Project.XML.x.Q4726TMP" << true;
    QTest::newRow("no leading dot") << "PANEL01.XML.q4726tmp" << false;
    QTest::newRow("the ending alone") << ".q4726tmp" << false;
    QTest::newRow("hidden file") << ".hidden" << false;
    QTest::newRow("other ending") << ".PANEL01.XML.tmp" << false;
}

void TestFiles::temporaryFilesAreLeftOutAndRemoved() {
    QFETCH(QString, name);
    QFETCH(bool, temporary);
    QCOMPARE(isTemporaryFileName(name), temporary);
    const QString src = path("Work");
    QVERIFY(QDir().mkpath(src + "/Sub"));
    writeFile(src + "/PANEL01.XML", "panel");
    writeFile(src + "/" + name, "cut");
    QStringList kept = temporary ? QStringList({"PANEL01.XML"}) : QStringList({name, "PANEL01.XML"});
    // The place of the extra name varies: ".hidden" sorts before PANEL01.XML,
    // "PANEL01.XML.q4726tmp" after it.
    kept.sort();

    QVERIFY(CopyDirFiles(src, path("Copy")));
    QCOMPARE(entries(path("Copy")), kept);

    FileFailure failure;
    QVERIFY2(removeStaleTemporaryFiles(src, &failure), qPrintable(failure.reason));
    // Sub was not copied but stays in the source. 'S' sorts after both '.' and 'P', so appending
    // it keeps the list in order.
    QCOMPARE(entries(src), QStringList(kept) << "Sub");
    QCOMPARE(readFile(src + "/PANEL01.XML"), QByteArray("panel"));
}

// Stops a ReplacingFile between write and commit, as a crash would, and checks that the target
// still has its old content, with the new bytes in a temporary file beside it.
void TestFiles::unfinishedWriteLeavesOnlyATemporaryFile() {
    writeFile(path("PANEL01.XML"), "old");
    ReplacingFile file(path("PANEL01.XML"));
    QVERIFY(file.open());
    QVERIFY(file.write("new, never committed"));
    const QStringList names = entries(m_tmp->path());
    QCOMPARE(names.size(), 2);
    // Of the two entries, the one that is not the target must be the temporary file.
    const QString temporary = names.at(0) == QLatin1String("PANEL01.XML") ? names.at(1) : names.at(0);
    QVERIFY2(isTemporaryFileName(temporary), qPrintable(temporary));
    QCOMPARE(readFile(path("PANEL01.XML")), QByteArray("old"));

    // A copy meanwhile leaves it out; the stale-file removal takes it and the write can no longer land.
    QTemporaryDir copy;
    QVERIFY(CopyDirFiles(m_tmp->path(), copy.path()));
    QCOMPARE(entries(copy.path()), QStringList({"PANEL01.XML"}));
    QVERIFY(removeStaleTemporaryFiles(m_tmp->path()));
    QCOMPARE(entries(m_tmp->path()), QStringList({"PANEL01.XML"}));
    FileFailure failure;
    // With the temporary file gone there is nothing to put in place of the target, so commit must
    // report failure and leave the old content.
    QVERIFY(!file.commit(&failure));
    QCOMPARE(readFile(path("PANEL01.XML")), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
