/*
 * Runs the project manager's controller and window against real folders on disk, from listing and
 * creating to opening, renaming and deleting projects. A test first builds its projects with the
 * fixture, then wraps them in a Manager, whose hooks write what the controller asks for into one
 * event list and whose prompter replays queued answers. FillProjectList has to come before an
 * action that needs a selection, since it loads the rows and picks the project named in its
 * argument. Afterwards the test compares three things: the files on disk, the recorded events and
 * the messages shown. Two of the tests mount file systems and so need the rights to do that.
 */
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "ProjectFolderFixture.h"
#include "model/project/ProjectIndex.h"
#include "support/FakePrompter.h"
#include "support/TmpfsMount.h"
#include "ui/help/WebHelpForm.h"
#include "ui/project/FormProject.h"
#include "ui/project/ProjectManagerController.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// The manager over a fixture data root, answering the name dialog from a queue and recording its events.
struct Manager {
    // The fixture is kept by reference, so a test has to declare it before its Manager. The hooks
    // below capture this, and therefore a Manager must stay where it was built.
    explicit Manager(ProjectFolderFixture& f) : folders(f) {
        index.setProgramFolder(f.root);
        c = std::make_unique<TProjectManagerController>(f.root, 1, index, &prompter);
        c->CloseOpenProject = [this] { events << "close"; };
        // The argument is empty for a new project and the present name for a rename, which gives
        // the events "ask " and "ask Obra". Once the queue is used up the answer is an empty name.
        c->AskProjectName = [this](const QString& own) {
            events << "ask " + own;
            return names.isEmpty() ? QString() : names.takeFirst();
        };
        c->OnProjectClosed = [this] { events << "closed"; };
        c->CurrentProjectName = [this] { return openName; };
        // Storing the new name makes the next CurrentProjectName call answer with it, as the owner
        // of the open project has to do after a rename.
        c->OnRenamedOpenProject = [this](const QString& name) {
            events << "renamed " + name;
            openName = name;
        };
    }
    // Gives the texts in the order they were asked, so a test can compare the whole list and
    // thereby also prove that nothing else was said.
    QStringList told() const {
        QStringList texts;
        for (const auto& a : prompter.asked)
            texts << a.text;
        return texts;
    }

    ProjectFolderFixture& folders;
    TPropProject index;
    FakePrompter prompter;
    std::unique_ptr<TProjectManagerController> c;
    QStringList events;
    QStringList names;
    QString openName;
};

} // namespace

