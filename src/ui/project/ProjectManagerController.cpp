/*
 * Reads the project folders under the data root into a list and carries out the open, create,
 * rename and delete steps on the row selected there. Selection runs downwards: choosing a project
 * reads its versions, which chooses a version, which loads its notes. The steps work on that
 * selection and on the shared project index, whose folder tells which version the files in Work
 * belong to. Callbacks tie the steps to the rest of the program, and an unset one is skipped or
 * counts as an empty answer.
 */
#include "ui/project/ProjectManagerController.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "model/Prompter.h"
#include "model/files/NewFiles.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "ui/project/ProjectNames.h"

namespace q4726 {

// The index is held by reference and the prompter as a plain pointer, so the caller keeps both
// alive for as long as this object is used.
TProjectManagerController::TProjectManagerController(QString dataRoot, int edition, TPropProject& project,
                                                     IPrompter* prompter)
    : m_dataRoot(std::move(dataRoot)), m_edition(edition), m_index(project), m_prompter(prompter) {}

// A mode outside 0 to 3 becomes Manager, so 7 is stored as 3. The caption and help page arrays are
// indexed with m_mode unchecked and rely on this.
void TProjectManagerController::SetMode(int mode) {
    m_mode = mode >= Open && mode <= Manager ? mode : Manager;
}

QString TProjectManagerController::caption() const {
    static const char* const captions[] = {"Abrir projecto", "Novo projecto", "Apagar projecto",
                                           "Gestor projectos"};
    return Translate(QString::fromLatin1(captions[m_mode]));
}

QString TProjectManagerController::helpPage() const {
    static const char* const pages[] = {"OpenProject", "NewProject", "DeleteProject", "ProjectManager"};
    return QString::fromLatin1(pages[m_mode]);
}

QString TProjectManagerController::projectsFolder() const {
    return projectsFolderOf(m_dataRoot);
}

void TProjectManagerController::FillProjectList(const QString& select) {
    m_names =
        QDir(projectsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    int row = m_names.indexOf(select);
    // An exact match wins, and letter case is ignored only when there is none. With "CASA" and
    // "Casa" both listed, asking for "Casa" finds its own row, while "casa" takes the first of the
    // two. Without a match the row stays -1, which clears the selection.
    if (row < 0 && !select.isEmpty()) {
        for (int i = 0; i < m_names.size() && row < 0; ++i) {
            if (m_names.at(i).compare(select, Qt::CaseInsensitive) == 0)
                row = i;
        }
    }
    SelectProject(row);
}

QString TProjectManagerController::selectedProjectName() const {
    return m_project >= 0 && m_project < m_names.size() ? m_names.at(m_project) : QString();
}

QString TProjectManagerController::selectedVersionName() const {
    return m_version >= 0 && m_version < m_versions.size() ? m_versions.at(m_version) : QString();
}

// Stores -1 for a row outside the list and then reads the versions again even if the row is
// unchanged, so calling it also refreshes versions, dates and notes after a change on disk.
void TProjectManagerController::SelectProject(int row) {
    m_project = row >= 0 && row < m_names.size() ? row : -1;
    listVersions();
}

void TProjectManagerController::listVersions() {
    m_versions.clear();
    m_dates.clear();
    const QString name = selectedProjectName();
    if (!name.isEmpty()) {
        const QString folder = QDir(projectsFolder()).filePath(name);
        m_versions = versionFoldersOf(folder);
        for (const QString& version : m_versions) {
            const QString index =
                findEntryIgnoringCase(QDir(folder).filePath(version), QStringLiteral("Project.XML"));
            // A version without an index file still gets an empty entry, because m_dates and
            // m_versions are read by the same row number.
            m_dates.append(index.isEmpty() ? QString()
                                           : QLocale().toString(QFileInfo(index).lastModified().date(),
                                                                QLocale::ShortFormat));
        }
    }
    // Row 0 is the highest version, as versionFoldersOf sorts them. Passing -1 for an empty list
    // also clears the notes of the project selected before.
    SelectVersion(m_versions.isEmpty() ? -1 : 0);
}

void TProjectManagerController::SelectVersion(int row) {
    m_version = row >= 0 && row < m_versions.size() ? row : -1;
    showNotes();
}

void TProjectManagerController::showNotes() {
    m_notes.clear();
    // A valid version row implies a valid project row, since m_versions is filled only from the
    // selected project. Both names are therefore set here.
    if (m_version >= 0)
        m_notes = readChangeNotes(
            QDir(QDir(projectsFolder()).filePath(selectedProjectName())).filePath(selectedVersionName()));
}

void TProjectManagerController::tell(const QString& text) {
    askUser(m_prompter, TPromptKind::Information, QString(), text, pbOk);
}

void TProjectManagerController::tellError(const QString& text) {
    askUser(m_prompter, TPromptKind::Error, QString(), text, pbOk);
}

bool TProjectManagerController::confirm(const QString& text) {
    return askUser(m_prompter, TPromptKind::Question, QString(), text, pbYes | pbNo) == pbYes;
}

bool TProjectManagerController::isOpenProject(const QString& name) const {
    const QString open = CurrentProjectName ? CurrentProjectName() : QString();
    return !open.isEmpty() && open.compare(name, Qt::CaseInsensitive) == 0;
}

// The open project is closed before the selection is checked, so it is closed even when the method
// then returns false for a missing project or version.
bool TProjectManagerController::OpenSelected() {
    if (CloseOpenProject)
        CloseOpenProject();
    if (m_project < 0) {
        tell(Translate(QStringLiteral("Seleccione um projecto")));
        return false;
    }
    if (m_version < 0) {
        tell(Translate(QStringLiteral("Seleccione uma versão de projecto")));
        return false;
    }
    const QString project = selectedProjectName();
    const QString version = selectedVersionName();
    // Kept so that a failed copy can put it back. The new folder has to be set first, because
    // OpenToWork takes no argument and works from the index's folder.
    const QString before = m_index.folder();
    m_index.setFolder(QDir(QDir(projectsFolder()).filePath(project)).filePath(version));
    const QString work = workFolderOf(m_dataRoot);
    if (!m_index.OpenToWork()) {
        // Work was left as it was: the folder of what Work holds stays too.
        const QString reason = m_index.LastFileError();
        m_index.setFolder(before);
        tellError(reason);
        return false;
    }
    // The index is now loaded from the copy in Work, not from the version folder. From here on a
    // failure leaves the new folder set, as Work already holds this version's files.
    if (!m_index.OpenIndex(QDir(work).filePath(QStringLiteral("Project.XML")))) {
        tellError(m_index.LastFileError());
        return false;
    }
    m_index.SetPropText(QStringLiteral("Project_Name"), project);
    m_index.SetPropText(QStringLiteral("Version"), version);
    if (!m_index.SaveIndex()) {
        tellError(m_index.LastFileError());
        return false;
    }
    // Naming the copy after its folder is no change of the user's.
    m_index.MarkIndexSaved();
    // Set only after every step has succeeded. The caller takes an empty chosen project to mean
    // that none was chosen.
    m_chosenProject = project;
    m_chosenVersion = version;
    return true;
}

bool TProjectManagerController::NewProject() {
    if (CloseOpenProject)
        CloseOpenProject();
    const QString name = AskProjectName ? AskProjectName(QString()) : QString();
    if (name.isEmpty())
        return false;
    try {
        createProjectFolder(m_dataRoot, name, m_edition);
    } catch (const Error& e) {
        // A project whose folders or files could not be made is not listed.
        tellError(e.message());
        FillProjectList(selectedProjectName());
        return false;
    }
    // Only the folder has been created at this point. The index and Work are not touched, and the
    // first version is recorded as the chosen one.
    m_chosenProject = name;
    m_chosenVersion = QString::fromLatin1(kFirstProjectVersion);
    FillProjectList(name);
    return true;
}

bool TProjectManagerController::RenameSelected() {
    const QString old = selectedProjectName();
    if (old.isEmpty())
        return false;
    const QString name = AskProjectName ? AskProjectName(old) : QString();
    if (name.isEmpty() || name == old)
        return false;
    const QDir projects(projectsFolder());
    const QString from = projects.filePath(old);
    const QString to = projects.filePath(name);
    if (QFileInfo(from).isDir()) {
        if (!QDir().rename(from, to)) {
            tellError(Translate(QStringLiteral("Operação fich. inválida")));
            return false;
        }
        // On a volume that ignores letter case the old name still finds the renamed folder.
        if (isRemainderOf(from, to))
            DeleteDirTree(from, projects.path());
    }
    if (isOpenProject(old)) {
        // The open project's saves go to the renamed folder from now on.
        const QString folder = m_index.folder();
        // The closing slash keeps a project whose name merely begins the same from matching:
        // "Casa/" is no prefix of "Casa2/01_00_00". For "Casa/01_00_00" the part after the prefix
        // is "01_00_00", which is then appended to the renamed folder.
        const QString prefix = QFileInfo(from).absoluteFilePath() + QLatin1Char('/');
        const QString normal = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (normal.startsWith(prefix))
            m_index.setFolder(QFileInfo(to).absoluteFilePath() + QLatin1Char('/') +
                              normal.mid(prefix.size()));
        if (m_index.document())
            m_index.SetPropText(QStringLiteral("Project_Name"), name);
        if (OnRenamedOpenProject)
            OnRenamedOpenProject(name);
    }
    FillProjectList(name);
    return true;
}

bool TProjectManagerController::DeleteSelected() {
    const QString name = selectedProjectName();
    if (name.isEmpty())
        return false;
    if (!confirm(Translate(QStringLiteral("Tem a certeza de que deseja apagar o projecto? ")) + name))
        return false;
    // Remembered because FillProjectList() without a name resets the selection to -1. After
    // deleting row 2 of three projects two are left, so min(2, 1) selects row 1; deleting row 0
    // selects the project that moved up into it.
    const int row = m_project;
    FileFailure failure;
    if (!DeleteDirTree(QDir(projectsFolder()).filePath(name), projectsFolder(), &failure)) {
        tellError(Translate(QStringLiteral("Operação fich. inválida")));
        // The deletion may have stopped halfway, so the list is read again from disk and the
        // project stays selected if its folder is still there.
        FillProjectList(name);
        return false;
    }
    if (isOpenProject(name) && OnProjectClosed)
        OnProjectClosed();
    FillProjectList();
    SelectProject(m_names.isEmpty() ? -1 : std::min<int>(row, m_names.size() - 1));
    return true;
}

bool TProjectManagerController::DeleteSelectedVersion() {
    const QString name = selectedProjectName();
    const QString version = selectedVersionName();
    if (name.isEmpty() || version.isEmpty()) {
        tell(Translate(QStringLiteral("Seleccione uma versão de projecto")));
        return false;
    }
    if (!confirm(Translate(QStringLiteral("De certeza que deseja apagar versão %1?")).arg(version)))
        return false;
    const QString projectFolder = QDir(projectsFolder()).filePath(name);
    const QString folder = QDir(projectFolder).filePath(version);
    if (!DeleteDirTree(folder, projectsFolder())) {
        tellError(Translate(QStringLiteral("Operação fich. inválida")));
        return false;
    }
    // The folder is already deleted here, but absoluteFilePath works on the path text alone and
    // does not need it to exist. Backslashes are turned round first so that both paths are spelled
    // alike.
    const QString open = QString(m_index.folder()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool wasOpen =
        !open.isEmpty() && QFileInfo(open).absoluteFilePath() == QFileInfo(folder).absoluteFilePath();
    listVersions();
    // A project does not outlive its last version: its folder goes too, and the selection moves to
    // the same row or the new last one.
    if (m_versions.isEmpty()) {
        DeleteDirTree(projectFolder, projectsFolder());
        const int row = m_project;
        FillProjectList();
        SelectProject(m_names.isEmpty() ? -1 : std::min<int>(row, m_names.size() - 1));
    }
    if (wasOpen && OnProjectClosed)
        OnProjectClosed();
    return true;
}

} // namespace q4726
