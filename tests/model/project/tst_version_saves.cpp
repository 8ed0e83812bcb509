#include <QDirIterator>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdlib>

#include "ProjectFilesFixture.h"
#include "model/project/ProjectIndex.h"
#include "platform/Error.h"

using namespace q4726;
using namespace q4726::test;

// A save stopped after one of its steps: the test program runs itself as a child that saves Work into a
// version and kills itself with SIGKILL right after the given step, so nothing of the save code runs on.

namespace {

const char kKilledSave[] = "--killed-save";

int saveUntilKilled(const QString& work, const QString& version, int step, int occurrence) {
    int seen = 0;
    const SaveStepHook killAt = [&](SaveStep done) {
        if (int(done) == step && ++seen == occurrence)
            std::raise(SIGKILL);
    };
    try {
        saveWorkToVersion(work, version, defaultFileCopier(), killAt);
    } catch (const Error& e) {
        fprintf(stderr, "save failed: %s\n", qPrintable(e.message()));
        return 2;
    }
    fprintf(stderr, "save finished before the step\n");
    return 3;
}

// Every entry below the sub-folders of a version, with the bytes of its files.
QMap<QString, QByteArray> subFolderTree(const QString& version) {
    QMap<QString, QByteArray> tree;
    const QDir root(version);
    for (const QString& sub : root.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        tree.insert(sub + "/", QByteArray());
        QDirIterator it(root.filePath(sub), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = root.relativeFilePath(path);
            tree.insert(it.fileInfo().isDir() ? name + "/" : name, readBytes(path));
        }
    }
    return tree;
}

QStringList hiddenEntries(const QString& folder) {
    QStringList hidden;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name.startsWith('.'))
            hidden.append(name);
    }
    return hidden;
}

} // namespace

