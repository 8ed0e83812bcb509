/*
 * Connects the main window's project commands with the dialogs, the project index and the views.
 * New, open and delete run the same manager dialog in different modes and end in openTail, which
 * either resets the views for the chosen project or closes one the tree could not load. Saving
 * under another name and closing have their own paths. The open project is known by its name in
 * the program values, where an empty name means that none is open, and Work is compared with the
 * index's folder to decide whether saving is worth asking about.
 */
#include "ui/project/ProjectRoads.h"

#include <QDir>
#include <QFileInfo>

#include "model/ProgramValues.h"
#include "model/Prompter.h"
#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/text/ResStrings.h"
#include "platform/Files.h"
#include "ui/StyleComponents.h"
#include "ui/main/MainController.h"
#include "ui/project/FormProject.h"
#include "ui/project/FormProjectName.h"
#include "ui/project/FormSaveAs.h"
#include "ui/project/ProjectManagerController.h"
#include "ui/project/SaveAsController.h"

namespace q4726 {

namespace {

const QString kIndexFile = QStringLiteral("Project.XML");

// The files of a folder the save question compares: *.XML in any letter case, by name.
QStringList xmlFiles(const QString& folder) {
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive) && !isTemporaryFileName(name))
            names.append(name);
    }
    return names;
}

} // namespace

// Lists the files by which Work and the version differ, judged by modification time and not by
// content. With an empty version folder, all XML files in Work except the index count as changed.
// If both hold A.XML with equal times and only the version holds B.XML, the result is B.XML alone.
QStringList changedWorkFiles(const QString& work, const QString& versionFolder) {
    QStringList changes;
    const QString version = QString(versionFolder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& name : xmlFiles(work)) {
        // The index is left out because its changes are tracked in memory; workChanges adds it
        // when IndexChanged says so.
        if (name == kIndexFile)
            continue;
        const QString copy = version.isEmpty() ? QString() : findEntryIgnoringCase(version, name);
        if (copy.isEmpty() ||
            QFileInfo(copy).lastModified() != QFileInfo(QDir(work).filePath(name)).lastModified())
            changes.append(name);
    }
    // A panel deleted from Work is a change too: the version still has its file.
    if (!version.isEmpty()) {
        for (const QString& name : xmlFiles(version)) {
            if (name.compare(kIndexFile, Qt::CaseInsensitive) != 0 &&
                findEntryIgnoringCase(work, name).isEmpty())
                changes.append(name);
        }
    }
    return changes;
}

// The returned functions keep a reference to main and the window pointer, so both must outlive
// them. Each form lives on the stack for one modal run, and its result is read before it is
// destroyed.
TProjectDialogs programProjectDialogs(TMainController& main, QWidget* window) {
    TProjectDialogs d;
    d.runManager = [window](TProjectManagerController& manager) {
        TFormProject form(manager, window);
        StyleComponents(&form);
        return form.exec() == QDialog::Accepted;
    };
    d.runSaveAs = [window](TSaveAsController& saveAs) {
        TFormSaveAs form(saveAs, window);
        StyleComponents(&form);
        return form.exec() == QDialog::Accepted;
    };
    d.askProjectName = [&main, window](const QString& ownName) {
        TFormProjectName form(main.paths().dataRoot, main.prompter(), ownName, window);
        StyleComponents(&form);
        return form.exec() == QDialog::Accepted ? form.name() : QString();
    };
    return d;
}

TProjectRoadsController::TProjectRoadsController(TMainController& main, TProjectDialogs dialogs)
    : m_main(main), m_dialogs(std::move(dialogs)) {}

QString TProjectRoadsController::currentProjectName() const {
    return programValues().projectName;
}

void TProjectRoadsController::setCurrentProjectName(const QString& name) {
    programValues().projectName = name;
}

bool TProjectRoadsController::projectOpen() const {
    return !currentProjectName().isEmpty();
}

void TProjectRoadsController::tellError(const QString& text) {
    askUser(m_main.prompter(), TPromptKind::Error, QString(), text, pbOk);
}

