/*
 * Runs the main window's project commands from end to end: opening, closing with the save
 * question, creating, deleting, saving, saving under a new name and importing. In most tests
 * scripts take the place of the dialogs and act on the dialogs' controllers, while the window, the
 * folders and the index are real. The last few tests install the program's own dialogs or reach
 * the project part itself. Roads must be started before anything is created on disk, since its
 * paths come from the folder made at the start. A test then opens a project, changes Work or the
 * loaded index, runs a command and compares the version folder, Work, the trail and the questions
 * asked.
 */
#include <QtTest>

#include "ProjectFolderFixture.h"
#include "main/MainWindowFixture.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "platform/Archive.h"
#include "ui/project/FormImport.h"
#include "ui/project/FormProject.h"
#include "ui/project/FormProjectName.h"
#include "ui/project/ProjectManagerController.h"
#include "ui/project/ProjectRoads.h"
#include "ui/project/SaveAsController.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// Compared as whole text to count the save questions, so it has to match the program's wording
// exactly.
const QString kSaveQuestion = QStringLiteral("Pretende guardar o projecto?");

// The real main window with the real project roads; the dialogs are scripts acting on their controllers
// as the user would.
struct Roads {
    Roads() {
        // The script is looked up when the dialog would open, so a test can set or replace it
        // after the start. Without a script the dialog counts as cancelled.
        dialogs.runManager = [this](TProjectManagerController& c) { return manager ? manager(c) : false; };
        dialogs.runSaveAs = [this](TSaveAsController& c) { return saveAs ? saveAs(c) : false; };
        dialogs.askProjectName = [this](const QString&) {
            return names.isEmpty() ? QString() : names.takeFirst();
        };
        // This has to be set before start(), because the parts are put together while the window
        // is being built.
        w.adjustParts = [this](TMainParts& parts) {
            parts.projects = [this](TMainController& main, QWidget*) -> std::unique_ptr<IProjectRoads> {
                auto r = std::make_unique<TProjectRoads>(main, dialogs);
                // Keeps a plain pointer into the part that is handed over on the next line. The
                // window's side owns it.
                roads = &r->roads();
                return r;
            };
        };
    }
    // Returns an empty string on success and the error text otherwise. The folder has to be made
    // first because the window starts in it.
    QString start() {
        const QString error = w.makeFolder();
        return error.isEmpty() ? w.start() : error;
    }
    // Relies on w.folder ending in a separator, as none is added here.
    QString projects() const { return w.folder + "Projects"; }
    QString work() const { return w.folder + "Work"; }
    QString version(const QString& p, const QString& v) const { return projects() + "/" + p + "/" + v; }
    // The manager script that opens a project's newest version.
    static std::function<bool(TProjectManagerController&)> opens(const QString& name) {
        // The name is captured by value, because the script runs only later, when the manager
        // would be shown. FillProjectList selects the newest version, and OpenSelected then takes
        // that one.
        return [name](TProjectManagerController& c) {
            c.FillProjectList(name);
            return c.OpenSelected();
        };
    }
    // Judges success by the name now open, as the command itself reports nothing here. The script
    // stays set and would answer the next manager run as well.
    bool open(const QString& name) {
        manager = opens(name);
        roads->OpenProject();
        return roads->currentProjectName() == name;
    }
    int questions() const {
        int n = 0;
        // The comparison adds 1 for each match, so other messages do not disturb the count.
        for (const auto& a : w.prompter.asked)
            n += a.text == kSaveQuestion;
        return n;
    }
    QStringList told() const {
        QStringList texts;
        for (const auto& a : w.prompter.asked)
            texts << a.text;
        return texts;
    }

    MainWindowFixture w;
    TProjectDialogs dialogs;
    // Null until the window has started, and it stays null in tests that replace adjustParts.
    TProjectRoadsController* roads = nullptr;
    // The return value stands for how the dialog was left: true when a project was opened, false
    // when it was cancelled.
    std::function<bool(TProjectManagerController&)> manager;
    std::function<bool(TSaveAsController&)> saveAs;
    QStringList names;
};