class TestVersionSaves : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TPropProject> m_project;
    QString m_root;
    QString m_projectFolder;
    QString m_old;
    QString m_new;
    // What the version holds at each stage of the test, and its sub-folders.
    QMap<QString, FolderSnapshot> m_contents;
    QMap<QString, QByteArray> m_subFolders;

    QString work(const QString& name = QString()) const {
        return name.isEmpty() ? m_root + "/Work" : m_root + "/Work/" + name;
    }

    QString version(bool existing) const { return existing ? m_old : m_new; }

    // Starts the child that saves Work into the version and waits for it to be killed.
    void killSaveAt(const QString& versionFolder, SaveStep step, int occurrence) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(),
            {kKilledSave, work(), versionFolder, QString::number(int(step)), QString::number(occurrence)});
        QVERIFY2(child.waitForFinished(60000), "the saving child did not end");
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), SIGKILL);
    }

    // Gives Work a new comment in its index and new bytes in one panel file, both with a new date.
    void changeWork(const QString& comment, qint64 time) {
        QVERIFY(m_project->OpenIndex(work("Project.XML")));
        QVERIFY(m_project->SetPropText("Comment", comment));
        QVERIFY(m_project->SaveIndex());
        QVERIFY(writeBytes(work("PANEL02.XML"), "<FirePanel " + comment.toLatin1() + "/>"));
        for (const QString& name : {QStringLiteral("Project.XML"), QStringLiteral("PANEL02.XML")})
            QVERIFY(setModified(work(name), QDateTime::fromSecsSinceEpoch(time)));
    }

    // The version holds the named content with the sub-folders it had, or is not there at all ("none").
    void verifyVersion(const QString& folder, const QString& expected) {
        if (expected == "none") {
            QVERIFY(!QFileInfo::exists(folder));
            return;
        }
        QCOMPARE(snapshot(folder), m_contents.value(expected));
        const QMap<QString, QByteArray> subFolders =
            folder == m_old ? m_subFolders : QMap<QString, QByteArray>();
        QCOMPARE(subFolderTree(folder), subFolders);
    }

    // Opens the version into Work as the project manager does and checks what Work then holds.
    void verifyOpens(const QString& folder, const QString& expected) {
        m_project->setFolder(folder);
        if (expected == "none") {
            QVERIFY(!m_project->OpenToWork());
            return;
        }
        QVERIFY2(m_project->OpenToWork(), qPrintable(m_project->LastFileError()));
        QCOMPARE(snapshot(work()), m_contents.value(expected));
        QVERIFY(m_project->OpenIndex(work("Project.XML")));
        QCOMPARE(m_project->GetPropText("Comment"), expected == "old" ? QString() : expected);
    }

    void verifyListed(const QString& folder, const QString& expected) {
        QStringList versions{"01_00_00"};
        if (folder == m_new && expected != "none")
            versions.prepend("02_00_00");
        QCOMPARE(listVersions(m_projectFolder), versions);
        QCOMPARE(hiddenEntries(m_projectFolder), QStringList());
    }

    // The old version: four files, two sub-folders (one nested) with files of older saves in them. Work
    // starts as the first save's content: one file changed, one dropped, one added.
    void makeFixture() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = m_dir->path();
        m_old = createProjectFolder(m_root, "Obra", 1, QDate(2024, 3, 5));
        m_projectFolder = QFileInfo(m_old).absolutePath();
        m_new = m_projectFolder + "/02_00_00";
        QVERIFY(writeBytes(m_old + "/PANEL01.XML", "<FirePanel old/>"));
        QVERIFY(writeBytes(m_old + "/PANEL01.HIS", "<HistoryLog/>"));
        for (const QString& name : QDir(m_old).entryList(QDir::Files))
            QVERIFY(setModified(m_old + "/" + name, QDateTime::fromSecsSinceEpoch(1400000000)));
        QVERIFY(QDir().mkpath(m_old + "/Cópia 2023/Antiga"));
        QVERIFY(QDir().mkpath(m_old + "/Notas"));
        QVERIFY(writeBytes(m_old + "/Cópia 2023/PANEL01.XML", "<FirePanel 2023/>"));
        QVERIFY(writeBytes(m_old + "/Cópia 2023/Antiga/Project.XML", "<Project 2022/>"));
        QVERIFY(writeBytes(m_old + "/Notas/leia.txt", "notes"));
        m_contents.insert("old", snapshot(m_old));
        m_subFolders = subFolderTree(m_old);
        QCOMPARE(m_subFolders.size(), 6);

        m_project = std::make_unique<TPropProject>();
        m_project->setProgramFolder(m_root + "/");
        m_project->setFolder(m_old);
        QVERIFY(m_project->OpenToWork());
        QVERIFY(QFile::remove(work("PANEL01.HIS")));
        changeWork("saved", 1500000000);
        QCOMPARE(snapshot(work()).bytes.size(), 4);
        m_contents.insert("saved", snapshot(work()));
    }

    static void stepRows() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("afterOneKill");
        QTest::addColumn<QString>("afterTwoKills");
        const auto row = [](const char* name, bool existing, SaveStep step, int occurrence, const char* once,
                            const char* twice) {
            QTest::newRow(name) << existing << int(step) << occurrence << QString(once) << QString(twice);
        };
        row("staging created", true, SaveStep::StagingCreated, 1, "old", "old");
        row("first file copied", true, SaveStep::FileCopied, 1, "old", "old");
        row("last file copied", true, SaveStep::FileCopied, 4, "old", "old");
        row("staging complete", true, SaveStep::StagingComplete, 1, "saved", "resaved");
        row("version set aside", true, SaveStep::VersionSetAside, 1, "saved", "resaved");
        row("version replaced", true, SaveStep::VersionReplaced, 1, "saved", "resaved");
        // The second save finishes the first one's moves before its own, so it is killed while recovering.
        row("first sub-folder moved", true, SaveStep::SubFolderMoved, 1, "saved", "saved");
        row("last sub-folder moved", true, SaveStep::SubFolderMoved, 2, "saved", "resaved");
        row("new version: staging created", false, SaveStep::StagingCreated, 1, "none", "none");
        row("new version: last file copied", false, SaveStep::FileCopied, 4, "none", "none");
        row("new version: staging complete", false, SaveStep::StagingComplete, 1, "saved", "resaved");
    }