// Three outcomes come back: true for a project that is chosen and loaded, false with incompatible
// set when the tree refused it, and false without it when the dialog was cancelled, nothing was
// chosen or the index or dialog is missing.
bool TProjectRoadsController::RunProjectManager(int mode, bool& incompatible) {
    incompatible = false;
    TPropProject* index = m_main.project();
    if (!index || !m_dialogs.runManager)
        return false;
    TProjectManagerController manager(m_main.paths().dataRoot, m_main.edition(), *index, m_main.prompter());
    // The functions capture this, and the manager lives only until the end of this call, so they
    // are not called later. Deleting or renaming the open project reaches the program values
    // through them while the dialog is still running.
    manager.CloseOpenProject = [this] { CloseProject(true); };
    manager.AskProjectName = m_dialogs.askProjectName;
    manager.OnProjectClosed = [this] { ProjectClosedByManager(); };
    manager.CurrentProjectName = [this] { return currentProjectName(); };
    manager.OnRenamedOpenProject = [this](const QString& name) { setCurrentProjectName(name); };
    manager.SetMode(mode);
    if (!m_dialogs.runManager(manager) || manager.chosenProject().isEmpty())
        return false;
    m_main.ShowProjectViews(true);
    setCurrentProjectName(manager.chosenProject());
    // "&Abrir projecto" has put the version into Work and saved the index there, in every mode: copying
    // the version again would only undo that save.
    IProjectTreeView* tree = m_main.tree();
    // Without a tree view there is nothing to refuse the project, so it counts as compatible.
    incompatible = tree && !tree->LoadProjectTree(manager.chosenProject());
    return !incompatible;
}

// Copies the version in the index's folder to Work and loads the tree from it. A failed copy is
// reported here and leaves incompatible false, so the caller can tell it from a project the tree
// refused and does not show a second message.
bool TProjectRoadsController::ReloadProjectFromFolder(bool& incompatible) {
    incompatible = false;
    TPropProject* index = m_main.project();
    if (!index)
        return false;
    if (!index->OpenToWork()) {
        tellError(index->LastFileError());
        return false;
    }
    QString name = index->GetPropText(QStringLiteral("Project_Name"));
    IProjectTreeView* tree = m_main.tree();
    incompatible = tree && !tree->LoadProjectTree(name);
    return !incompatible;
}

// Common end of the three manager commands. A cancelled dialog arrives with chosen and
// incompatible both false and changes nothing here.
void TProjectRoadsController::openTail(bool chosen, bool incompatible, bool helpPane) {
    if (chosen) {
        // The old panel is taken off the screen and closed, and its id set to 0, before the data
        // of the new project is loaded.
        m_main.hidePanelViewAndInspector();
        m_main.ClosePanel();
        m_main.setShownPanelId(0);
        m_main.ShowProjectViews(true);
        m_main.ReleaseEmbeddedForms();
        // A failure is only reported; the project stays open.
        if (TdmCommon* common = m_main.commonData();
            common && !common->OpenFile(workFolderOf(m_main.paths().dataRoot), QStringLiteral("Common.XML")))
            tellError(common->lastError());
        if (IInspectorView* inspector = m_main.inspector(); inspector && helpPane)
            inspector->ShowHelpPane(true);
        return;
    }
    if (incompatible) {
        askUser(m_main.prompter(), TPromptKind::Warning, QString(),
                Translate(QStringLiteral("Este projecto é imcompatível com a aplicação actual")), pbOk);
        // No question about saving: the project could not be loaded, so there are no edits of the
        // user's to keep.
        CloseProject(false);
        m_main.RefreshMenus();
    }
}

void TProjectRoadsController::NewProject() {
    bool incompatible = false;
    const bool chosen = RunProjectManager(TProjectManagerController::New, incompatible);
    openTail(chosen, incompatible, false);
}

