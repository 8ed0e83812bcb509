/*
 * Chooses the version number for a save under a new version and carries that save out, restoring
 * the index if it fails. SetProjectName loads the current version into both the editable parts and
 * m_current; the setters then use m_current to decide when the lower parts restart at 0 and when
 * they return to the current numbers. Accept checks the name and the version, copies Work into the
 * new folder, and only then turns the index to it. Name and numbers must therefore be set before
 * Accept is called.
 */
#include "ui/project/SaveAsController.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "model/Prompter.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "ui/project/ProjectNames.h"

namespace q4726 {

TSaveAsController::TSaveAsController(QString dataRoot, TPropProject& project, IPrompter* prompter)
    : m_dataRoot(std::move(dataRoot)), m_index(project), m_prompter(prompter) {
    QString changes;
    m_index.GetIndexAttr(QStringLiteral("Changes"), changes);
    m_notes = decodeChangeNotes(changes);
}

// Everything is reset first, so a name without a usable version folder keeps the parts at 0 and
// m_current at 1, 0, 0. An unsafe name is never looked up on disk.
void TSaveAsController::SetProjectName(const QString& name) {
    m_name = name;
    for (Part& part : m_parts)
        part = Part{};
    m_current[0] = 1;
    m_current[1] = m_current[2] = 0;
    const QString projects = projectsFolderOf(m_dataRoot);
    const QString folder = isSafeFolderName(name) ? findEntryIgnoringCase(projects, name) : QString();
    const QStringList versions = folder.isEmpty() ? QStringList() : versionFoldersOf(folder);
    if (versions.isEmpty() || !parseVersionName(versions.first(), m_current[0], m_current[1], m_current[2]))
        return;
    for (int i = 0; i < 3; ++i)
        m_parts[i] = Part{m_current[i], m_current[i]};
}

// With current version 2.5.7, major 3 gives 3.0.0 with free lower parts, and going back to 2
// restores 5 and 7 with their minimums. The minimum is compared too, because a project without
// versions has m_current[0] = 1 but minimum 0, and its major 1 is no existing version.
void TSaveAsController::setMajor(int value) {
    m_parts[0].value = std::clamp(value, m_parts[0].minimum, 99);
    if (m_parts[0].value != m_current[0] || m_parts[0].minimum != m_current[0]) {
        m_parts[1] = Part{};
        m_parts[2] = Part{};
    } else {
        m_parts[1] = Part{m_current[1], m_current[1]};
        m_parts[2] = Part{m_current[2], m_current[2]};
    }
}

// With current version 2.5.7, minor 6 restarts the build at 0 and minor 5 brings back 7 as value
// and minimum. Under major 3, minor 5 leaves the build at 0.
void TSaveAsController::setMinor(int value) {
    m_parts[1].value = std::clamp(value, m_parts[1].minimum, 99);
    // Only under the current major is there a current build to come back to.
    const bool underCurrent = m_parts[0].value == m_current[0] && m_parts[1].minimum == m_current[1];
    if (underCurrent && m_parts[1].value == m_current[1])
        m_parts[2] = Part{m_current[2], m_current[2]};
    else
        m_parts[2] = Part{};
}

void TSaveAsController::setBuild(int value) {
    m_parts[2].value = std::clamp(value, m_parts[2].minimum, 99);
}

QString TSaveAsController::version() const {
    return versionName(m_parts[0].value, m_parts[1].value, m_parts[2].value);
}

// The limit applies to the text as shown, before encodeChangeNotes turns it into its stored form.
void TSaveAsController::setNotes(const QString& text) {
    m_notes = text.left(kChangeNotesMaxLength);
}

void TSaveAsController::tell(const QString& text) {
    askUser(m_prompter, TPromptKind::Error, QString(), text, pbOk);
}

bool TSaveAsController::Accept() {
    if (m_name.isEmpty()) {
        tell(Translate(QStringLiteral("Introduza o nome do projecto")));
        return false;
    }
    // Must come before the paths below, which are built from the name.
    if (!isValidProjectName(m_name)) {
        tell(Translate(QStringLiteral("Nome de projecto inválido: %1")).arg(m_name));
        return false;
    }
    const QString projects = projectsFolderOf(m_dataRoot);
    // A project whose name differs only in letter case is the same project.
    const QString existing = findEntryIgnoringCase(projects, m_name);
    // The spelling on disk wins: typing "alpha" when the folder is "Alpha" saves into "Alpha" and
    // writes that name to the index.
    const QString name = existing.isEmpty() ? m_name : QFileInfo(existing).fileName();
    const QString project = QDir(projects).filePath(name);
    const QString version = this->version();
    const QString folder = QDir(project).filePath(version);
    if (!findEntryIgnoringCase(project, version).isEmpty()) {
        tell(Translate(QStringLiteral("A versão já existe, por favor escolha outro número de versão")));
        return false;
    }

    // The old state has to be read before the copy and the index changes, as undo has nothing else
    // to restore from.
    const QString oldFolder = m_index.folder();
    const QString oldName = m_index.GetPropText(QStringLiteral("Project_Name"));
    const QString oldVersion = m_index.GetPropText(QStringLiteral("Version"));
    const QString oldChanges = m_index.GetPropText(QStringLiteral("Changes"));
    const bool oldChanged = m_index.IndexChanged();
    // Taken before the copy creates the folder. Undo removes the project folder only if this save
    // made it; otherwise the project's other versions would be lost with it.
    const bool madeProject = !QFileInfo::exists(project);
    const auto undo = [&](const QString& reason) {
        DeleteDirTree(folder, projects);
        if (madeProject)
            DeleteDirTree(project, projects);
        m_index.setFolder(oldFolder);
        m_index.SetPropText(QStringLiteral("Project_Name"), oldName);
        m_index.SetPropText(QStringLiteral("Version"), oldVersion);
        m_index.SetPropText(QStringLiteral("Changes"), oldChanges);
        // Putting the texts back must not leave an index that had no unsaved changes marked as
        // changed.
        if (!oldChanged)
            m_index.MarkIndexSaved();
        tell(Translate(QStringLiteral("Operação fich. inválida")) +
             (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
        return false;
    };

    try {
        // The copy lands under a hidden name and becomes the version only once complete.
        saveWorkToVersion(workFolderOf(m_dataRoot), checkVersionFolder(m_dataRoot, folder),
                          defaultFileCopier(), AfterSaveStep);
    } catch (const Error& e) {
        return undo(e.message());
    }
    // The index is touched only after the copy has succeeded. A failed RenameIndex still goes
    // through undo, which removes the finished copy as well.
    m_index.setFolder(folder);
    m_index.SetPropText(QStringLiteral("Project_Name"), name);
    m_index.SetPropText(QStringLiteral("Version"), version);
    m_index.SetPropText(QStringLiteral("Changes"), encodeChangeNotes(m_notes));
    if (!m_index.RenameIndex(QDir(folder).filePath(QStringLiteral("Project.XML"))))
        return undo(m_index.LastFileError());
    // Set last, so that after a failure the dialog still holds the name as typed.
    m_name = name;
    return true;
}

} // namespace q4726