// Each test slot builds its own fixture and Manager, so no test depends on what another one left
// on disk.
class TestProjectManager : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after every run of a test function, also when a failed check made it
    // return early.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
    }

    void versionsNewestFirst() {
        ProjectFolderFixture f;
        for (const char* v : {"01_00_00", "01_02_00", "02_00_00"})
            QVERIFY(f.makeVersion("Obra", v));
        // A folder that does not look like a version. The count of three below shows that it is
        // left out of the version list.
        QVERIFY(QDir().mkpath(f.project("Obra") + "/backup"));
        QVERIFY(f.makeVersion("Antes", "01_00_00"));
        Manager m(f);
        TFormProject form(*m.c);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Polls instead of checking once, because show() alone does not guarantee that the
        // activation has been handled and the rows are there.
        QTRY_VERIFY(form.activated() && form.projectList()->topLevelItemCount() == 2);
        QCOMPARE(form.projectList()->topLevelItem(0)->text(0), QStringLiteral("Antes"));
        // Nothing is selected until the user picks a row. "Antes" was made last but sorts first,
        // so row 1 is "Obra".
        QCOMPARE(form.projectList()->currentItem(), nullptr);
        form.projectList()->setCurrentItem(form.projectList()->topLevelItem(1));
        QTreeWidget* versions = form.versionList();
        QCOMPARE(versions->topLevelItemCount(), 3);
        QStringList shown;
        for (int i = 0; i < 3; ++i)
            shown << versions->topLevelItem(i)->text(0);
        QCOMPARE(shown, (QStringList{"02_00_00", "01_02_00", "01_00_00"}));
        // Picking a project also picks its newest version, and the window's current row and the
        // controller's selection have to agree on it.
        QCOMPARE(versions->currentItem()->text(0), QStringLiteral("02_00_00"));
        QCOMPARE(m.c->selectedVersionName(), QStringLiteral("02_00_00"));
        QVERIFY(!versions->topLevelItem(0)->text(1).isEmpty());
    }

    void notesShownOnTwoLines() {
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Obra", "01_00_00", "primeira"));
        QVERIFY(f.makeVersion("Obra", "01_01_00", "linha 1&#13;&#10;linha 2 & fim"));
        // Checks the fixture's own file first. The ampersands are escaped once more in the XML, so
        // the parser hands back the literal text "&#13;&#10;", and the line break appears only if
        // the notes are decoded after parsing.
        QVERIFY(readAll(f.version("Obra", "01_01_00") + "/Project.XML")
                    .contains("linha 1&amp;#13;&amp;#10;linha 2 &amp; fim"));
        Manager m(f);
        TFormProject form(*m.c);
        form.show();
        QTRY_VERIFY(form.activated() && form.projectList()->topLevelItemCount() == 1);
        form.projectList()->setCurrentItem(form.projectList()->topLevelItem(0));
        // The newest version, 01_01_00, is selected along with the project, so its notes show
        // first. The plain ampersand before "fim" must survive the decoding. Row 1 is the older
        // version with the one-line notes.
        QCOMPARE(form.notesMemo()->toPlainText(), QStringLiteral("linha 1\nlinha 2 & fim"));
        form.versionList()->setCurrentItem(form.versionList()->topLevelItem(1));
        QCOMPARE(form.notesMemo()->toPlainText(), QStringLiteral("primeira"));
    }

    void modes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("asked");
        QTest::newRow("open") << 0 << "Abrir projecto"
                              << "OpenProject" << 0;
        QTest::newRow("new") << 1 << "Novo projecto"
                             << "NewProject" << 1;
        QTest::newRow("delete") << 2 << "Apagar projecto"
                                << "DeleteProject" << 0;
        QTest::newRow("manager") << 3 << "Gestor projectos"
                                 << "ProjectManager" << 0;
    }
    // The mode sets the caption and the help page; only the new-project mode asks for a name, and only once
    // however often the window is activated.
    void modes() {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(QString, page);
        QFETCH(int, asked);
        ProjectFolderFixture f;
        Manager m(f);
        // The mode is set before the window is built, since the caption is compared straight after
        // construction.
        m.c->SetMode(mode);
        TFormProject form(*m.c);
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(m.c->helpPage(), page);
        form.show();
        QTRY_VERIFY(form.activated());
        // Leaves time for a name question that might follow the activation. Hiding and showing the
        // window then activates it a second time, and a repeated question would raise the count to
        // 2.
        QTest::qWait(20);
        form.hide();
        form.show();
        QTest::qWait(20);
        // This counts entries equal to "ask ", which is a question without a present name. The
        // name queue is empty here, so the question gets an empty answer and no project comes of
        // it.
        QCOMPARE(m.events.count("ask "), asked);
        QVERIFY(form.helpPane()->page().endsWith(page + ".HTM"));
        QVERIFY(form.helpPane()->page().startsWith("its:"));
    }

    // A new project gets its first version with the index and the common settings; it is listed and
    // selected but not opened.
    void newProject() {
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Antes", "01_00_00"));
        Manager m(f);
        m.names << "Obra_Nova";
        m.c->FillProjectList();
        QVERIFY(m.c->NewProject());
        // The order matters: the open project is closed before the name is asked for, and nothing
        // else happens in between.
        QCOMPARE(m.events, (QStringList{"close", "ask "}));
        const QString v = f.version("Obra_Nova", "01_00_00");
        // Name and version are read back from the written file, so they prove what is on disk
        // rather than what the controller remembers.
        auto index = LoadProject(v + "/Project.XML");
        QCOMPARE(index->Name(), QStringLiteral("Obra_Nova"));
        QCOMPARE(index->Version(), QStringLiteral("01_00_00"));
        QVERIFY(QFileInfo(v + "/Common.XML").size() > 0);
        QCOMPARE(m.c->projectNames(), (QStringList{"Antes", "Obra_Nova"}));
        QCOMPARE(m.c->selectedProjectName(), QStringLiteral("Obra_Nova"));
        QCOMPARE(m.c->selectedVersionName(), QStringLiteral("01_00_00"));
        // An empty Work folder is the proof that creating a project does not open it.
        QVERIFY(f.contents(f.work()).isEmpty());
        QVERIFY(m.told().isEmpty());
    }

    // A project whose folders cannot be written is reported and not listed, and leaves no folder behind.
    void newProjectOnFullDisk() {
        ProjectFolderFixture f;
        // The small file system is mounted before any project is made, so that "Antes" lies on it
        // too. Being declared after the fixture, the mount object is destroyed before the fixture
        // is.
        TmpfsMount disk(f.projects(), 64 * 1024);
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        QVERIFY(f.makeVersion("Antes", "01_00_00"));
        // The disk is filled only after "Antes" has been written, which needs space itself. From
        // here on, writing the new project has to fail.
        QVERIFY2(disk.fill(), qPrintable(disk.error()));
        Manager m(f);
        m.names << "Cheia";
        m.c->FillProjectList("Antes");
        QVERIFY(!m.c->NewProject());
        QCOMPARE(m.told().size(), 1);
        QVERIFY(!m.c->projectNames().contains("Cheia"));
        QVERIFY(!QFileInfo::exists(f.project("Cheia")));
        // After the failure the selection is still on the project chosen before, not on a row for
        // the one that failed.
        QCOMPARE(m.c->selectedProjectName(), QStringLiteral("Antes"));
    }

    void openSelected() {
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Obra", "01_00_00", "", {1, 2}));
        QVERIFY(f.makeVersion("Obra", "01_01_00", "", {1, 3}));
        // A leftover in Work that belongs to no version. Comparing the file names further down
        // shows that opening removes it instead of copying over it.
        QVERIFY(writeAll(f.work() + "/PANEL09.XML", "stale"));
        Manager m(f);
        m.c->FillProjectList();
        // Without a selection, opening is refused with a message, and that stays the only message
        // up to this point.
        QVERIFY(!m.c->OpenSelected());
        QCOMPARE(m.told(), QStringList{"Seleccione um projecto"});

        // The lower-case name still finds "Obra", and of its two versions the newer one is
        // selected.
        m.c->FillProjectList("obra");
        QCOMPARE(m.c->selectedVersionName(), QStringLiteral("01_01_00"));
        QVERIFY(m.c->OpenSelected());
        QCOMPARE(m.c->chosenProject(), QStringLiteral("Obra"));
        QCOMPARE(m.c->chosenVersion(), QStringLiteral("01_01_00"));
        // One "close" for each of the two OpenSelected calls, the refused one included.
        QCOMPARE(m.events.count("close"), 2);
        auto version = f.contents(f.version("Obra", "01_01_00"));
        auto work = f.contents(f.work());
        QCOMPARE(work.keys(), version.keys());
        QCOMPARE(work.value("PANEL03.XML"), version.value("PANEL03.XML"));
        // The copy has to keep the file's modification time, because a panel file with a new date
        // counts as changed work and would bring up the save question on closing.
        QCOMPARE(QFileInfo(f.work() + "/PANEL03.XML").lastModified(),
                 QFileInfo(f.version("Obra", "01_01_00") + "/PANEL03.XML").lastModified());
        auto index = LoadProject(f.work() + "/Project.XML");
        QCOMPARE(index->Name(), QStringLiteral("Obra"));
        QCOMPARE(index->Version(), QStringLiteral("01_01_00"));
        // The index was loaded for Work but remembers the version folder, which is where a later
        // save goes. Freshly opened, it has no change to save.
        QCOMPARE(QDir::cleanPath(m.index.folder()), f.version("Obra", "01_01_00"));
        QVERIFY(!m.index.IndexChanged());
    }

    void rename_data() {
        QTest::addColumn<QString>("newName");
        QTest::newRow("other name") << "Outra";
        // With only the letter case changed, old and new name can mean the same folder on some
        // volumes, so clearing away the old name could delete the project itself.
        QTest::newRow("letter case only") << "OBRA";
    }
    // The renamed project keeps every file; nothing is left under, or deleted by, the old name.
    void rename() {
        QFETCH(QString, newName);
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Obra", "01_00_00", "", {1}));
        QVERIFY(f.makeVersion("Obra", "01_01_00", "", {1, 2}));
        const auto before = f.contents(f.version("Obra", "01_01_00"));
        Manager m(f);
        m.names << newName;
        m.c->FillProjectList("Obra");
        QVERIFY(m.c->RenameSelected());
        QCOMPARE(m.events, QStringList{"ask Obra"});
        // The whole file map is compared with the one taken before, so the rename may neither lose
        // a file nor alter its bytes.
        QCOMPARE(f.contents(f.version(newName, "01_01_00")), before);
        // The directory listing gives the exact spelling, so "OBRA" must have replaced "Obra" and
        // must be the only folder.
        QCOMPARE(QDir(f.projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{newName});
        QCOMPARE(m.c->selectedProjectName(), newName);
        QVERIFY(m.told().isEmpty());
    }

    // A folder the system will not rename (here a mount point: EBUSY) is reported, and the project keeps its
    // name, its files and its row.
    void renameRefusedBySystem() {
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Obra", "01_00_00", "", {1}));
        const auto before = f.contents(f.version("Obra", "01_00_00"));
        QProcess mount;
        // Binding the folder onto itself changes none of its content but turns it into a mount
        // point.
        mount.start("mount", {"--bind", f.project("Obra"), f.project("Obra")});
        QVERIFY(mount.waitForFinished());
        QVERIFY2(mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0,
                 "mount --bind was refused: " + mount.readAllStandardError());
        Manager m(f);
        m.names << "Outra";
        m.c->FillProjectList("Obra");
        // The results are only collected here and checked after the unmount. A failing check
        // returns at once and would leave the folder mounted.
        const bool renamed = m.c->RenameSelected();
        const QStringList listed = m.c->projectNames();
        const QString selected = m.c->selectedProjectName();
        QProcess::execute("umount", {f.project("Obra")});
        QVERIFY(!renamed);
        QCOMPARE(m.told(), QStringList{"Operação fich. inválida"});
        QCOMPARE(listed, QStringList{"Obra"});
        QCOMPARE(selected, QStringLiteral("Obra"));
        QCOMPARE(f.contents(f.version("Obra", "01_00_00")), before);
        QVERIFY(!QFileInfo::exists(f.project("Outra")));
    }

    // Renaming the open project moves its version folder along, so that the next save goes there.
    void renameOpenProject() {
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Obra", "01_00_00", "", {1}));
        Manager m(f);
        m.c->FillProjectList("Obra");
        QVERIFY(m.c->OpenSelected());
        // Set by hand, as the Manager has no hook that does it on opening. The controller learns
        // from this name that the project being renamed is the open one.
        m.openName = "Obra";
        m.names << "Outra";
        QVERIFY(m.c->RenameSelected());
        QCOMPARE(QDir::cleanPath(m.index.folder()), f.version("Outra", "01_00_00"));
        QCOMPARE(m.openName, QStringLiteral("Outra"));
        // The changed panel exists only in Work until SaveFromWork. Had the index kept the old
        // folder, the save would miss "Outra" and might bring "Obra" back.
        QVERIFY(writeAll(f.work() + "/PANEL01.XML", "changed"));
        QVERIFY2(m.index.SaveFromWork(), qPrintable(m.index.LastFileError()));
        QVERIFY(!QFileInfo::exists(f.project("Obra")));
        QCOMPARE(readAll(f.version("Outra", "01_00_00") + "/PANEL01.XML"), QByteArray("changed"));
        // The saved index file must carry the new name as well, not just lie in a folder of that
        // name.
        QCOMPARE(LoadProject(f.version("Outra", "01_00_00") + "/Project.XML")->Name(),
                 QStringLiteral("Outra"));
    }

    void deleteProject_data() {
        QTest::addColumn<QString>("openName");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<bool>("closed");
        // The rows are A, B and C, so row 1 is B. Deleting it moves the selection to C, which
        // takes its place, and "b" still counts as the open project because letter case is
        // ignored.
        QTest::newRow("the open one, other case") << "b" << 1 << "C" << true;
        QTest::newRow("another one") << "A" << 1 << "C" << false;
        // Row 2 is C and nothing follows it, so the selection falls back to B.
        QTest::newRow("the last row") << "" << 2 << "B" << false;
    }
    void deleteProject() {
        QFETCH(QString, openName);
        QFETCH(int, row);
        QFETCH(QString, selectedAfter);
        QFETCH(bool, closed);
        ProjectFolderFixture f;
        for (const char* p : {"A", "B", "C"})
            QVERIFY(f.makeVersion(p, "01_00_00"));
        Manager m(f);
        m.openName = openName;
        m.c->FillProjectList();
        m.c->SelectProject(row);
        const QString name = m.c->selectedProjectName();
        // The answers are used in order: No makes the first attempt return false with the folder
        // intact, and Yes lets the second one delete it.
        m.prompter.answers = {pbNo, pbYes};
        QVERIFY(!m.c->DeleteSelected());
        QVERIFY(QFileInfo::exists(f.project(name)));
        QVERIFY(m.c->DeleteSelected());
        QCOMPARE(m.told().last(), "Tem a certeza de que deseja apagar o projecto? " + name);
        QVERIFY(!QFileInfo::exists(f.project(name)));
        // The closed event is expected only when the deleted project was the open one.
        QCOMPARE(m.events.contains("closed"), closed);
        QCOMPARE(m.c->selectedProjectName(), selectedAfter);
    }

    void deleteVersion() {
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Obra", "01_00_00"));
        QVERIFY(f.makeVersion("Obra", "01_01_00"));
        QVERIFY(f.makeVersion("Outra", "01_00_00"));
        Manager m(f);
        // Only the index folder marks 01_00_00 as the version in Work. No project name is set as
        // open.
        m.index.setFolder(f.version("Obra", "01_00_00"));
        m.c->FillProjectList("Obra");
        m.prompter.answers = {pbYes, pbYes};
        // The newest version, 01_01_00, is the selected one. It is not the one in Work, so
        // deleting it must not report a closed project.
        QVERIFY(m.c->DeleteSelectedVersion());
        QCOMPARE(m.told().first(), QStringLiteral("De certeza que deseja apagar versão 01_01_00?"));
        QVERIFY(!QFileInfo::exists(f.version("Obra", "01_01_00")));
        QCOMPARE(m.c->versions(), QStringList{"01_00_00"});
        QVERIFY(!m.events.contains("closed"));
        // The last version takes its project along; it was the one in Work.
        QVERIFY(m.c->DeleteSelectedVersion());
        QVERIFY(!QFileInfo::exists(f.project("Obra")));
        QCOMPARE(m.c->projectNames(), QStringList{"Outra"});
        QVERIFY(m.events.contains("closed"));
    }

    // Through the window: the Delete key on the project list deletes, a double click opens and closes it.
    void keysAndDoubleClick() {
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("A", "01_00_00"));
        QVERIFY(f.makeVersion("B", "01_00_00", "", {4}));
        Manager m(f);
        TFormProject form(*m.c);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(form.activated() && form.projectList()->topLevelItemCount() == 2);
        form.projectList()->setCurrentItem(form.projectList()->topLevelItem(0));
        // One Yes for the question that the Delete key brings up.
        m.prompter.answers = {pbYes};
        QTest::keyClick(form.projectList(), Qt::Key_Delete);
        QVERIFY(!QFileInfo::exists(f.project("A")));
        // The window has to follow the controller: the row of A disappears and B becomes current,
        // which also fills the version list used next.
        QCOMPARE(form.projectList()->topLevelItemCount(), 1);
        QCOMPARE(form.projectList()->currentItem()->text(0), QStringLiteral("B"));
        QTreeWidget* versions = form.versionList();
        // Clicks go to the viewport, in its coordinates. An invalid rectangle would mean that the
        // row is not laid out and the clicks would miss it.
        const QRect cell = versions->visualItemRect(versions->topLevelItem(0));
        QVERIFY(cell.isValid());
        int doubles = 0;
        connect(versions, &QTreeWidget::itemDoubleClicked, this, [&] { ++doubles; });
        // A double click as the platform delivers it: a press and release, then the double-click event.
        QTest::mouseClick(versions->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(versions->viewport(), Qt::LeftButton, {}, cell.center());
        // The deletion question is the only message, so the double click opened B without a
        // complaint. On a failure the joined texts are printed.
        QVERIFY2(m.told().size() == 1, qPrintable(m.told().join('|')));
        QCOMPARE(doubles, 1);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // PANEL04 belongs only to B, so its presence in Work shows that B's version was copied
        // there.
        QVERIFY(QFileInfo::exists(f.work() + "/PANEL04.XML"));
    }
};

QTEST_MAIN(TestProjectManager)
#include "tst_projectmanager.moc"