// The ways in which Work or the loaded index can come to differ from the saved version, with two
// that must not count as a difference.
enum class Edit { None, TouchPanel, DeletePanel, AddPanelFile, IndexSetting, SwapPanels, SameValue };

// Makes the change in an open project that has panels 1 and 2. It returns false if the change
// could not be made, so that a failed preparation is not mistaken for a wrong result.
bool edit(Roads& r, Edit e) {
    TPropProject& index = *r.w.main().project();
    switch (e) {
    case Edit::None:
        return true;
    case Edit::TouchPanel:
        // Only the date changes and the bytes stay the same, which shows that the date alone is
        // enough to count as changed.
        return setModified(r.work() + "/PANEL02.XML", QDateTime::currentDateTime());
    case Edit::DeletePanel:
        return QFile::remove(r.work() + "/PANEL02.XML");
    case Edit::AddPanelFile:
        // A panel file that the version does not have. A comparison that went only through the
        // version's files would miss it.
        return writeAll(r.work() + "/PANEL07.XML", "<Panel/>");
    case Edit::IndexSetting:
        // Changes just the loaded index. No file in Work differs yet, so comparing the folders
        // would not find this change.
        return index.SetPropText("City", "Porto");
    case Edit::SwapPanels:
        // The new order is also written to the index file, so the change is in Work and not just
        // in memory.
        return index.SwapPanels(0, 1) && index.SaveIndex();
    case Edit::SameValue:
        // The version already has this value, so writing it again must not mark the index as
        // changed.
        return index.SetPropText("Version", "01_00_00");
    }
    return false;
}

} // namespace

// Needed for Edit to be used as a test data column. The macro has to stand at global scope and
// before the first use.
Q_DECLARE_METATYPE(Edit)

class TestProjectRoads : public QObject {
    Q_OBJECT

private slots:
    // The project name is a program-wide value, so a test that ends with a project open would hand
    // it on to the next one.
    void cleanup() { programValues().projectName.clear(); }

    void saveQuestion_data() {
        QTest::addColumn<Edit>("change");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing changed") << Edit::None << false;
        // Together with the row above, this is the case where closing must stay silent.
        QTest::newRow("same value written again") << Edit::SameValue << false;
        QTest::newRow("panel file dated anew") << Edit::TouchPanel << true;
        QTest::newRow("panel deleted from Work") << Edit::DeletePanel << true;
        QTest::newRow("panel file added") << Edit::AddPanelFile << true;
        QTest::newRow("project setting") << Edit::IndexSetting << true;
        QTest::newRow("panels reordered") << Edit::SwapPanels << true;
    }
    // Closing asks exactly when saving would change the version; No leaves the version as it was.
    void saveQuestion() {
        QFETCH(Edit, change);
        QFETCH(bool, asks);
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        // Made after the start, because the projects path is only known once the window's folder
        // exists.
        QVERIFY(makeVersionIn(r.projects(), "Obra", "01_00_00", "", {1, 2}));
        QVERIFY(r.open("Obra"));
        QVERIFY(r.w.window->pnlProject->isVisible());
        QCOMPARE(r.questions(), 0);
        // The temporary fixture is used only for its function that reads a folder into a map. The
        // copy is taken before the change to compare with later.
        const auto version = ProjectFolderFixture().contents(r.version("Obra", "01_00_00"));
        QVERIFY(edit(r, change));
        QCOMPARE(r.roads->WorkChanged(), asks);
        // Queued for every row, though rows without a change never ask and leave it unused.
        r.w.prompter.answers = {pbNo};
        r.roads->CloseProject(true);
        QCOMPARE(r.questions(), int(asks));
        QCOMPARE(ProjectFolderFixture().contents(r.version("Obra", "01_00_00")), version);
        QVERIFY(!r.w.window->pnlProject->isVisible());
        QVERIFY(r.roads->currentProjectName().isEmpty());
        // Closing takes away the views and the name but leaves the files in Work.
        QVERIFY(QFileInfo::exists(r.work() + "/Project.XML"));
    }

