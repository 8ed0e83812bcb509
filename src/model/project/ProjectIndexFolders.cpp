#include "model/project/ProjectIndexFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <utility>

#include "model/files/NewFiles.h"
#include "model/files/SupportFiles.h"
#include "model/text/ResStrings.h"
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

bool renameFolder(const QString& from, const QString& to) {
    return QDir().rename(from, to);
}

// True when anything, a dangling link included, has this name.
bool present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QStringList subFolders(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void report(const SaveStepHook& afterStep, SaveStep step) {
    if (afterStep)
        afterStep(step);
}

// Copies every file of source into target, which holds none of them; stops at the first failure.
bool copyFiles(const QString& source, const QString& target, const FileCopier& copier, FileFailure& failure,
               const SaveStepHook& afterStep = {}) {
    const QDir from(source);
    const QDir to(target);
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (isTemporaryFileName(name))
            continue;
        if (!copier(from.filePath(name), to.filePath(name), &failure))
            return false;
        report(afterStep, SaveStep::FileCopied);
    }
    return true;
}

// The hidden names a save of one version goes through. A save copies Work into "staging", renames it to
// "complete" once every file is in, sets the old version aside as "previous", renames "complete" to the
// version, moves the old version's sub-folders over and deletes "previous". Staging therefore never holds
// anything but copies of Work, and each combination of names left on disk tells how far a save got.
struct SaveFolders {
    QString project;
    QString name;
    QString version;
    QString staging;
    QString complete;
    QString previous;

    SaveFolders(const QString& projectFolder, const QString& versionName)
        : project(projectFolder), name(versionName), version(QDir(project).filePath(name)),
          staging(hidden(QStringLiteral(".saving"))), complete(hidden(QStringLiteral(".saved"))),
          previous(hidden(QStringLiteral(".previous"))) {}

    explicit SaveFolders(const QFileInfo& versionFolder)
        : SaveFolders(versionFolder.absolutePath(), versionFolder.fileName()) {}

    QString hidden(const QString& suffix) const {
        return QDir(project).filePath(QLatin1Char('.') + name + suffix);
    }
};

const QLatin1String kSaveSuffixes[] = {QLatin1String(".saving"), QLatin1String(".saved"),
                                       QLatin1String(".previous")};

bool refuse(FileFailure& failure, const QString& path, const QString& reason) {
    failure = FileFailure{QDir::toNativeSeparators(path), reason};
    return false;
}

bool renameOrRefuse(const QString& from, const QString& to, FileFailure& failure) {
    if (present(to))
        return refuse(failure, from, QStringLiteral("%1 already exists").arg(QDir::toNativeSeparators(to)));
    return renameFolder(from, to) || refuse(failure, from, QStringLiteral("cannot be renamed"));
}

// Moves each sub-folder of from into to unless to already has that name; true when from is left without any,
// so that from may go without taking the only copy of anything with it.
bool moveSubFoldersInto(const QString& from, const QString& to, const SaveStepHook& afterStep,
                        FileFailure& failure, QStringList* moved = nullptr) {
    bool ok = true;
    for (const QString& name : subFolders(from)) {
        if (!renameOrRefuse(QDir(from).filePath(name), QDir(to).filePath(name), failure)) {
            ok = false;
            continue;
        }
        if (moved)
            moved->append(name);
        report(afterStep, SaveStep::SubFolderMoved);
    }
    return ok;
}

bool deleteIfOnlyFiles(const QString& folder, const QString& project, FileFailure& failure) {
    if (!subFolders(folder).isEmpty())
        return refuse(failure, folder, QStringLiteral("still holds folders"));
    return DeleteDirTree(folder, project, &failure);
}

// A complete copy is renamed back to staging before it goes, so that a deletion cut short never looks
// complete. When that rename fails the copy stays: being complete, the next recovery puts it in place.
void abandonComplete(const SaveFolders& f) {
    if (renameFolder(f.complete, f.staging))
        DeleteDirTree(f.staging, f.project);
}

