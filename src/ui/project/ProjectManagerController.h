#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace q4726 {

class IPrompter;
class TPropProject;

// The project manager's logic without widgets: the project and version lists with their selection, the
// change notes, and the buttons' steps on the data root's Projects folder and the project index.
class TProjectManagerController {
public:
    enum Mode { Open = 0, New = 1, Delete = 2, Manager = 3 };

    TProjectManagerController(QString dataRoot, int edition, TPropProject& project, IPrompter* prompter);

    // Called before "&Abrir projecto" and "&Novo projecto" do anything (the main window's close with the
    // save question).
    std::function<void()> CloseOpenProject;
    // The project-name dialog: the name accepted, or empty when it was cancelled. ownName is the project
    // being renamed (empty for a new one).
    std::function<QString(const QString& ownName)> AskProjectName;
    // The open project or its version folder was deleted.
    std::function<void()> OnProjectClosed;
    // The open project's name (compared without regard to case).
    std::function<QString()> CurrentProjectName;
    // The open project was renamed; its index already points at the renamed folder.
    std::function<void(const QString& name)> OnRenamedOpenProject;

    void SetMode(int mode);
    int mode() const { return m_mode; }
    QString caption() const;
    // The help page by mode: "OpenProject", "NewProject", "DeleteProject" or "ProjectManager".
    QString helpPage() const;

    // Reads the project names again and selects select (none when empty or missing).
    void FillProjectList(const QString& select = QString());
    const QStringList& projectNames() const { return m_names; }
    int selectedProject() const { return m_project; }
    QString selectedProjectName() const;
    // Selects a row (-1 none); lists its versions with the newest selected and shows its notes.
    void SelectProject(int row);

    const QStringList& versions() const { return m_versions; }
    // The short date of each version's Project.XML, in the order of versions().
    const QStringList& versionDates() const { return m_dates; }
    int selectedVersion() const { return m_version; }
    QString selectedVersionName() const;
    void SelectVersion(int row);
    const QString& notes() const { return m_notes; }

    // "&Abrir projecto": true when the version is in Work and the window closes with OK.
    bool OpenSelected();
    // "&Novo projecto": true when a project was created (and selected).
    bool NewProject();
    bool RenameSelected();
    bool DeleteSelected();
    bool DeleteSelectedVersion();

    QString chosenProject() const { return m_chosenProject; }
    QString chosenVersion() const { return m_chosenVersion; }

    QString projectsFolder() const;

private:
    void listVersions();
    void showNotes();
    void tell(const QString& text);
    void tellError(const QString& text);
    bool confirm(const QString& text);
    bool isOpenProject(const QString& name) const;

    QString m_dataRoot;
    int m_edition;
    TPropProject& m_index;
    IPrompter* m_prompter;
    int m_mode = Manager;
    QStringList m_names;
    int m_project = -1;
    QStringList m_versions;
    QStringList m_dates;
    int m_version = -1;
    QString m_notes;
    QString m_chosenProject;
    QString m_chosenVersion;
};

} // namespace q4726