    // The same rows as above, so a new kind of change is tested with both answers.
    void yesSaves_data() { saveQuestion_data(); }
    // Yes saves the version, after which Work and the version agree and closing asks no more.
    void yesSaves() {
        QFETCH(Edit, change);
        QFETCH(bool, asks);
        // Rows that bring up no question have no Yes to give, so they end here and pass.
        if (!asks)
            return;
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        QVERIFY(makeVersionIn(r.projects(), "Obra", "01_00_00", "", {1, 2}));
        QVERIFY(r.open("Obra"));
        QVERIFY(edit(r, change));
        r.w.prompter.answers = {pbYes};
        r.roads->CloseProject(true);
        QCOMPARE(r.questions(), 1);
        ProjectFolderFixture names;
        // After saving, both folders must hold the same files with the same content. This also
        // covers a panel that was deleted from or added to Work.
        QCOMPARE(names.contents(r.version("Obra", "01_00_00")), names.contents(r.work()));
        // This setting was only in the loaded index, so equal folders would not prove that it was
        // saved. It could be missing from both.
        if (change == Edit::IndexSetting)
            QCOMPARE(LoadProject(r.version("Obra", "01_00_00") + "/Project.XML")->City(),
                     QStringLiteral("Porto"));
        QVERIFY(r.open("Obra"));
        QVERIFY(!r.roads->WorkChanged());
        r.roads->CloseProject(true);
        // The count runs over the whole test: it is still the one question from the first close,
        // so the second close asked nothing.
        QCOMPARE(r.questions(), 1);
    }

    // Opening another project asks about the open one before its Work is replaced.
    void openingAnotherAsksFirst() {
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        QVERIFY(makeVersionIn(r.projects(), "A", "01_00_00", "", {1}));
        QVERIFY(makeVersionIn(r.projects(), "B", "01_00_00", "", {5}));
        QVERIFY(r.open("A"));
        // Gives A something to save. If Work were replaced before the question, this text would be
        // lost.
        QVERIFY(writeAll(r.work() + "/PANEL01.XML", "trabalho de A"));
        r.w.prompter.answers = {pbYes};
        QVERIFY(r.open("B"));
        QCOMPARE(r.questions(), 1);
        QCOMPARE(readAll(r.version("A", "01_00_00") + "/PANEL01.XML"), QByteArray("trabalho de A"));
        // B has only panel 5 and A only panel 1, so Work must have gained one file and lost the
        // other.
        QVERIFY(QFileInfo::exists(r.work() + "/PANEL05.XML"));
        QVERIFY(!QFileInfo::exists(r.work() + "/PANEL01.XML"));
        QVERIFY(r.w.window->pnlProject->isVisible());
        QVERIFY(r.w.main().commonData()->isActive());
        // One entry for each of the two projects opened.
        QCOMPARE(r.w.trail().count("inspector.ShowHelpPane 1"), 2);
    }

    // A cancelled manager leaves the open project open under its name.
    void cancelKeepsProject() {
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        QVERIFY(makeVersionIn(r.projects(), "A", "01_00_00"));
        QVERIFY(r.open("A"));
        // Returning false is what a cancelled dialog does. The script neither fills the list nor
        // opens anything.
        r.manager = [](TProjectManagerController&) { return false; };
        r.roads->OpenProject();
        QCOMPARE(r.roads->currentProjectName(), QStringLiteral("A"));
        QVERIFY(r.w.window->pnlProject->isVisible());
    }