// Brings the version's folders back to a single version folder from whatever an interrupted save left:
// a save that had its complete copy goes ahead, one that had not is undone. False, with the entry it
// stopped at, when something is left for a later attempt.
bool settle(const SaveFolders& f, const SaveStepHook& afterStep, FileFailure& failure) {
    if (!QFileInfo(f.project).isDir())
        return true;
    // The old version set aside without a complete copy to replace it is all there is of the version.
    if (present(f.previous) && !present(f.version) && !present(f.complete) &&
        !renameOrRefuse(f.previous, f.version, failure))
        return false;
    if (present(f.staging)) {
        // Only copies of Work are in staging; folders found there anyway go back to the version.
        if (present(f.version) && !moveSubFoldersInto(f.staging, f.version, {}, failure))
            return false;
        if (!deleteIfOnlyFiles(f.staging, f.project, failure))
            return false;
    }
    if (present(f.complete)) {
        if (present(f.version) && present(f.previous)) {
            if (!moveSubFoldersInto(f.previous, f.version, afterStep, failure) ||
                !deleteIfOnlyFiles(f.previous, f.project, failure))
                return false;
        }
        if (present(f.version)) {
            if (!renameOrRefuse(f.version, f.previous, failure))
                return false;
            report(afterStep, SaveStep::VersionSetAside);
        }
        if (!renameOrRefuse(f.complete, f.version, failure))
            return false;
        report(afterStep, SaveStep::VersionReplaced);
    }
    if (present(f.previous)) {
        // The new version is in place: what is left of the old one are its files and the sub-folders not
        // yet moved over.
        if (!moveSubFoldersInto(f.previous, f.version, afterStep, failure) ||
            !deleteIfOnlyFiles(f.previous, f.project, failure))
            return false;
    }
    return true;
}

[[noreturn]] void saveFailed(const QString& version, const FileFailure& failure) {
    fail(QStringLiteral("Não foi possível gravar a versão %1: %2"), version,
         failure.reason.isEmpty() ? failure.path : failure.path + QStringLiteral(": ") + failure.reason);
}

} // namespace

bool isSafeFolderName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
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

QString checkVersionFolder(const QString& dataRoot, const QString& folder) {
    QString path = folder;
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

    const QString projects = QFileInfo(projectsFolderOf(dataRoot)).canonicalFilePath();
    if (projects.isEmpty())
        notAVersionFolder(folder);
    const QFileInfo versionInfo(path);
    const QFileInfo projectInfo(versionInfo.absolutePath());
    QString projectPath;
    if (projectInfo.exists()) {
        projectPath = projectInfo.canonicalFilePath();
        if (!projectInfo.isDir() || QFileInfo(projectPath).absolutePath() != projects)
            notAVersionFolder(folder);
    } else {
        if (projectInfo.isSymLink() || QFileInfo(projectInfo.absolutePath()).canonicalFilePath() != projects)
            notAVersionFolder(folder);
        projectPath = QDir(projects).filePath(project);
    }
    const QString result = QDir(projectPath).filePath(version);
    if (versionInfo.isSymLink() ||
        (versionInfo.exists() && (!versionInfo.isDir() || versionInfo.canonicalFilePath() != result)))
        notAVersionFolder(folder);
    return result;
}

void copyVersionToWork(const QString& versionFolder, const QString& work, const FileCopier& copier) {
    const QFileInfo info(versionFolder);
    FileFailure failure;
    // What cannot be settled now is left as it is; the version opens when its folder is there.
    settle(SaveFolders(info), {}, failure);
    if (!info.isDir() || findEntryIgnoringCase(versionFolder, QStringLiteral("Project.XML")).isEmpty())
        fail(QStringLiteral("A versão %1 não tem índice de projecto (Project.XML)."),
             QDir::toNativeSeparators(versionFolder));
    if (!QDir().mkpath(work))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(work));
    if (!DeleteDirFiles(work, &failure))
        fail(QStringLiteral("Não foi possível apagar o ficheiro %1: %2"), failure.path, failure.reason);
    if (!copyFiles(versionFolder, work, copier, failure))
        copyFailed(failure);
}

