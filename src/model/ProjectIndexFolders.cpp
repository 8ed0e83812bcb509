/*
 * Moves projects between their version folders and the work folder, and creates new ones. A path
 * from outside goes through checkVersionFolder, which pins it to project/version under the
 * projects folder. Opening copies a version's files into the emptied work folder. Saving builds
 * the new version in a staging folder beside the old one and swaps them by renames, undoing its
 * steps when one fails. Errors are thrown as Error with a translated text.
 */
#include "model/ProjectIndexFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <utility>

#include "model/NewFiles.h"
#include "model/ResStrings.h"
#include "model/SupportFiles.h"
#include "platform/Error.h"

namespace q4726 {

namespace {

[[noreturn]] void fail(const QString& text, const QString& arg) {
    throw Error(Translate(text).arg(arg));
}

[[noreturn]] void fail(const QString& text, const QString& arg1, const QString& arg2) {
    throw Error(Translate(text).arg(arg1, arg2));
}

[[noreturn]] void notAVersionFolder(const QString& folder) {
    fail(QStringLiteral("A pasta %1 não é uma pasta de versão de projecto."),
         QDir::toNativeSeparators(folder));
}

[[noreturn]] void copyFailed(const FileFailure& failure) {
    fail(QStringLiteral("Não foi possível copiar o ficheiro %1: %2"), failure.path, failure.reason);
}

// Copies every file of source into target, which holds none of them; stops at the first failure.
bool copyFiles(const QString& source, const QString& target, const FileCopier& copier, FileFailure& failure) {
    const QDir from(source);
    const QDir to(target);
    // Hidden and system files are listed too; sub-folders are not, which is why a save has to move
    // them separately.
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (isTemporaryFileName(name))
            continue;
        if (!copier(from.filePath(name), to.filePath(name), &failure))
            return false;
    }
    return true;
}

// QDir::rename does not replace an existing target, so callers must clear the new name first.
bool renameFolder(const QString& from, const QString& to) {
    return QDir().rename(from, to);
}

// Moves the sub-folders of one folder into another; undoes the moves made when one fails.
bool moveSubFolders(const QString& from, const QString& to, QList<QString>& moved) {
    const QStringList names =
        QDir(from).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (!renameFolder(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
        // Recorded only after a successful move, so that moveBack touches just the folders that
        // really moved.
        moved.append(name);
    }
    return true;
}

// Takes the current place first: undoing a move from the version into staging means from = staging
// and to = the version.
void moveBack(const QString& from, const QString& to, const QList<QString>& moved) {
    for (const QString& name : moved)
        renameFolder(QDir(from).filePath(name), QDir(to).filePath(name));
}

} // namespace

// A name passes only if it is a single path component: "Alpha 1.0" does, while "a/b", "a\b" and
// ".." do not, since they would lead to another folder.
bool isSafeFolderName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        // The category test adds the control characters 0x80 to 0x9F to those named by number.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void checkFolderName(const QString& name) {
    if (!isSafeFolderName(name))
        fail(QStringLiteral("O nome \"%1\" não pode ser usado como nome de pasta."), name);
}

FileCopier defaultFileCopier() {
    return [](const QString& source, const QString& target, FileFailure* failure) {
        return copyFileReplacing(source, target, failure);
    };
}

QString projectsFolderOf(const QString& dataRoot) {
    return pathIgnoringCase(dataRoot, QStringLiteral("Projects"));
}

QString workFolderOf(const QString& dataRoot) {
    return pathIgnoringCase(dataRoot, QStringLiteral("Work"));
}

