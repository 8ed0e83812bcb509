/*
 * Checks how a project's version folder is created, copied into Work and copied back, on real
 * folders inside a temporary directory. Before a test runs, init() builds a program folder with an
 * empty Work and one new version, and a fresh project object set to that program folder. Tests
 * that need an open project call openVersion(), change files in Work or in the version, then save
 * or open again. Snapshots taken before and after show what a copy changed, and a copier that
 * fails at a chosen call stands for a full disk.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "ProjectFilesFixture.h"
#include "model/files/NewFiles.h"
#include "model/project/ProjectIndex.h"
#include "platform/Error.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// A copier that fails at the n-th file, after copying the ones before it as the real one does.
FileCopier failingAt(int n, int* calls) {
    // The counter belongs to the caller and must outlive the copier, which keeps just the pointer.
    // It counts attempts, the failing one included: with n = 3, calls 1 and 2 copy, call 3 fails,
    // and a fourth would copy again because the test is for equality.
    return [n, calls](const QString& source, const QString& target, FileFailure* failure) {
        if (++*calls == n) {
            *failure = FileFailure{target, QStringLiteral("No space left on device")};
            return false;
        }
        return copyFileReplacing(source, target, failure);
    };
}

} // namespace

class TestProjectFolders : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TPropProject> m_project;
    QString m_root;
    QString m_version;

    QString work(const QString& name = QString()) const {
        return name.isEmpty() ? m_root + "/Work" : m_root + "/Work/" + name;
    }

    // Opens the version as the project manager does.
    void openVersion() {
        // The folder is set first because OpenToWork() copies from it. The index is then opened
        // from the copy in Work, so later edits go there and not into the version. A failing
        // QVERIFY returns from this helper, not from the calling test.
        m_project->setFolder(m_version);
        QVERIFY2(m_project->OpenToWork(), qPrintable(m_project->LastFileError()));
        QVERIFY(m_project->OpenIndex(work("Project.XML")));
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = m_dir->path();
        QVERIFY(QDir().mkpath(work()));
        m_version = createProjectFolder(m_root, "Obra", 1, QDate(2024, 3, 5));
        m_project = std::make_unique<TPropProject>();
        m_project->setProgramFolder(m_root + "/");
    }

    void newProjectFolder() {
        QCOMPARE(m_version, m_root + "/Projects/Obra/01_00_00");
        QCOMPARE(readBytes(m_version + "/Project.XML"),
                 NewProjectIndexXml("Obra", kFirstProjectVersion, QDate(2024, 3, 5)));
        QCOMPARE(readBytes(m_version + "/Common.XML"), NewCommonXml(1));
        // The name is already taken by Obra although the case differs, and this must hold on
        // case-sensitive file systems too.
        QVERIFY_THROWS_EXCEPTION(Error, createProjectFolder(m_root, "OBRA", 1));
        QVERIFY_THROWS_EXCEPTION(Error, createProjectFolder(m_root, "../Fora", 1));
        // From Projects, ../Fora would land directly in the program folder, so this is where a
        // folder made before the name was refused would show.
        QVERIFY(!QFileInfo::exists(m_root + "/Fora"));
    }

    void newProjectFolderFailureLeavesNothing() {
        QTemporaryDir other;
        // A file with the name Projects makes it impossible to create a folder below that path, so
        // creation fails on disk and not in the name check.
        QVERIFY(writeBytes(other.filePath("Projects"), "a file where the folder should be"));
        QVERIFY_THROWS_EXCEPTION(Error, createProjectFolder(other.path(), "Obra", 0));
        QCOMPARE(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"Projects"});
    }

    void folderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Obra_Norte" << true;
        QTest::newRow("version") << "01_02_03" << true;
        QTest::newRow("accents and dots") << QString::fromUtf8("Edifício.2") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("up and over") << "../Work" << false;
        QTest::newRow("line feed") << "a\nb" << false;
        // 0x7F and 0x85 lie above the space character, so a check for codes below 0x20 alone would
        // let both through.
        QTest::newRow("delete") << QString("a") + QChar(0x7F) << false;
        QTest::newRow("C1 control") << QString("a") + QChar(0x85) << false;
    }

    void folderNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeFolderName(name), safe);
    }

    // A version saved from Work and opened again gives every file back with its bytes and its date.
    void versionRoundTrip() {
        openVersion();
        QVERIFY(m_project->AddPanel("Entrada", TPanelType::ptQZ_F1));
        QVERIFY(m_project->AddPanel("Piso", TPanelType::ptQMH_AF2));
        QVERIFY(writeBytes(work("PANEL01.HIS"), "<HistoryLog/>"));
        // A date far from the time of the test shows whether copying keeps it; a copy stamped with
        // the current time would differ.
        QVERIFY(setModified(work("PANEL01.HIS"), QDateTime::fromSecsSinceEpoch(1500000000)));
        QVERIFY(m_project->SetPropText("Comment", "gravado"));
        QVERIFY(m_project->SaveIndex());
        const FolderSnapshot saved = snapshot(work());
        // Project.XML and Common.XML from the new version, one file for each of the two panels,
        // and PANEL01.HIS make five.
        QCOMPARE(saved.bytes.size(), 5);

        QVERIFY2(m_project->SaveFromWork(), qPrintable(m_project->LastFileError()));
        QCOMPARE(snapshot(m_version), saved);
        // Hidden entries are listed too, because a save uses dot-named folders beside the version
        // and must leave none behind.
        QCOMPARE(
            QDir(m_root + "/Projects/Obra").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"01_00_00"});

        // Work is then changed and emptied; opening the version restores it exactly.
        QVERIFY(writeBytes(work("PANEL01.XML"), "edited"));
        QVERIFY(writeBytes(work("PANEL09.XML"), "stray"));
        QVERIFY(QFile::remove(work("Common.XML")));
        QVERIFY(m_project->OpenToWork());
        QCOMPARE(snapshot(work()), saved);
        QVERIFY(m_project->OpenIndex(work("Project.XML")));
        QCOMPARE(m_project->GetPropText("Comment"), QStringLiteral("gravado"));
        QCOMPARE(m_project->PanelCount(), 2);
    }

    // A save that fails half way leaves the saved version complete, and says so.
    void saveFailingHalfWayKeepsTheOldVersion() {
        openVersion();
        QVERIFY(m_project->AddPanel("Entrada", TPanelType::ptQZ_F1));
        QVERIFY(m_project->AddPanel("Piso", TPanelType::ptQZ_F2));
        const FolderSnapshot before = snapshot(m_version);
        int calls = 0;
        // Work holds four files here, so failing at the third call stops the save with two copied.
        // The count checked below shows that the fourth was not tried.
        m_project->setFileCopier(failingAt(3, &calls));
        QVERIFY(!m_project->SaveFromWork());
        QVERIFY(m_project->LastFileError().contains("No space left on device"));
        QCOMPARE(calls, 3);
        QCOMPARE(snapshot(m_version), before);
        QCOMPARE(
            QDir(m_root + "/Projects/Obra").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"01_00_00"});
        // The next save, with room again, goes through.
        m_project->setFileCopier(defaultFileCopier());
        QVERIFY(m_project->SaveFromWork());
        QCOMPARE(snapshot(m_version), snapshot(work()));
    }

    void saveKeepsSubFoldersOfTheVersion() {
        openVersion();
        // Extra exists in the version but not in Work, so a save that replaces the version folder
        // has to carry it over.
        QVERIFY(QDir().mkpath(m_version + "/Extra"));
        QVERIFY(writeBytes(m_version + "/Extra/nota.txt", "nota"));
        QVERIFY(m_project->SaveFromWork());
        QCOMPARE(readBytes(m_version + "/Extra/nota.txt"), QByteArray("nota"));
    }

    // A file of Work named like a sub-folder of the version would take the folder's place: the save is
    // refused and both stay.
    void saveRefusesAFileNamedLikeASubFolder() {
        openVersion();
        QVERIFY(QDir().mkpath(m_version + "/Extra/Mais"));
        QVERIFY(writeBytes(m_version + "/Extra/Mais/nota.txt", "nota"));
        QVERIFY(writeBytes(work("Extra"), "a file of Work"));
        const FolderSnapshot before = snapshot(m_version);
        QVERIFY(!m_project->SaveFromWork());
        QVERIFY(m_project->LastFileError().contains("Extra"));
        QCOMPARE(snapshot(m_version), before);
        QCOMPARE(readBytes(m_version + "/Extra/Mais/nota.txt"), QByteArray("nota"));
        QCOMPARE(readBytes(work("Extra")), QByteArray("a file of Work"));
        QCOMPARE(
            QDir(m_root + "/Projects/Obra").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"01_00_00"});
    }

    // A save into a version folder that does not exist yet creates it.
    void saveIntoANewVersion() {
        openVersion();
        m_project->setFolder(m_root + "/Projects/Obra/01_01_00");
        QVERIFY(m_project->SaveFromWork());
        QCOMPARE(snapshot(m_root + "/Projects/Obra/01_01_00"), snapshot(work()));
    }

    // A save cut off between its two renames left the old version under a hidden name; it comes back.
    void interruptedSaveIsRecovered() {
        openVersion();
        const FolderSnapshot before = snapshot(m_version);
        const QString previous = m_root + "/Projects/Obra/.01_00_00.previous";
        QVERIFY(QDir().rename(m_version, previous));
        int calls = 0;
        // Failing at the first copy means the save itself delivers nothing. If the version is back
        // afterwards, recovery brought it back, not the copying.
        m_project->setFileCopier(failingAt(1, &calls));
        QVERIFY(!m_project->SaveFromWork());
        QCOMPARE(snapshot(m_version), before);
        QVERIFY(!QFileInfo::exists(previous));
    }

    void openFailingHalfWayReportsIt() {
        m_project->setFolder(m_version);
        int calls = 0;
        m_project->setFileCopier(failingAt(2, &calls));
        QVERIFY(!m_project->OpenToWork());
        QVERIFY(!m_project->LastFileError().isEmpty());
        QCOMPARE(snapshot(m_version).bytes.size(), 2);
    }

    // Neither copy touches anything when the folder is not a version folder below Projects; a version
    // without an index is not opened, though it may be saved into.
    void onlyVersionFolders_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("mayBeSaved");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("Work") << "Work" << false;
        QTest::newRow("the project") << "Projects/Obra" << false;
        QTest::newRow("Projects") << "Projects" << false;
        QTest::newRow("outside") << "Outside/Obra/01_00_00" << false;
        QTest::newRow("up and over") << "Projects/Obra/../../Work" << false;
        QTest::newRow("dot dot version") << "Projects/Obra/.." << false;
        // The path has the right shape, but Link is a symbolic link to Outside/Obra, so the real
        // folder lies outside Projects.
        QTest::newRow("link out") << "Projects/Link/01_00_00" << false;
        QTest::newRow("backslashes to outside") << "Outside\\Obra\\01_00_00" << false;
        QTest::newRow("no index") << "Projects/Obra/02_00_00" << true;
    }

    void onlyVersionFolders() {
        QFETCH(QString, folder);
        QFETCH(bool, mayBeSaved);
        QVERIFY(QDir().mkpath(m_root + "/Outside/Obra/01_00_00"));
        // With an index in place, the outside folder is refused for where it lies and not for
        // lacking Project.XML.
        QVERIFY(writeBytes(m_root + "/Outside/Obra/01_00_00/Project.XML", "<Project/>"));
        QVERIFY(QFile::link(m_root + "/Outside/Obra", m_root + "/Projects/Link"));
        QVERIFY(QDir().mkpath(m_root + "/Projects/Obra/02_00_00"));
        QVERIFY(writeBytes(work("PANEL01.XML"), "unsaved work"));
        const FolderSnapshot workBefore = snapshot(work());
        const FolderSnapshot outsideBefore = snapshot(m_root + "/Outside/Obra/01_00_00");

        // An empty name is passed as it is; joined to the root it would name the program folder
        // instead.
        m_project->setFolder(folder.isEmpty() ? QString() : m_root + "/" + folder);
        QVERIFY(!m_project->OpenToWork());
        QVERIFY(!m_project->LastFileError().isEmpty());
        QCOMPARE(snapshot(work()), workBefore);
        // In the row without an index this save succeeds, so the checks after it also show that a
        // successful save leaves Work as it was.
        QCOMPARE(m_project->SaveFromWork(), mayBeSaved);
        QCOMPARE(snapshot(m_root + "/Outside/Obra/01_00_00"), outsideBefore);
        QCOMPARE(snapshot(work()), workBefore);
        QCOMPARE(snapshot(m_version).bytes.size(), 2);
    }

    void versionFolderSpellings() {
        // Backslashes, a trailing separator and a root with or without a slash lead to the same
        // path, with forward slashes and no slash at the end.
        QCOMPARE(checkVersionFolder(m_root, m_root + "\\Projects\\Obra\\01_00_00\\"), m_version);
        QCOMPARE(checkVersionFolder(m_root + "/", m_version + "/"), m_version);
    }
};

QTEST_GUILESS_MAIN(TestProjectFolders)
#include "tst_project_folders.moc"