void saveWorkToVersion(const QString& work, const QString& versionFolder, const FileCopier& copier,
                       const SaveStepHook& afterStep) {
    if (!QFileInfo(work).isDir())
        fail(QStringLiteral("Não foi possível abrir a pasta %1."), QDir::toNativeSeparators(work));
    const SaveFolders f{QFileInfo(versionFolder)};
    if (!QDir().mkpath(f.project))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(f.project));
    FileFailure failure;
    if (!settle(f, afterStep, failure))
        saveFailed(f.name, failure);

    const bool hadVersion = present(f.version);
    // The old version's sub-folders end up beside the new files: a file of Work under one of their names
    // is refused before anything changes.
    if (hadVersion) {
        const QDir from(work);
        const QStringList files = from.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : subFolders(f.version)) {
            if (files.contains(name))
                saveFailed(f.name, FileFailure{QDir::toNativeSeparators(from.filePath(name)),
                                               QStringLiteral("a folder of the version has this name")});
        }
    }

    if (!QDir().mkdir(f.staging))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(f.staging));
    report(afterStep, SaveStep::StagingCreated);
    if (!copyFiles(work, f.staging, copier, failure, afterStep)) {
        DeleteDirTree(f.staging, f.project);
        copyFailed(failure);
    }
    if (!renameOrRefuse(f.staging, f.complete, failure)) {
        DeleteDirTree(f.staging, f.project);
        saveFailed(f.name, failure);
    }
    report(afterStep, SaveStep::StagingComplete);

    if (hadVersion) {
        if (!renameOrRefuse(f.version, f.previous, failure)) {
            abandonComplete(f);
            saveFailed(f.name, failure);
        }
        report(afterStep, SaveStep::VersionSetAside);
    }
    if (!renameOrRefuse(f.complete, f.version, failure)) {
        if (hadVersion)
            renameFolder(f.previous, f.version);
        abandonComplete(f);
        saveFailed(f.name, failure);
    }
    report(afterStep, SaveStep::VersionReplaced);
    if (!hadVersion)
        return;

    QStringList moved;
    if (!moveSubFoldersInto(f.previous, f.version, afterStep, failure, &moved)) {
        // Back to the old version; whatever of this undo fails is a state the next recovery completes.
        for (const QString& name : moved)
            renameFolder(QDir(f.version).filePath(name), QDir(f.previous).filePath(name));
        if (renameFolder(f.version, f.complete) && renameFolder(f.previous, f.version))
            abandonComplete(f);
        saveFailed(f.name, failure);
    }
    // The new version is complete; old files that cannot be removed now go at the next recovery.
    DeleteDirTree(f.previous, f.project);
}

bool recoverInterruptedSaves(const QString& projectFolder) {
    QStringList versions;
    const QStringList names =
        QDir(projectFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1Char('.')))
            continue;
        for (const QLatin1String suffix : kSaveSuffixes) {
            const QString version = name.mid(1, name.size() - 1 - suffix.size());
            if (name.endsWith(suffix) && isSafeFolderName(version) && !versions.contains(version))
                versions.append(version);
        }
    }
    bool settled = true;
    for (const QString& version : versions) {
        FileFailure failure;
        settled =
            settle(SaveFolders(QFileInfo(projectFolder).absoluteFilePath(), version), {}, failure) && settled;
    }
    return settled;
}

bool recoverAllInterruptedSaves(const QString& dataRoot) {
    const QString projects = projectsFolderOf(dataRoot);
    bool settled = true;
    for (const QString& name : QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        settled = recoverInterruptedSaves(QDir(projects).filePath(name)) && settled;
    return settled;
}

QStringList listVersions(const QString& projectFolder) {
    recoverInterruptedSaves(projectFolder);
    return QDir(projectFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
}

QString createProjectFolder(const QString& dataRoot, const QString& name, int edition,
                            const QDate& startDate) {
    checkFolderName(name);
    const QString projects = projectsFolderOf(dataRoot);
    if (!QDir().mkpath(projects))
        fail(QStringLiteral("Não foi possível criar a pasta %1."), QDir::toNativeSeparators(projects));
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
        DeleteDirTree(project, projects);
        throw;
    }
    return version;
}

} // namespace q4726
