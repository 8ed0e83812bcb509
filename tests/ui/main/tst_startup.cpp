/*
 * Starts the main window in a folder of its own and checks what the start leaves behind: data
 * folders, support files, the edition taken from the program's name, the help file's language, and
 * the reports or the other data folder used when the program folder cannot be written. Where a
 * test needs files in place, makeFolder() comes first, then the files, then start(). The two tests
 * on a mounted disk also replace the fixture's folder and program path before start(). Results are
 * read from the disk, the main controller, the program values, the fake prompter and the trail of
 * recorded calls.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QtTest>

#include "MainWindowFixture.h"
#include "model/files/SupportFiles.h"
#include "platform/Files.h"
#include "support/TmpfsMount.h"
#include "ui/main/CommandCodes.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// The support files' date is kept in steps of two seconds.
qint64 step(const QDateTime& time) {
    // Whole division puts seconds 100 and 101 in step 50 and second 102 in step 51, so dates are
    // compared by step and not by exact second.
    return time.toSecsSinceEpoch() / 2;
}

// An unreadable file gives empty bytes, which differ from any support file's text that is not
// empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives false when the file cannot be opened, is written only in part or refuses the date.
bool writeWithDate(const QString& path, const QByteArray& bytes, const QDateTime& date) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // Buffered bytes written after the date was set would give the file the current time again, so
    // they go out first.
    file.flush();
    return file.setFileTime(date, QFileDevice::FileModificationTime);
}

// The key's first receiver, as the window system would choose it.
QWidget* keyTarget(QWidget* window) {
    // With no focused widget Qt gives null, and the key goes to the window itself.
    return QApplication::focusWidget() ? QApplication::focusWidget() : window;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves the standard locations to folders meant for tests. It must be on before any
    // test runs, because the per-user data folder is deleted with everything in it further down.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void firstStartWritesFoldersAndSupportFiles_data();
    void firstStartWritesFoldersAndSupportFiles();
    void editionByProgramName_data();
    void editionByProgramName();
    void helpFileAndLanguagePrefix_data();
    void helpFileAndLanguagePrefix();
    void supportFilesOnAFullDiskAreReported();
    void readOnlyProgramFolderKeepsDataPerUser();
};

void TestStartup::firstStartWritesFoldersAndSupportFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The age is subtracted from the program's date: -60 makes a file one minute newer than the
    // program, 3600 one hour older.
    QTest::addColumn<int>("ageSeconds"); // the file's date relative to the program's
    QTest::addColumn<bool>("rewritten");

    QTest::newRow("empty folder") << QString() << QByteArray() << 0 << true;
    QTest::newRow("a newer whole file stays")
        << "OutputGroup.xml" << QByteArray("<?xml version=\"1.0\"?>\r\n<Own/>") << -60 << false;
    QTest::newRow("a file as old as the program stays")
        << "DBToOutputXML.xtr" << QByteArray("<?xml version=\"1.0\"?><Mine/>") << 0 << false;
    QTest::newRow("an older file is rewritten")
        << "DBToPanelXML.xtr" << QByteArray("<?xml version=\"1.0\"?><Old/>") << 3600 << true;
    // Newer than the program, but it ends in the middle of a tag: the date alone must not save it.
    QTest::newRow("a cut-off newer file is rewritten")
        << "PanelXMLToDB.xtr" << QByteArray("<?xml version=\"1.0\"?><XmlTransformation Ver") << -60 << true;
    QTest::newRow("a file in another letter case is the file")
        << "outputgroup.XML" << QByteArray("<?xml version=\"1.0\"?><Own/>") << -60 << false;
    // The slash at the end tells the test to make a folder instead of a file.
    QTest::newRow("a folder in another letter case is the folder") << "work/" << QByteArray() << 0 << true;
}

void TestStartup::firstStartWritesFoldersAndSupportFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, ageSeconds);
    QFETCH(bool, rewritten);

    MainWindowFixture f;
    QCOMPARE(f.makeFolder(), QString());
    // The prepared file is dated from the program's own file time, so the rows do not depend on
    // when the test runs.
    const QDateTime programTime = programFileTime(f.programPath);
    QVERIFY(programTime.isValid());
    if (name.endsWith(QLatin1Char('/')))
        QVERIFY(QDir(f.folder).mkdir(name));
    else if (!name.isEmpty())
        QVERIFY(writeWithDate(f.folder + name, bytes, programTime.addSecs(-ageSeconds)));

    // The start must find the prepared entry already there, so nothing is added to the folder
    // after this point.
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.paths.dataRoot, f.folder);

    for (const char* folder : {"Projects", "Template", "Work", "Communication"}) {
        const QString found = findEntryIgnoringCase(f.folder, QString::fromLatin1(folder));
        QVERIFY2(QFileInfo(found).isDir(), folder);
    }
    // A folder already there in another case is not doubled.
    QCOMPARE(QDir(f.folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);

    // Adding or removing a support file means changing this number as well.
    QCOMPARE(int(supportFiles().size()), 15);
    // Hidden files are listed too, so a leftover whose name begins with a dot would be noticed.
    QStringList files = QDir(f.folder).entryList(QDir::Files | QDir::Hidden);
    for (const SupportFile& file : supportFiles()) {
        const QString path = findEntryIgnoringCase(f.folder, QString::fromLatin1(file.name));
        QVERIFY2(!path.isEmpty(), file.name);
        // Each support file is struck off the listing under the name it really has on disk; what
        // remains at the end is what nobody accounts for.
        files.removeAll(QFileInfo(path).fileName());
        // True only when the prepared file was found under its own spelling. For outputgroup.XML
        // this shows that the start kept the entry instead of writing a second one in the usual
        // case.
        const bool isPrepared = QFileInfo(path).fileName() == name;
        if (isPrepared && !rewritten) {
            QCOMPARE(readAll(path), bytes);
            continue;
        }
        QCOMPARE(readAll(path), file.text());
        // Written files carry the program's date, not the time of writing, so on the next start
        // they count as being as old as the program.
        QVERIFY2(step(QFileInfo(path).lastModified()) == step(programTime), file.name);
    }
    // Nothing else but the program's link is left in the folder (no temporary files).
    QCOMPARE(files, QStringList{f.programPath.section(QLatin1Char('/'), -1)});
}

void TestStartup::editionByProgramName_data() {
    QTest::addColumn<QString>("programName");
    QTest::addColumn<int>("edition");

    // Letter case, an underscore for the hyphen and one .EXE ending make no difference to the
    // name.
    QTest::newRow("NUV-QZ") << "NUV-QZ" << 0;
    QTest::newRow("nuv_qz") << "nuv_qz" << 0;
    QTest::newRow("NUV_QZ.EXE") << "NUV_QZ.EXE" << 0;
    QTest::newRow("nuv-qz.exe") << "nuv-qz.exe" << 0;
    QTest::newRow("NUV-QMH") << "NUV-QMH" << 1;
    QTest::newRow("nuv_qmh.exe") << "nuv_qmh.exe" << 1;
    // Dropping one ending leaves NUV-QZ.EXE, which is not the name sought, so the result is
    // edition 1, as for any name that does not match.
    QTest::newRow("one .EXE only is dropped") << "NUV-QZ.EXE.EXE" << 1;
    QTest::newRow("another name") << "q4726" << 1;
    QTest::newRow("a longer name") << "NUV-QZX" << 1;
}

void TestStartup::editionByProgramName() {
    QFETCH(QString, programName);
    QFETCH(int, edition);
    // The bare function is tried first on a path that need not exist; the started program must
    // then come to the same edition.
    QCOMPARE(EditionFromFileName(QStringLiteral("/opt/x/") + programName), edition);

    MainWindowFixture f(programName);
    QCOMPARE(f.start(), QString());
    TMainController& main = f.main();
    QCOMPARE(main.edition(), edition);
    QCOMPARE(programValues().edition, edition);
    QCOMPARE(f.fakes.tree->edition, edition);
    QCOMPARE(main.helpFileName(),
             edition == 0 ? QStringLiteral("NUV_QZ.CHM") : QStringLiteral("NUV_QMH.CHM"));
    QCOMPARE(main.helpTopicPrefix(), edition == 0 ? QStringLiteral("NUV_QZ.chm::\\Embedded_Topics\\")
                                                  : QStringLiteral("NUV_QMH.chm::\\Embedded_Topics\\"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Utilitário de Configuração 4726-2"));
    QVERIFY(f.window->isMaximized());

    // The edition's add-panel items, in the tree's popup and copied into "C&onfigurar", with their tags.
    const QStringList families = edition == 0 ? QStringList{"QZ-Fx", "QZ-Fx-FB", "QZ-Fx-SC"}
                                              : QStringList{"QMH-AFx", "QMH-AFx-FB", "QMH-AFx-SC"};
    // Tags run on through three families of three types: 1 to 9 for edition 0 and 13 to 21 for
    // edition 1.
    const int firstTag = edition == 0 ? 1 : 13;
    // Both menus go through the same checks, so the copy in the main menu must match the popup in
    // texts, order and tags.
    for (QMenu* menu : {f.fakes.tree->PopupAddPanel(), f.menu().mnuConfig}) {
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(items[i]->text(), families[i]);
            const QList<QAction*> leaves = items[i]->menu()->actions();
            QCOMPARE(leaves.size(), 3);
            for (int j = 0; j < 3; ++j) {
                QCOMPARE(leaves[j]->data().toInt(), firstTag + 3 * i + j);
                // Tags count from 1 and panel types from 0. In edition 0, i = 1 and j = 2 give tag
                // 1 + 3 + 2 = 6 and panel type 5.
                QCOMPARE(leaves[j]->text(), panelTypeCaption(TPanelType(firstTag + 3 * i + j - 1)));
            }
        }
    }
    // A main menu item adds through the tree.
    f.clearTrail();
    // Second family, third type: the offset is 3 * 1 + 2 = 5, so tag 6 or 18 must reach the tree.
    f.menu().mnuConfig->actions().at(1)->menu()->actions().at(2)->trigger();
    QCOMPARE(f.trail(), QStringList{QStringLiteral("tree.PopUpAddPanelClick %1").arg(firstTag + 5)});
}

void TestStartup::helpFileAndLanguagePrefix_data() {
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QString>("helpFile"); // put beside the program
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("opens");

    // Without a language module the catalogue's language is index 4.
    QTest::newRow("no help file") << "NUV-QMH" << QString() << "EN_US_" << false;
    // Index 4 stands for EN_GB_, and that prefix is kept only when the edition's file with it is
    // there; otherwise the prefix becomes EN_US_.
    QTest::newRow("the language's file") << "NUV-QMH"
                                         << "EN_GB_NUV_QMH.CHM"
                                         << "EN_GB_" << true;
    QTest::newRow("in another letter case") << "NUV-QZ"
                                            << "en_gb_nuv_qz.chm"
                                            << "EN_GB_" << true;
    // A help file of the other edition does not count, so the prefix falls back and nothing opens.
    QTest::newRow("the other edition's file") << "NUV-QZ"
                                              << "EN_GB_NUV_QMH.CHM"
                                              << "EN_US_" << false;
    QTest::newRow("the fallback's own file") << "NUV-QMH"
                                             << "EN_US_NUV_QMH.CHM"
                                             << "EN_US_" << true;
}

void TestStartup::helpFileAndLanguagePrefix() {
    QFETCH(QString, programName);
    QFETCH(QString, helpFile);
    QFETCH(QString, prefix);
    QFETCH(bool, opens);

    // The table is checked on its own at a few indexes before the file search is brought in.
    QCOMPARE(helpLanguagePrefix(4), QStringLiteral("EN_GB_"));
    QCOMPARE(helpLanguagePrefix(18), QStringLiteral("AR_"));
    QCOMPARE(helpLanguagePrefix(31), QStringLiteral("he_IL_"));
    QCOMPARE(helpLanguagePrefix(32), QStringLiteral("EN_US_"));

    MainWindowFixture f(programName);
    QCOMPARE(f.makeFolder(), QString());
    // The file must be there before start(), since the prefix depends on which help file is found.
    if (!helpFile.isEmpty())
        QVERIFY(writeWithDate(f.folder + helpFile, "ITSF", QDateTime::currentDateTime()));
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.main().languagePrefix(), prefix);
    QCOMPARE(programValues().languagePrefix, prefix);

    // F1, and the help menu's topics item, open the file at its default topic, or nothing at all.
    f.clearTrail();
    // The key opens the file directly, while the menu item first selects node 14001 in the tree
    // and then opens it. With a file the trail is therefore open, select, open; without one only
    // the selection is left.
    QTest::keyClick(keyTarget(f.window.get()), Qt::Key_F1);
    f.item("mnuHelpTopics")->trigger();
    // Built from the file's name as it was written to disk, so the row in another letter case must
    // open that very spelling.
    const QString opened = QStringLiteral("help.OpenHelpFile ") + f.folder + helpFile;
    const QStringList expected =
        opens ? QStringList{opened, QStringLiteral("tree.SelectNodeByCode 14001 0"), opened}
              : QStringList{QStringLiteral("tree.SelectNodeByCode 14001 0")};
    // The trail holds other calls too, so only those of the help viewer and the tree are compared.
    QCOMPARE(f.trail().filter(QRegularExpression(QStringLiteral("^(help|tree)\\."))), expected);
    // F1 must be used up by the window and not passed on to the inspector as an ordinary key, and
    // a missing help file must not raise a message.
    QVERIFY(f.fakes.inspector->keys.isEmpty());
    QVERIFY(f.prompter.asked.isEmpty());
}

void TestStartup::supportFilesOnAFullDiskAreReported() {
    MainWindowFixture f;
    QVERIFY(f.dir.isValid());
    const QString disk = f.dir.path() + QStringLiteral("/disk");
    QVERIFY(QDir().mkpath(disk));
    // Declared after f and so destroyed before it, which ends the mount object before the
    // fixture's temporary folder goes.
    TmpfsMount mount(disk);
    // Without the mount there is nothing to test, so this counts as a failure and not as a skipped
    // test.
    if (!mount.isMounted())
        QFAIL(qPrintable(QStringLiteral("a full disk is needed: ") + mount.error()));
    QCOMPARE(f.makeFolder(), QString());
    // The program folder is the small disk.
    f.folder = disk + QLatin1Char('/');
    f.programPath = f.folder + QStringLiteral("NUV-QMH");
    // The program is stood in for by a link to this test's executable, under a name that chooses
    // the edition.
    QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), f.programPath));

    QCOMPARE(f.start(), QString());
    // Messages come only once events run: wait up to two seconds for the first, then a little
    // longer for the rest.
    QVERIFY(QTest::qWaitFor([&] { return !f.prompter.asked.isEmpty(); }, 2000));
    QTest::qWait(50);

    // Every failure is shown once the window runs, in the files' order, in a message of its own that names
    // the file once.
    QStringList reported;
    for (const FakePrompter::Asked& asked : f.prompter.asked) {
        QCOMPARE(asked.kind, TPromptKind::Information);
        const QString prefix = QStringLiteral("Não foi possível escrever o ficheiro ");
        QVERIFY2(asked.text.startsWith(prefix), qPrintable(asked.text));
        QCOMPARE(asked.text.count(prefix), 1);
        // Takes the path between the fixed opening and the first colon with a space: from "...
        // ficheiro /d/A.xml: reason" it keeps /d/A.xml.
        reported << asked.text.mid(prefix.size()).section(QStringLiteral(": "), 0, 0);
    }
    QVERIFY(!reported.isEmpty());
    QStringList order;
    for (const SupportFile& file : supportFiles())
        order << QDir::toNativeSeparators(f.folder + QString::fromLatin1(file.name));
    // The comparison is strict, so a file reported twice fails here just like one out of order.
    for (int i = 1; i < reported.size(); ++i)
        QVERIFY(order.indexOf(reported[i - 1]) < order.indexOf(reported[i]));

    // A file that did not fit is reported, and no file is left cut off.
    QStringList unreportedCuts;
    // Collects files that are on disk with other contents than they should have and were not
    // reported; the sizes go into the failure text.
    for (const SupportFile& file : supportFiles()) {
        const QString path = f.folder + QString::fromLatin1(file.name);
        if (QFileInfo::exists(path) && readAll(path) != file.text() &&
            !reported.contains(QDir::toNativeSeparators(path)))
            unreportedCuts << QStringLiteral("%1 (%2 of %3 bytes)")
                                  .arg(QString::fromLatin1(file.name))
                                  .arg(QFileInfo(path).size())
                                  .arg(file.text().size());
    }
    QVERIFY2(unreportedCuts.isEmpty(), qPrintable(unreportedCuts.join(QStringLiteral(", "))));
    QVERIFY(f.window->isVisible());
    // The window goes while the disk is still mounted, as the mount is destroyed before f.
    f.window.reset();
}

void TestStartup::readOnlyProgramFolderKeepsDataPerUser() {
    MainWindowFixture f;
    QVERIFY(f.dir.isValid());
    const QString installed = f.dir.path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(installed));
    TmpfsMount mount(installed);
    if (!mount.isMounted())
        QFAIL(qPrintable(QStringLiteral("a read-only folder is needed: ") + mount.error()));
    QCOMPARE(f.makeFolder(), QString());
    f.folder = installed + QLatin1Char('/');
    f.programPath = f.folder + QStringLiteral("NUV-QZ");
    QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), f.programPath));
    // The link has to be made first; after this step nothing can be written to the folder.
    QVERIFY2(mount.remountReadOnly(), qPrintable(mount.error()));

    // Remains of an earlier run are removed, so the folders and files found below must come from
    // this start. Removing a folder that does not exist also succeeds.
    QDir own(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QVERIFY(own.removeRecursively());
    QCOMPARE(dataRootFor(f.folder), own.path() + QLatin1Char('/'));
    QCOMPARE(f.start(), QString());
    // The two folders now differ: programFolder still names the read-only one, dataRoot the user's
    // own.
    QCOMPARE(f.paths.programFolder, f.folder);
    QCOMPARE(f.paths.dataRoot, own.path() + QLatin1Char('/'));
    // Despite its name, this value holds the data folder when the program folder cannot be
    // written.
    QCOMPARE(programValues().programFolder, f.paths.dataRoot);
    // Only its owner may read the data, which holds the panels' passwords.
    QCOMPARE(QFileInfo(own.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    QVERIFY(QFileInfo(own.filePath(QStringLiteral("Work"))).isDir());
    QVERIFY(QFileInfo(own.filePath(QStringLiteral("PanelXMLToDB.xtr"))).isFile());
    // The program folder still holds nothing but the link, so no part of the start wrote there.
    QCOMPARE(QDir(f.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"NUV-QZ"});
    QCOMPARE(f.main().edition(), 0);
    // The window is closed before its data folder is removed, so that it cannot write there
    // afterwards.
    f.window.reset();
    QVERIFY(own.removeRecursively());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