    // Deleting the open project from the manager hides its views at once.
    void deletingOpenProjectHidesViews() {
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        QVERIFY(makeVersionIn(r.projects(), "A", "01_00_00"));
        QVERIFY(makeVersionIn(r.projects(), "B", "01_00_00"));
        QVERIFY(r.open("A"));
        // The visibility is noted inside the script, while the manager is still running. After the
        // command has returned it would no longer show when the views were hidden.
        bool hiddenDuringRun = false;
        r.manager = [&](TProjectManagerController& c) {
            // The lower-case name finds A, which is the open project.
            c.FillProjectList("a");
            r.w.prompter.answers = {pbYes};
            c.DeleteSelected();
            hiddenDuringRun = !r.w.window->pnlProject->isVisible();
            // The manager is left without opening another project, so nothing is open at the end.
            return false;
        };
        r.roads->DeleteProject();
        QVERIFY(hiddenDuringRun);
        QVERIFY(!QFileInfo::exists(r.projects() + "/A"));
        QVERIFY(r.roads->currentProjectName().isEmpty());
        // An empty folder means that the index no longer points at the deleted version, and a
        // later save cannot write there.
        QVERIFY(r.w.main().project()->folder().isEmpty());
        // The project is gone, so asking whether to save it would make no sense.
        QCOMPARE(r.questions(), 0);
    }

    // A new project is created by the manager and opened from it.
    void newProject() {
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        r.names << "Nova";
        r.manager = [](TProjectManagerController& c) {
            c.FillProjectList();
            // NewProject selects what it has created, so OpenSelected opens exactly that. If
            // creating fails, the second call is skipped.
            return c.NewProject() && c.OpenSelected();
        };
        r.roads->NewProject();
        QCOMPARE(r.roads->currentProjectName(), QStringLiteral("Nova"));
        QVERIFY(QFileInfo(r.version("Nova", "01_00_00") + "/Project.XML").isFile());
        QCOMPARE(LoadProject(r.work() + "/Project.XML")->Name(), QStringLiteral("Nova"));
        QVERIFY(r.w.main().commonData()->isActive());
        QVERIFY(r.w.trail().contains("tree.LoadProjectTree Nova"));
        // The help pane entry that opening an existing project leaves in the trail must be missing
        // for a new one.
        QVERIFY(!r.w.trail().contains("inspector.ShowHelpPane 1"));
        QVERIFY(!r.roads->WorkChanged());
    }

    // A project the tree refuses is closed without the save question.
    void otherEdition() {
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        QVERIFY(makeVersionIn(r.projects(), "A", "01_00_00"));
        r.w.fakes.tree->acceptsProjects = false;
        r.manager = Roads::opens("A");
        r.roads->OpenProject();
        QVERIFY(r.told().contains("Este projecto é imcompatível com a aplicação actual"));
        // Nothing of the refused project may stay behind: no name, no visible views and no
        // question about saving it.
        QVERIFY(r.roads->currentProjectName().isEmpty());
        QVERIFY(!r.w.window->pnlProject->isVisible());
        QCOMPARE(r.questions(), 0);
    }

    // Save as leaves the new version open in Work under the project's name, with nothing left to save.
    void saveAs() {
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        QVERIFY(makeVersionIn(r.projects(), "A", "01_00_00", "", {1}));
        QVERIFY(r.open("A"));
        // A change that has not been saved in A. It must end up in the new version only.
        QVERIFY(writeAll(r.work() + "/PANEL01.XML", "novo"));
        r.saveAs = [](TSaveAsController& c) {
            c.setName("B");
            // Only the major number is set. With the other two still at zero from 01_00_00, the
            // new version is 02_00_00.
            c.setMajor(2);
            c.setNotes("feito");
            return c.Accept();
        };
        r.roads->SaveProjectAs();
        QCOMPARE(r.roads->currentProjectName(), QStringLiteral("B"));
        // The index has to point at the new version, or the next save would write into A.
        QCOMPARE(QDir::cleanPath(r.w.main().project()->folder()), r.version("B", "02_00_00"));
        QCOMPARE(readAll(r.version("B", "02_00_00") + "/PANEL01.XML"), QByteArray("novo"));
        QCOMPARE(LoadProject(r.work() + "/Project.XML")->Name(), QStringLiteral("B"));
        QVERIFY(r.w.main().project()->document());
        QVERIFY(!r.roads->WorkChanged());
        // A's own version keeps its old panel, so saving under a new name does not save the old
        // project along the way.
        QVERIFY(readAll(r.version("A", "01_00_00") + "/PANEL01.XML") != "novo");
    }

