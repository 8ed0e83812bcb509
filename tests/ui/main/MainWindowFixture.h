#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "FakeMainParts.h"
#include "model/ProgramValues.h"
#include "model/files/dmCommon.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "support/FakePrompter.h"
#include "ui/main/MainMenu.h"
#include "ui/main/ProgramParts.h"
#include "ui/main/Q4726Form.h"

namespace q4726::test {

// The real main window on a program folder of its own: a temporary folder holding a link to the test
// program under the name the program is to be started as (which gives the edition), with the program's
// date that of the test program. The window's parts are fakes writing to one trail unless asked otherwise,
// and its questions are answered by a scripted prompter.
class MainWindowFixture {
public:
    explicit MainWindowFixture(QString programName = QStringLiteral("NUV-QMH"))
        : m_programName(std::move(programName)) {}
    ~MainWindowFixture() { window.reset(); }

    // The folder and the link; files a test wants there before the start can be put in after this.
    QString makeFolder() {
        if (!dir.isValid())
            return QStringLiteral("no temporary folder");
        folder = QDir(dir.path()).canonicalPath() + QLatin1Char('/');
        programPath = folder + m_programName;
        if (!QFile::exists(programPath) && !QFile::link(QCoreApplication::applicationFilePath(), programPath))
            return QStringLiteral("no link %1").arg(programPath);
        return QString();
    }

    // Creates the window (and shows it unless told not to); an error text when it could not be started.
    QString start(bool withFakes = true, bool show = true) {
        if (folder.isEmpty()) {
            const QString error = makeFolder();
            if (!error.isEmpty())
                return error;
        }
        paths = programPathsOf(programPath);
        window = std::make_unique<TForm4726>(paths, withFakes ? parts() : TMainParts{},
                                             customPrompter ? customPrompter : &prompter);
        if (show) {
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                return QStringLiteral("the window was not exposed");
        }
        return QString();
    }

    // The fakes, with the program's own inspector, forms and help viewer in place of theirs when builtParts.
    TMainParts parts() {
        TMainParts p = fakes.parts();
        if (builtParts) {
            const TMainParts built = programParts();
            p.inspector = built.inspector;
            p.forms = built.forms;
            p.help = built.help;
        }
        if (adjustParts)
            adjustParts(p);
        if (builtPanelRoads)
            p.panels = programParts().panels;
        if (builtViews) {
            const TMainParts built = programParts();
            p.tree = built.tree;
            p.panelView = built.panelView;
        }
        return p;
    }

    TMainController& main() { return window->controller(); }
    TMainMenu& menu() { return window->mainMenu(); }
    QAction* item(const char* objectName) { return menu().item(QString::fromLatin1(objectName)); }

    // A new project with panels of the given types, opened as the project manager opens one: its first
    // version copied into Work, its index and common data loaded, the project views shown.
    QString openProject(const QString& name, const QList<TPanelType>& panels) {
        try {
            TPropProject& project = *main().project();
            project.setFolder(createProjectFolder(paths.dataRoot, name, main().edition()));
            if (!project.OpenToWork())
                return QStringLiteral("OpenToWork: ") + project.LastFileError();
            const QString work = workFolderOf(paths.dataRoot);
            if (!project.OpenIndex(work + QStringLiteral("/Project.XML")))
                return QStringLiteral("OpenIndex: ") + project.LastFileError();
            if (!main().commonData()->OpenFile(work, QStringLiteral("Common.XML")))
                return QStringLiteral("Common.XML: ") + main().commonData()->lastError();
            int n = 0;
            for (const TPanelType type : panels) {
                if (!project.AddPanel(QStringLiteral("Painel %1").arg(++n), type))
                    return QStringLiteral("AddPanel: ") + project.LastFileError();
            }
            programValues().projectName = name;
            main().ShowProjectViews(true);
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    }

    // The panel node at a position (from 1) is the one selected in the tree.
    void selectPanel(int position) { fakes.tree->position = position; }
    void run(int code, bool extend = false) { main().ExecuteCommand(nullptr, code, extend); }
    // The trail from here on.
    void clearTrail() { fakes.trail.clear(); }
    Trail& trail() { return fakes.trail; }

    QTemporaryDir dir;
    QString folder; // ends with "/"
    QString programPath;
    TProgramPaths paths;
    FakePrompter prompter;
    // Asks instead of prompter when set before the start.
    IPrompter* customPrompter = nullptr;
    // Set before the start: the program's inspector, forms and help viewer instead of fakes.
    bool builtParts = false;
    // Set before the start: changes the parts the window is built with (a real part in place of a fake).
    std::function<void(TMainParts&)> adjustParts;
    // Set before the start: the program's panel roads instead of the fake.
    bool builtPanelRoads = false;
    // Set before the start: the program's project tree and panel view instead of fakes.
    bool builtViews = false;
    FakeParts fakes;
    std::unique_ptr<TForm4726> window;

private:
    QString m_programName;
};

} // namespace q4726::test
