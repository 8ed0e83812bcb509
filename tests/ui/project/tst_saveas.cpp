/*
 * Exercises the save-as controller and its dialog on real project folders and checks what ends up
 * on disk, in the open index and in the recorded prompts. A test builds a folder fixture, opens a
 * project through OpenProject, and hands that index to a controller, with a form on top where the
 * widgets matter. The program also has a second role: the killed-save test starts it again with a
 * special argument, and main then runs a single save that dies at a chosen step. Parent and child
 * share only the folder tree, so the parent judges the result from the files left behind.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <csignal>

#include "ProjectFolderFixture.h"
#include "model/project/ProjectIndex.h"
#include "support/FakePrompter.h"
#include "support/TmpfsMount.h"
#include "ui/controls/MySpin.h"
#include "ui/project/FormSaveAs.h"
#include "ui/project/ProjectNames.h"
#include "ui/project/SaveAsController.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// A project whose newest version is open in Work, as the project manager leaves it.
struct OpenProject {
    // The list must be non-empty and end with the newest version, because its last entry is the
    // one opened. Failures are gathered in ok, since a QVERIFY in a constructor would only leave
    // the constructor and let the test run on. Callers therefore check ok before using index.
    OpenProject(ProjectFolderFixture& f, const QString& name, const QStringList& versions,
                const QString& notes = {}) {
        for (const QString& v : versions)
            ok = ok && f.makeVersion(name, v, notes, {1, 2});
        index.setProgramFolder(f.root);
        index.setFolder(f.version(name, versions.last()));
        // The && keeps the order: Work is filled from the version folder before the index in Work
        // is read, and nothing is opened after an earlier failure.
        ok = ok && index.OpenToWork() && index.OpenIndex(f.work() + "/Project.XML");
    }
    TPropProject index;
    bool ok = true;
};

// Passed by killedSaveAs and recognised by main, followed by the data root and the step number.
const char kKilledSaveAs[] = "--killed-save-as";

// The child: saves Work of the data root's open project "Obra" as version 02_00_00 and kills itself with
// SIGKILL right after the given step, so nothing of the save runs on.
int saveAsUntilKilled(const QString& root, int step) {
    // The root must end in a slash, as the paths are appended to it directly. Work was already
    // prepared by the parent and holds its edit, so it is only read here and not opened afresh
    // from the version.
    TPropProject index;
    index.setProgramFolder(root);
    index.setFolder(root + "Projects/Obra/01_00_00");
    // An ordinary exit code makes the parent's CrashExit check fail, so a broken setup cannot pass
    // as a kill.
    if (!index.OpenIndex(root + "Work/Project.XML"))
        return 2;
    TSaveAsController c(root, index, nullptr);
    c.SetProjectName("Obra");
    c.setMajor(2);
    // SIGKILL cannot be caught and runs no destructors, so no cleanup code can tidy the folders.
    // For a step reported more than once, the first report already ends the process.
    c.AfterSaveStep = [step](SaveStep done) {
        if (int(done) == step)
            std::raise(SIGKILL);
    };
    c.Accept();
    // Reached only if the chosen step was never reported; like 2, this is a normal exit that the
    // parent rejects.
    return 3;
}

// Joins the displayed texts, not the values, so the two-digit padding is checked too.
QString spinTexts(const TFormSaveAs& form) {
    return form.majorSpin()->text() + "_" + form.minorSpin()->text() + "_" + form.buildSpin()->text();
}

} // namespace

class TestSaveAs : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this after each test and data row, failed ones included.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
    }

    // The spins start at the newest version and cannot go below it; a higher major or minor starts the
    // parts below it at 00, and going back brings the current parts back.
    void spinRules() {
        ProjectFolderFixture f;
        OpenProject p(f, "Obra", {"01_00_00", "01_02_03"});
        // A folder that is not a version. By name it sorts after 01_02_03, so simply taking the
        // last entry would pick it.
        QVERIFY(QDir().mkpath(f.project("Obra") + "/backup"));
        QVERIFY(p.ok);
        FakePrompter prompter;
        TSaveAsController c(f.root, p.index, &prompter);
        c.SetProjectName("Obra");
        TFormSaveAs form(c);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(spinTexts(form), QStringLiteral("01_02_03"));
        QCOMPARE(form.majorSpin()->minValue(), 1);
        QCOMPARE(form.minorSpin()->minValue(), 2);
        QCOMPARE(form.buildSpin()->minValue(), 3);
        // Both spins already stand at their minimum, so the steps must change nothing.
        form.buildSpin()->stepDown();
        form.minorSpin()->stepDown();
        QCOMPARE(spinTexts(form), QStringLiteral("01_02_03"));

        form.majorSpin()->stepUp();
        QCOMPARE(spinTexts(form), QStringLiteral("02_00_00"));
        QCOMPARE(form.minorSpin()->minValue(), 0);
        QCOMPARE(form.buildSpin()->minValue(), 0);
        form.minorSpin()->stepUp();
        QCOMPARE(spinTexts(form), QStringLiteral("02_01_00"));
        // Keeping the lower parts would give 01_01_00, which is below the newest version, so the
        // spins must return to 01_02_03.
        form.majorSpin()->stepDown();
        QCOMPARE(spinTexts(form), QStringLiteral("01_02_03"));
        form.minorSpin()->stepUp();
        QCOMPARE(spinTexts(form), QStringLiteral("01_03_00"));
        form.minorSpin()->stepDown();
        QCOMPARE(spinTexts(form), QStringLiteral("01_02_03"));

        // The spins are back at 01_02_03, a version that exists, so the save is refused. Result 0
        // is also what a rejected dialog returns, hence the separate check that the form is still
        // visible.
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.first().text,
                 QStringLiteral("A versão já existe, por favor escolha outro número de versão"));
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
    }

    // A project without versions starts at 00_00_00 with no minimum.
    void newProjectName() {
        ProjectFolderFixture f;
        OpenProject p(f, "Obra", {"03_00_00"});
        QVERIFY(p.ok);
        TSaveAsController c(f.root, p.index, nullptr);
        c.SetProjectName("Nova");
        QCOMPARE(c.version(), QStringLiteral("00_00_00"));
        QCOMPARE(c.major().minimum, 0);
        // The same controller must recompute the version when it is given another project.
        c.SetProjectName("Obra");
        QCOMPARE(c.version(), QStringLiteral("03_00_00"));
    }

    // Work becomes the new version with its dates; the index points at it and carries the name, the
    // version and the notes, stored with their line breaks coded.
    void savesNewVersion() {
        ProjectFolderFixture f;
        OpenProject p(f, "Obra", {"01_00_00"}, "antes&#13;&#10;depois");
        QVERIFY(p.ok);
        // Edits Work only after the version was opened, so 01_00_00 keeps its own content for the
        // last check.
        QVERIFY(writeAll(f.work() + "/PANEL02.XML", "editado"));
        FakePrompter prompter;
        TSaveAsController c(f.root, p.index, &prompter);
        c.SetProjectName("Obra");
        TFormSaveAs form(c);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.memo()->toPlainText(), QStringLiteral("antes\ndepois"));
        form.memo()->setPlainText("linha 1\nlinha 2");
        form.minorSpin()->stepUp();
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        // value(0) gives a default entry for an empty list, so the message can be built even when
        // nothing was asked.
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.value(0).text));
        QCOMPARE(form.result(), int(QDialog::Accepted));

        const QString v = f.version("Obra", "01_01_00");
        QCOMPARE(QDir::cleanPath(p.index.folder()), v);
        const auto saved = f.contents(v);
        const auto work = f.contents(f.work());
        QCOMPARE(saved.keys(), work.keys());
        QCOMPARE(saved.value("PANEL02.XML"), QByteArray("editado"));
        QCOMPARE(QFileInfo(v + "/PANEL02.XML").lastModified(),
                 QFileInfo(f.work() + "/PANEL02.XML").lastModified());
        // The line break is first coded as &#13;&#10;, then the ampersands are escaped for XML. A
        // parser thus returns the code as text and not a real line break.
        QVERIFY(saved.value("Project.XML").contains("Changes=\"linha 1&amp;#13;&amp;#10;linha 2\""));
        auto index = LoadProject(v + "/Project.XML");
        QCOMPARE(index->Version(), QStringLiteral("01_01_00"));
        QCOMPARE(index->Name(), QStringLiteral("Obra"));
        QCOMPARE(f.contents(f.version("Obra", "01_00_00")).value("PANEL02.XML"),
                 readAll(f.version("Obra", "01_00_00") + "/PANEL02.XML"));
        QVERIFY(f.contents(f.version("Obra", "01_00_00")).value("PANEL02.XML") != "editado");
    }

    void names_data() {
        // An empty said means the save must succeed; an empty folder means nothing may be created.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << ""
                               << "Introduza o nome do projecto"
                               << "";
        QTest::newRow("path") << "../x"
                              << "Nome de projecto inválido: ../x"
                              << "";
        QTest::newRow("blank") << "a b"
                               << "Nome de projecto inválido: a b"
                               << "";
        QTest::newRow("other letter case") << "OBRA"
                                           << ""
                                           << "Obra/02_00_00";
        QTest::newRow("new project") << "Nova"
                                     << ""
                                     << "Nova/02_00_00";
    }
    // Names are filtered as the project names are; a name differing only in letter case is the same project.
    void names() {
        QFETCH(QString, name);
        QFETCH(QString, said);
        QFETCH(QString, folder);
        ProjectFolderFixture f;
        OpenProject p(f, "Obra", {"01_00_00"});
        QVERIFY(p.ok);
        FakePrompter prompter;
        TSaveAsController c(f.root, p.index, &prompter);
        c.SetProjectName("Obra");
        c.setMajor(2);
        // Set after the major on purpose: the Nova row expects 02_00_00, so changing the name must
        // keep the chosen version, whereas SetProjectName would start a new project at 00_00_00.
        c.setName(name);
        const QStringList before = QDir(f.projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(c.Accept(), said.isEmpty());
        QCOMPARE(prompter.asked.isEmpty() ? QString() : prompter.asked.first().text, said);
        if (folder.isEmpty()) {
            QCOMPARE(QDir(f.projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
            QCOMPARE(QDir::cleanPath(p.index.folder()), f.version("Obra", "01_00_00"));
        } else {
            QVERIFY(QFileInfo(f.projects() + "/" + folder + "/Project.XML").isFile());
            QCOMPARE(QDir::cleanPath(p.index.folder()), f.projects() + "/" + folder);
            // On a case-sensitive file system a second folder could appear beside Obra.
            QVERIFY(!QFileInfo::exists(f.projects() + "/OBRA"));
        }
    }

    // A save that runs out of disk says so, keeps the dialog open and changes nothing: Work, the version
    // folder in use and the index stay, and no part of the new version is left.
    void fullDisk() {
        ProjectFolderFixture f;
        // Mounted before the project is made, because a mount hides whatever the folder held
        // before.
        TmpfsMount disk(f.projects(), 128 * 1024);
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        OpenProject p(f, "Obra", {"01_00_00"}, "notas");
        QVERIFY(p.ok);
        QVERIFY(writeAll(f.work() + "/PANEL01.XML", QByteArray(20000, 'x')));
        const auto work = f.contents(f.work());
        const auto projectBefore = f.contents(f.project("Obra"));
        // Filled only now, since creating version 01_00_00 needed room on the same disk.
        QVERIFY2(disk.fill(), qPrintable(disk.error()));
        FakePrompter prompter;
        TSaveAsController c(f.root, p.index, &prompter);
        c.SetProjectName("Obra");
        TFormSaveAs form(c);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.majorSpin()->stepUp();
        form.memo()->setPlainText("nova");
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked.first().text.startsWith("Operação fich. inválida"));
        QCOMPARE(f.contents(f.work()), work);
        QCOMPARE(QDir::cleanPath(p.index.folder()), f.version("Obra", "01_00_00"));
        // Hidden entries are listed as well, so a leftover staging folder would show up under a
        // dotted name too.
        QCOMPARE(QDir(f.project("Obra")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"01_00_00"});
        // The index in memory must not keep the new version or the note "nova" from the failed
        // attempt.
        QCOMPARE(p.index.GetPropText("Version"), QStringLiteral("01_00_00"));
        QCOMPARE(p.index.GetPropText("Changes"), QStringLiteral("notas"));
        QVERIFY(!p.index.IndexChanged());

        // With room again the same dialog saves.
        QVERIFY(disk.release());
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(f.contents(f.version("Obra", "02_00_00")).value("PANEL01.XML"), work.value("PANEL01.XML"));
    }

    void killedSaveAs_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("saved");
        QTest::newRow("staging created") << int(SaveStep::StagingCreated) << false;
        QTest::newRow("first file copied") << int(SaveStep::FileCopied) << false;
        // The kill comes before the version is reported in place, yet the staged copy is whole, so
        // 02_00_00 must still be found under its final name.
        QTest::newRow("staging complete") << int(SaveStep::StagingComplete) << true;
        QTest::newRow("version in place") << int(SaveStep::VersionReplaced) << true;
    }
    // A save as killed midway leaves either no new version or a whole one: the manager lists no partial
    // version, the old one is untouched, and the next save as goes through.
    void killedSaveAs() {
        QFETCH(int, step);
        QFETCH(bool, saved);
        ProjectFolderFixture f;
        OpenProject p(f, "Obra", {"01_00_00"});
        QVERIFY(p.ok);
        QVERIFY(writeAll(f.work() + "/PANEL01.XML", "novo"));
        const auto old = f.contents(f.version("Obra", "01_00_00"));
        const auto work = f.contents(f.work());
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kKilledSaveAs, f.root, QString::number(step)});
        QVERIFY2(child.waitForFinished(60000), "the saving child did not end");
        // Proves that the child died from the signal at the requested step; its exit codes 2 and 3
        // would count as a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QStringList expected = saved ? QStringList{"02_00_00", "01_00_00"} : QStringList{"01_00_00"};
        // The expected order is newest first.
        QCOMPARE(versionFoldersOf(f.project("Obra")), expected);
        QCOMPARE(f.contents(f.version("Obra", "01_00_00")), old);
        QCOMPARE(f.contents(f.work()), work);
        if (saved) {
            QCOMPARE(f.contents(f.version("Obra", "02_00_00")).value("PANEL01.XML"), QByteArray("novo"));
            // 02_00_00 exists in these rows, so repeating the save would be refused as a
            // duplicate.
            return;
        }
        FakePrompter prompter;
        TSaveAsController c(f.root, p.index, &prompter);
        c.SetProjectName("Obra");
        QCOMPARE(c.version(), QStringLiteral("01_00_00"));
        c.setMajor(2);
        QVERIFY2(c.Accept(), qPrintable(prompter.asked.value(0).text));
        QCOMPARE(f.contents(f.version("Obra", "02_00_00")).value("PANEL01.XML"), QByteArray("novo"));
        // The retry must also leave no remains of the killed attempt, hidden ones included.
        QCOMPARE(QDir(f.project("Obra")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"01_00_00", "02_00_00"}));
    }

    // The limit of 650 characters holds on both ways in: 700 typed into the memo and 651 set on
    // the controller are each cut to 650.
    void memoCapped() {
        ProjectFolderFixture f;
        OpenProject p(f, "Obra", {"01_00_00"});
        QVERIFY(p.ok);
        TSaveAsController c(f.root, p.index, nullptr);
        TFormSaveAs form(c);
        form.memo()->setPlainText(QString(700, QLatin1Char('n')));
        QCOMPARE(form.memo()->toPlainText().size(), 650);
        c.setNotes(QString(651, QLatin1Char('m')));
        QCOMPARE(c.notes().size(), 650);
    }
};

int main(int argc, char** argv) {
    // Decided before QApplication exists, so the child needs no display. Four arguments are the
    // program, the flag, the root and the step; anything else goes to QtTest.
    if (argc == 4 && qstrcmp(argv[1], kKilledSaveAs) == 0)
        return saveAsUntilKilled(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    QApplication app(argc, argv);
    TestSaveAs test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_saveas.moc"