    // The save command also saves a changed project setting, which lives in the loaded index until then.
    void saveCommandSavesIndex() {
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        QVERIFY(makeVersionIn(r.projects(), "A", "01_00_00"));
        QVERIFY(r.open("A"));
        QVERIFY(r.w.main().project()->SetPropText("City", "Faro"));
        // Goes through the menu code and not the controller, so the connection of the command is
        // tested too.
        r.w.run(10004);
        QCOMPARE(LoadProject(r.version("A", "01_00_00") + "/Project.XML")->City(), QStringLiteral("Faro"));
        QVERIFY(!r.roads->WorkChanged());
    }

    // The program's own dialogs through the menu codes: a new project is named in the name dialog the
    // manager opens, then opened from the manager; each step acts on the modal window shown at the time.
    void programDialogs() {
        Roads r;
        // Replaces the setup made by the Roads constructor, so the scripts are not used and
        // r.roads stays null. It must come before the start.
        r.w.adjustParts = [](TMainParts& parts) { parts.projects = programParts().projects; };
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        QStringList steps;
        // The command below does not return while a modal dialog is open. The timer still fires
        // inside the dialog's own event loop and is therefore what works the dialogs.
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Each tick looks at the active modal window. While the name dialog lies over the
            // manager, it is the active one and is dealt with first.
            if (auto* name = dynamic_cast<TFormProjectName*>(modal); name && name->isVisible()) {
                steps << "name";
                QTest::keyClicks(name->edit(), "Obra Nova");
                QTest::mouseClick(name->okButton(), Qt::LeftButton);
            } else if (auto* manager = dynamic_cast<TFormProject*>(modal); manager && manager->activated()) {
                QTreeWidgetItem* current = manager->projectList()->currentItem();
                // The manager may be up before a project is selected. In that case this tick does
                // nothing and the next one tries again.
                if (!current)
                    return;
                steps << "open " + current->text(0);
                QTest::mouseClick(manager->findChild<QPushButton*>("BitBtnOpenProject"), Qt::LeftButton);
            }
        });
        driver.start();
        // Whatever happens, no modal window outlives the test.
        QTimer::singleShot(10000, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        r.w.run(10001);
        driver.stop();
        // Exactly two steps in this order: the name was asked for once, and the new project was
        // already selected when the manager was used.
        QCOMPARE(steps, (QStringList{"name", "open Obra_Nova"}));
        QCOMPARE(programValues().projectName, QStringLiteral("Obra_Nova"));
        QCOMPARE(LoadProject(r.work() + "/Project.XML")->Name(), QStringLiteral("Obra_Nova"));
        QVERIFY(r.w.window->pnlProject->isVisible());
        QVERIFY(r.w.main().commonData()->isActive());
    }

    // Declining to replace an existing project and renaming the import goes through the program's name
    // dialog: the declined project's own name is a duplicate there, not a way back into that project.
    void importRenamedThroughTheNameDialog_data() {
        QTest::addColumn<QString>("entered");
        // An empty value means that the import must not happen at all.
        QTest::addColumn<QString>("importedInto");
        QTest::newRow("the declined name") << "Obra"
                                           << "";
        QTest::newRow("it in other case") << "OBRA"
                                          << "";
        QTest::newRow("a new name") << "Obra2"
                                    << "Obra2";
    }
    void importRenamedThroughTheNameDialog() {
        QFETCH(QString, entered);
        QFETCH(QString, importedInto);
        Roads r;
        r.w.adjustParts = [](TMainParts& parts) { parts.projects = programParts().projects; };
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        // The archive made below is named after this project, and that brings up the question
        // about replacing it.
        QVERIFY(QDir().mkpath(r.version("Obra", "01_00_00")));
        QVERIFY(writeAll(r.version("Obra", "01_00_00") + "/Project.XML", "<Project/>"));
        QTemporaryDir source;
        QVERIFY(QDir().mkpath(source.filePath("01_00_00")));
        // This file exists only in the archive, so the place where it turns up shows which project
        // was unpacked into.
        QVERIFY(writeAll(source.filePath("01_00_00/Arquivo.XML"), "<Panel/>"));
        const QString archive = r.w.folder + "Obra.QVA";
        QVERIFY(packFolder(source.path(), archive));
        // Replace? No. Rename? Yes.
        r.w.prompter.answers = {pbNo, pbYes};
        QStringList steps;
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* name = dynamic_cast<TFormProjectName*>(modal); name && name->isVisible()) {
                steps << "name";
                QTest::keyClicks(name->edit(), entered);
                QTest::mouseClick(name->okButton(), Qt::LeftButton);
            } else if (auto* form = dynamic_cast<TFormImport*>(modal); form && form->isVisible()) {
                // The import window can still be the active one on later ticks, and without this
                // check the import would be started again.
                if (steps.contains("import"))
                    return;
                steps << "import";
                form->fileEdit()->setText(archive);
                // Clicked outside this timer's slot: the name dialog the import opens must see the timer.
                QPushButton* ok = form->findChild<QPushButton*>("BitBtnImport");
                // The button is the context of the call, so the click is dropped if the window is
                // gone by then.
                QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            }
        });
        driver.start();
        QTimer::singleShot(10000, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        r.w.run(10009);
        driver.stop();
        // The import window comes first and the name dialog opens from it once. A duplicate name
        // ends the import instead of asking again.
        QCOMPARE(steps, (QStringList{"import", "name"}));
        QVERIFY2(!QFileInfo::exists(r.version("Obra", "01_00_00") + "/Arquivo.XML"),
                 "the archive was unpacked into the project whose replacement was declined");
        if (importedInto.isEmpty()) {
            // The message repeats the name as it was typed, so "OBRA" is reported in capitals
            // although the folder is "Obra".
            QVERIFY(r.told().contains("Projecto duplicado: " + entered));
            QCOMPARE(QDir(r.projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Obra"});
        } else {
            // The version folder from the archive is kept beneath the new project name.
            QVERIFY(QFileInfo::exists(r.version(importedInto, "01_00_00") + "/Arquivo.XML"));
            QVERIFY(r.told().contains(importedInto + " importado"));
        }
    }

    // The archive and stick roads do nothing until their hooks are set.
    void hooks() {
        Roads r;
        QVERIFY2(r.start().isEmpty(), "the window did not start");
        // The window knows the part only by its interface, so the cast is needed to reach the
        // hooks.
        auto* part = dynamic_cast<TProjectRoads*>(r.w.main().projects());
        QVERIFY(part);
        QStringList calls;
        // Called before the hook is set: it must return without effect, and the list stays empty.
        part->ImportArchive();
        part->OnImportArchive = [&] { calls << "import"; };
        part->OnWriteToUsb = [&] { calls << "usb write"; };
        r.w.run(10009);
        r.w.run(10010);
        r.w.run(10012);
        // Three commands give two entries. 10009 runs the import, and of the other two just one
        // reaches the writing hook.
        QCOMPARE(calls, (QStringList{"import", "usb write"}));
    }
};

QTEST_MAIN(TestProjectRoads)
#include "tst_projectroads.moc"