void TProjectRoadsController::OpenProject() {
    // The open project keeps its name until it is really closed: a cancelled manager leaves it open.
    bool incompatible = false;
    const bool chosen = RunProjectManager(TProjectManagerController::Open, incompatible);
    openTail(chosen, incompatible, true);
}

void TProjectRoadsController::DeleteProject() {
    bool incompatible = false;
    const bool chosen = RunProjectManager(TProjectManagerController::Delete, incompatible);
    openTail(chosen, incompatible, true);
}

void TProjectRoadsController::SaveProjectAs() {
    TPropProject* index = m_main.project();
    if (!index || !projectOpen() || !m_dialogs.runSaveAs)
        return;
    TSaveAsController saveAs(m_main.paths().dataRoot, *index, m_main.prompter());
    saveAs.SetProjectName(index->GetPropText(QStringLiteral("Project_Name")));
    if (!m_dialogs.runSaveAs(saveAs))
        return;
    // The new name is set before the reload, so the program values already name the saved copy
    // when the tree is loaded.
    setCurrentProjectName(saveAs.projectName());
    bool incompatible = false;
    const bool loaded = ReloadProjectFromFolder(incompatible);
    // Done whatever the reload returned, so that the index in memory is the one read from the copy
    // in Work.
    if (!index->OpenIndex(QDir(workFolderOf(m_main.paths().dataRoot)).filePath(kIndexFile)))
        tellError(index->LastFileError());
    if (!loaded && incompatible) {
        askUser(m_main.prompter(), TPromptKind::Warning, QString(),
                Translate(QStringLiteral("Este projecto é imcompatível com a aplicação actual")), pbOk);
        CloseProject(false);
        m_main.RefreshMenus();
    }
}

// The index's folder serves as the version to compare with. The index itself is appended when its
// unsaved changes exist only in memory, where no file time could show them.
QStringList TProjectRoadsController::workChanges() const {
    const TPropProject* index = m_main.project();
    if (!index)
        return {};
    QStringList changes = changedWorkFiles(workFolderOf(m_main.paths().dataRoot), index->folder());
    if (index->IndexChanged())
        changes.append(kIndexFile);
    return changes;
}

bool TProjectRoadsController::WorkChanged() const {
    return !workChanges().isEmpty();
}

void TProjectRoadsController::CloseProject(bool askSave) {
    // Edits still pending in the inspector are committed first, so that the check for changes and
    // the save below include them.
    if (IInspectorView* inspector = m_main.inspector())
        inspector->CommitEdits();
    TPropProject* index = m_main.project();
    // The order of the conditions matters: the question appears only for an open project with
    // changes, and SaveFromWork runs only after a yes. Closing goes on after a no and also after a
    // failed save.
    if (askSave && projectOpen() && index && WorkChanged() &&
        askUser(m_main.prompter(), TPromptKind::Question, QString(),
                Translate(QStringLiteral("Pretende guardar o projecto?")), pbYes | pbNo) == pbYes &&
        !index->SaveFromWork())
        // Work keeps its files: nothing is lost, and the user knows the version was not saved.
        tellError(index->LastFileError());
    if (TdmPanel4726_2* panel = m_main.panelData())
        panel->SetActive(false);
    m_main.ShowProjectViews(false);
    m_main.hidePanelViewAndInspector();
    m_main.ClosePanel();
    m_main.setShownPanelId(0);
    // Cleared last, because projectOpen() above depends on the name.
    setCurrentProjectName(QString());
}

// Used when the manager has deleted the open project or its version. Unlike CloseProject it
// neither commits edits nor offers to save, since the folder to save into no longer exists.
// Emptying the index's folder also stops later deletions from taking it for the open version.
void TProjectRoadsController::ProjectClosedByManager() {
    m_main.hidePanelViewAndInspector();
    m_main.ClosePanel();
    m_main.setShownPanelId(0);
    m_main.ShowProjectViews(false);
    // Nothing is open any more: neither the name nor the version folder of a project that is gone.
    setCurrentProjectName(QString());
    if (TPropProject* index = m_main.project())
        index->setFolder(QString());
}

} // namespace q4726