// Returns the resolved path of a version folder that is a grandchild of the projects folder, or
// throws. The project and the version need not exist yet, so a first save passes too.
// notAVersionFolder never returns, so each check may rely on the ones before it.
QString checkVersionFolder(const QString& dataRoot, const QString& folder) {
    QString path = folder;
    // Both separators are accepted and trailing ones dropped: "D:\Data\Projects\Alpha\1.0\"
    // becomes "D:/Data/Projects/Alpha/1.0", with version "1.0" and project "Alpha".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty())
        notAVersionFolder(folder);
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 3)
        notAVersionFolder(folder);
    const QString version = parts.at(parts.size() - 1);
    const QString project = parts.at(parts.size() - 2);
    if (!isSafeFolderName(version) || !isSafeFolderName(project))
        notAVersionFolder(folder);

    // Canonical paths have links and ".." resolved, so the comparisons below are about real places
    // on disk. The result is empty when the projects folder does not exist.
    const QString projects = QFileInfo(projectsFolderOf(dataRoot)).canonicalFilePath();
    if (projects.isEmpty())
        notAVersionFolder(folder);
    const QFileInfo versionInfo(path);
    const QFileInfo projectInfo(versionInfo.absolutePath());
    QString projectPath;
    // An existing project folder is judged by where it really lies, which must be directly in the
    // projects folder.
    if (projectInfo.exists()) {
        projectPath = projectInfo.canonicalFilePath();
        if (!projectInfo.isDir() || QFileInfo(projectPath).absolutePath() != projects)
            notAVersionFolder(folder);
    } else {
        // A link whose target is gone counts as not existing, so it is refused explicitly. For a
        // new project the parent must be the projects folder.
        if (projectInfo.isSymLink() || QFileInfo(projectInfo.absolutePath()).canonicalFilePath() != projects)
            notAVersionFolder(folder);
        projectPath = QDir(projects).filePath(project);
    }
    const QString result = QDir(projectPath).filePath(version);
    // The version itself may not be a link, and if it exists it must be a folder that resolves to
    // exactly the path returned.
    if (versionInfo.isSymLink() ||
        (versionInfo.exists() && (!versionInfo.isDir() || versionInfo.canonicalFilePath() != result)))
        notAVersionFolder(folder);
    return result;
}

// The version and its Project.XML are checked before anything in the work folder is deleted, so a
// wrong version leaves the current work alone.
void copyVersionToWork(const QString& versionFolder, const QString& work, const FileCopier& copier) {
    if (!QFileInfo(versionFolder).isDir() ||
        findEntryIgnoringCase(versionFolder, QStringLiteral("Project.XML")).isEmpty())
        fail(QStringLiteral("A versão %1 não tem índice de projecto (Project.XML)."),
             QDir::toNativeSeparators(versionFolder));
    if (!QDir().mkpath(work))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(work));
    FileFailure failure;
    if (!DeleteDirFiles(work, &failure))
        fail(QStringLiteral("Não foi possível apagar o ficheiro %1: %2"), failure.path, failure.reason);
    if (!copyFiles(versionFolder, work, copier, failure))
        copyFailed(failure);
}

