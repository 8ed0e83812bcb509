#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "ui/main/MainViews.h"

namespace q4726 {

class TMainController;
class TProjectManagerController;
class TSaveAsController;

// The *.XML files (any letter case) in which Work and the version folder differ, Project.XML left out: a
// working file whose date differs from its copy's or that the version lacks, and a file of the version that
// Work lacks.
QStringList changedWorkFiles(const QString& work, const QString& versionFolder);

// The dialogs the project roads open, each run modally over its controller; true when it closed with OK.
// The program's forms unless a test gives its own.
struct TProjectDialogs {
    std::function<bool(TProjectManagerController& manager)> runManager;
    std::function<bool(TSaveAsController& saveAs)> runSaveAs;
    // The project-name dialog: the accepted name, empty when cancelled.
    std::function<QString(const QString& ownName)> askProjectName;
};
// The dialogs as the program shows them, with window as their parent.
TProjectDialogs programProjectDialogs(TMainController& main, QWidget* window);

// The main window's project roads without widgets of their own: new, open, delete, save as and close, the
// save question, and what the project manager's deletions close.
class TProjectRoadsController {
public:
    TProjectRoadsController(TMainController& main, TProjectDialogs dialogs);

    // True when a project was chosen and its tree loaded; incompatible when the tree refused it (a project
    // of the other edition).
    bool RunProjectManager(int mode, bool& incompatible);
    // Copies the index's version folder into Work and loads the tree. False for a copy that failed (said to
    // the user; incompatible stays false) or a tree that refused the project (incompatible true).
    bool ReloadProjectFromFolder(bool& incompatible);
    void NewProject();
    void OpenProject();
    // The manager in delete mode; a project opened there is opened as OpenProject does.
    void DeleteProject();
    void SaveProjectAs();
    void CloseProject(bool askSave);
    // Whether saving would change the version folder: a working file whose date differs from its copy's or
    // that the version lacks, a file of the version that Work lacks, or a change of the loaded index.
    bool WorkChanged() const;
    // The differences WorkChanged found, one file name each, "Project.XML" for the index.
    QStringList workChanges() const;
    void ProjectClosedByManager();

    bool projectOpen() const;
    QString currentProjectName() const;

private:
    void setCurrentProjectName(const QString& name);
    // What follows a manager run: the project shown (with the inspector's help pane when opened), or the
    // other edition's project refused.
    void openTail(bool chosen, bool incompatible, bool helpPane);
    void tellError(const QString& text);

    TMainController& m_main;
    TProjectDialogs m_dialogs;
};

// The main window's IProjectRoads: the roads above; the archive and USB roads call their hooks and do
// nothing without them.
class TProjectRoads : public IProjectRoads {
public:
    TProjectRoads(TMainController& main, TProjectDialogs dialogs) : m_roads(main, std::move(dialogs)) {}

    void NewProject() override { m_roads.NewProject(); }
    void OpenProject() override { m_roads.OpenProject(); }
    void DeleteProject() override { m_roads.DeleteProject(); }
    void SaveProjectAs() override { m_roads.SaveProjectAs(); }
    void CloseProject(bool askSave) override { m_roads.CloseProject(askSave); }
    void ImportArchive() override { call(OnImportArchive); }
    void ExportArchive() override { call(OnExportArchive); }
    void ReadFromUsb() override { call(OnReadFromUsb); }
    void WriteToUsb() override { call(OnWriteToUsb); }

    TProjectRoadsController& roads() { return m_roads; }

    std::function<void()> OnImportArchive;
    std::function<void()> OnExportArchive;
    std::function<void()> OnReadFromUsb;
    std::function<void()> OnWriteToUsb;

private:
    static void call(const std::function<void()>& hook) {
        if (hook)
            hook();
    }

    TProjectRoadsController m_roads;
};

} // namespace q4726