private slots:
    void init() { makeFixture(); }

    // Started again after the kill, the version opens with all its files from before or after the save,
    // its sub-folders kept, and is listed; nothing hidden is left behind.
    void killedSaveLeavesOldOrNewVersion_data() { stepRows(); }
    void killedSaveLeavesOldOrNewVersion() {
        QFETCH(bool, existing);
        QFETCH(int, step);
        QFETCH(int, occurrence);
        QFETCH(QString, afterOneKill);
        killSaveAt(version(existing), SaveStep(step), occurrence);
        QVERIFY(!hiddenEntries(m_projectFolder).isEmpty());

        verifyOpens(version(existing), afterOneKill);
        verifyVersion(version(existing), afterOneKill);
        verifyListed(version(existing), afterOneKill);
        verifyVersion(m_old, existing ? afterOneKill : "old");
    }

    // The next save after the kill goes through and keeps every sub-folder.
    void saveAfterKilledSaveKeepsEverything_data() { stepRows(); }
    void saveAfterKilledSaveKeepsEverything() {
        QFETCH(bool, existing);
        QFETCH(int, step);
        QFETCH(int, occurrence);
        killSaveAt(version(existing), SaveStep(step), occurrence);

        changeWork("resaved", 1600000000);
        m_contents.insert("resaved", snapshot(work()));
        m_project->setFolder(version(existing));
        QVERIFY2(m_project->SaveFromWork(), qPrintable(m_project->LastFileError()));
        verifyVersion(version(existing), "resaved");
        verifyVersion(m_old, existing ? "resaved" : "old");
        verifyListed(version(existing), "resaved");
        verifyOpens(version(existing), "resaved");
    }

    // The next save is killed at the same step, in its own recovery or in its own steps; start-up recovery
    // then still leaves one whole version.
    void saveKilledTwice_data() { stepRows(); }
    void saveKilledTwice() {
        QFETCH(bool, existing);
        QFETCH(int, step);
        QFETCH(int, occurrence);
        QFETCH(QString, afterTwoKills);
        killSaveAt(version(existing), SaveStep(step), occurrence);
        changeWork("resaved", 1600000000);
        m_contents.insert("resaved", snapshot(work()));
        killSaveAt(version(existing), SaveStep(step), occurrence);

        QVERIFY(recoverAllInterruptedSaves(m_root));
        QCOMPARE(hiddenEntries(m_projectFolder), QStringList());
        verifyVersion(version(existing), afterTwoKills);
        verifyVersion(m_old, existing ? afterTwoKills : "old");
        verifyOpens(version(existing), afterTwoKills);
        verifyListed(version(existing), afterTwoKills);
    }

    // Versions are listed newest first, a version whose save was cut off between its renames included;
    // hidden folders and files are not versions.
    void listsVersionsNewestFirst() {
        QVERIFY(QDir().mkpath(m_projectFolder + "/01_02_00"));
        QVERIFY(QDir().mkpath(m_projectFolder + "/.oculta"));
        QVERIFY(writeBytes(m_projectFolder + "/03_00_00", "a file, not a version"));
        m_project->setFolder(m_new);
        QVERIFY(m_project->SaveFromWork());
        changeWork("resaved", 1600000000);
        killSaveAt(m_new, SaveStep::VersionSetAside, 1);
        QVERIFY(!QFileInfo::exists(m_new));

        QCOMPARE(listVersions(m_projectFolder), QStringList({"02_00_00", "01_02_00", "01_00_00"}));
        QCOMPARE(hiddenEntries(m_projectFolder), QStringList{".oculta"});
        QCOMPARE(snapshot(m_new), snapshot(work()));
    }

    // Folders left in the hidden places by other hands are moved back into the version, never deleted; a
    // sub-folder whose name the version already uses stays where it is and recovery says it is not done.
    void leftoverFoldersAreKept_data() {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("versionThere");
        QTest::newRow("staging beside the version") << ".01_00_00.saving" << true;
        QTest::newRow("staging, version set aside") << ".01_00_00.saving" << false;
        QTest::newRow("previous beside the version") << ".01_00_00.previous" << true;
    }

    void leftoverFoldersAreKept() {
        QFETCH(QString, leftover);
        QFETCH(bool, versionThere);
        // The version's sub-folders wait in the leftover; the version itself may be set aside.
        const QString place = m_projectFolder + "/" + leftover;
        QVERIFY(QDir().mkdir(place));
        for (const QString& sub : {QStringLiteral("Cópia 2023"), QStringLiteral("Notas")})
            QVERIFY(QDir().rename(m_old + "/" + sub, place + "/" + sub));
        QVERIFY(writeBytes(place + "/Project.XML", "<Project partial/>"));
        if (!versionThere)
            QVERIFY(QDir().rename(m_old, m_projectFolder + "/.01_00_00.previous"));

        QVERIFY(recoverInterruptedSaves(m_projectFolder));
        QCOMPARE(hiddenEntries(m_projectFolder), QStringList());
        verifyVersion(m_old, "old");
        verifyOpens(m_old, "old");
    }

    void clashingSubFolderIsKept() {
        const QString previous = m_projectFolder + "/.01_00_00.previous";
        QVERIFY(QDir().mkpath(previous + "/Notas"));
        QVERIFY(writeBytes(previous + "/Notas/leia.txt", "other notes"));
        QVERIFY(!recoverInterruptedSaves(m_projectFolder));
        QCOMPARE(readBytes(previous + "/Notas/leia.txt"), QByteArray("other notes"));
        verifyVersion(m_old, "old");
        // A save does not go ahead over what recovery could not settle.
        m_project->setFolder(m_old);
        QVERIFY(!m_project->SaveFromWork());
        QVERIFY2(m_project->LastFileError().contains(".01_00_00.previous"),
                 qPrintable(m_project->LastFileError()));
        verifyVersion(m_old, "old");
        QCOMPARE(readBytes(previous + "/Notas/leia.txt"), QByteArray("other notes"));
    }
};

int main(int argc, char** argv) {
    if (argc == 6 && qstrcmp(argv[1], kKilledSave) == 0)
        return saveUntilKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                               std::atoi(argv[4]), std::atoi(argv[5]));
    QCoreApplication app(argc, argv);
    TestVersionSaves test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_version_saves.moc"