// Replaces a version by whole-folder renames. For version "1.0" the work files are copied to
// ".1.0.saving", the old sub-folders move there, "1.0" becomes ".1.0.previous" and staging becomes
// "1.0". Until those last two renames the old files stay in place, so a failed copy costs nothing.
void saveWorkToVersion(const QString& work, const QString& versionFolder, const FileCopier& copier) {
    if (!QFileInfo(work).isDir())
        fail(QStringLiteral("Não foi possível abrir a pasta %1."), QDir::toNativeSeparators(work));
    const QFileInfo info(versionFolder);
    const QString projectFolder = info.absolutePath();
    const QString version = info.fileName();
    // Hidden names, so that the project manager never lists them as versions.
    const QString staging =
        QDir(projectFolder).filePath(QLatin1Char('.') + version + QStringLiteral(".saving"));
    const QString previous =
        QDir(projectFolder).filePath(QLatin1Char('.') + version + QStringLiteral(".previous"));

    if (!QDir().mkpath(projectFolder))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(projectFolder));
    FileFailure failure;
    // Clears what an interrupted save left, since mkdir below fails on an existing folder.
    if (!DeleteDirTree(staging, projectFolder, &failure))
        fail(QStringLiteral("Não foi possível apagar a pasta %1: %2"), failure.path, failure.reason);
    if (QFileInfo::exists(previous)) {
        // Left by a save that stopped between its two renames: when the version itself is missing, the
        // previous one is all that is left of it and comes back first.
        if (!info.exists()) {
            if (!renameFolder(previous, versionFolder))
                fail(QStringLiteral("Não foi possível gravar a versão %1: %2"), version,
                     QDir::toNativeSeparators(previous));
        } else if (!DeleteDirTree(previous, projectFolder, &failure)) {
            fail(QStringLiteral("Não foi possível apagar a pasta %1: %2"), failure.path, failure.reason);
        }
    }

    if (!QDir().mkdir(staging))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(staging));
    const auto abandon = [&] { DeleteDirTree(staging, projectFolder); };
    if (!copyFiles(work, staging, copier, failure)) {
        abandon();
        copyFailed(failure);
    }

    // On a first save there is nothing to move or set aside, and only the last rename is done.
    const bool hadVersion = QFileInfo::exists(versionFolder);
    QList<QString> moved;
    if (hadVersion && !moveSubFolders(versionFolder, staging, moved)) {
        // The sub-folders must go back before abandon() deletes staging, or they would be deleted
        // with it.
        moveBack(staging, versionFolder, moved);
        abandon();
        fail(QStringLiteral("Não foi possível gravar a versão %1: %2"), version,
             QDir::toNativeSeparators(versionFolder));
    }
    if (hadVersion && !renameFolder(versionFolder, previous)) {
        moveBack(staging, versionFolder, moved);
        abandon();
        fail(QStringLiteral("Não foi possível gravar a versão %1: %2"), version,
             QDir::toNativeSeparators(versionFolder));
    }
    if (!renameFolder(staging, versionFolder)) {
        if (hadVersion) {
            // Undone in reverse order: the old version gets its name back first, because moveBack
            // needs that folder as its target.
            renameFolder(previous, versionFolder);
            moveBack(staging, versionFolder, moved);
        }
        abandon();
        fail(QStringLiteral("Não foi possível gravar a versão %1: %2"), version,
             QDir::toNativeSeparators(versionFolder));
    }
    // The new version is in place; a previous copy that cannot be removed now goes at the next save.
    if (hadVersion)
        DeleteDirTree(previous, projectFolder);
}

// Creates the project with its first version and returns the version's path.
QString createProjectFolder(const QString& dataRoot, const QString& name, int edition,
                            const QDate& startDate) {
    checkFolderName(name);
    const QString projects = projectsFolderOf(dataRoot);
    if (!QDir().mkpath(projects))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(projects));
    // The name is compared ignoring case, so "alpha" is refused when "Alpha" exists, even where
    // the file system would allow both.
    if (!findEntryIgnoringCase(projects, name).isEmpty())
        fail(QStringLiteral("O projecto %1 já existe."), name);
    const QString project = QDir(projects).filePath(name);
    const QString version = QDir(project).filePath(QString::fromLatin1(kFirstProjectVersion));
    if (!QDir().mkdir(project))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(project));
    try {
        if (!QDir().mkdir(version))
            fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(version));
        WriteFileIfMissing(QDir(version).filePath(QStringLiteral("Project.XML")),
                           NewProjectIndexXml(name, QString::fromLatin1(kFirstProjectVersion), startDate));
        WriteFileIfMissing(QDir(version).filePath(QStringLiteral("Common.XML")), NewCommonXml(edition));
    } catch (const Error&) {
        // The project folder was created by this call, so deleting it loses no earlier data and
        // frees the name for another try.
        DeleteDirTree(project, projects);
        throw;
    }
    return version;
}

} // namespace q4726
