/*
 * Exports a project folder to a single archive and imports such an archive as a project folder.
 * Both controllers put their questions and results to the user through the prompter, and hand the
 * file work to packFolder and extractArchive with a progress callback and an ArchiveFailure to
 * fill in. Questions come before the file work, so a refusal ends the run before any archive is
 * written or unpacked. The hooks for saving, asking a name and showing progress are optional and
 * tested before use.
 */
#include "ui/project/ArchiveRoads.h"

#include <QDir>
#include <QFileInfo>

#include "model/Prompter.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/text/ResStrings.h"
#include "platform/Files.h"

namespace q4726 {

namespace {

void tell(IPrompter* prompter, TPromptKind kind, const QString& text) {
    askUser(prompter, kind, QString(), text, pbOk);
}

// Only an explicit Yes counts; whatever else askUser returns is taken as a refusal.
bool confirm(IPrompter* prompter, const QString& text) {
    return askUser(prompter, TPromptKind::Question, QString(), text, pbYes | pbNo) == pbYes;
}

// The failure's own words, for the line under the program's message.
QString detailOf(const ArchiveFailure& failure) {
    QStringList parts;
    if (!failure.entry.isEmpty())
        parts << failure.entry;
    else if (!failure.path.isEmpty())
        parts << QDir::toNativeSeparators(failure.path);
    if (!failure.reason.isEmpty())
        parts << failure.reason;
    return parts.join(QStringLiteral(": "));
}

QString withDetail(const QString& text, const ArchiveFailure& failure) {
    const QString detail = detailOf(failure);
    return detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
}

// Without a status hook the result is an empty callback. Otherwise the hook and caption are
// captured by copy, so the callback does not depend on the caller's variables. An empty item
// passes on an empty text without the caption, which lets the display be cleared.
ArchiveProgress progressTo(const TransferStatus& status, const QString& caption) {
    if (!status)
        return {};
    return [status, caption](const QString& item, int percent) {
        status(item.isEmpty() ? QString() : caption + QStringLiteral(" ") + item, percent);
    };
}

} // namespace

TExportController::TExportController(QString dataRoot, IPrompter* prompter)
    : m_dataRoot(std::move(dataRoot)), m_prompter(prompter) {}

// Each folder directly under the projects folder counts as a project, whatever it contains. When
// the projects folder does not exist the list is empty.
QStringList TExportController::projectNames() const {
    QStringList names = QDir(projectsFolderOf(m_dataRoot)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Returns true only when the archive was written. A false after an empty project name, a declined
// question or a refused save comes without a message from here.
bool TExportController::exportProject(const QString& project, const QString& folderText,
                                      const QString& fileName) {
    if (fileName.isEmpty()) {
        tell(m_prompter, TPromptKind::Information,
             Translate(QStringLiteral("Introduza nome de ficheiro exportação")));
        return false;
    }
    if (project.isEmpty())
        return false;
    QString folder = QDir::fromNativeSeparators(folderText);
    // The target is made by joining folder and file name as text, so the folder must end in a
    // slash: "out" becomes "out/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!QFileInfo(folder).isDir()) {
        if (!confirm(m_prompter, Translate(QStringLiteral("Directório inexistente! Criar directório?"))))
            return false;
        // Nothing can be written into a folder that could not be made: the export ends here.
        if (!QDir().mkdir(folder)) {
            tell(m_prompter, TPromptKind::Error, Translate(QStringLiteral("Erro ao criar directório!")));
            return false;
        }
    }
    // Packing reads the project's folder on disk, so the project now open gets its chance to be
    // saved first. A false from saveQuery cancels the export.
    if (project == currentProject && saveQuery && !saveQuery())
        return false;
    const QString target = folder + fileName;
    if (QFileInfo::exists(target) &&
        !confirm(m_prompter, Translate(QStringLiteral("Substituir fich. export. existente ")) + fileName +
                                 QStringLiteral("?")))
        return false;
    ArchiveFailure failure;
    // Finds the folder even when its name on disk differs in case. With no match the name is used
    // as given, and packFolder is left to report the failure.
    const QString source = findEntryIgnoringCase(projectsFolderOf(m_dataRoot), project);
    if (!packFolder(source.isEmpty() ? projectsFolderOf(m_dataRoot) + QLatin1Char('/') + project : source,
                    target, progressTo(status, Translate(QStringLiteral("A exportar projecto:"))),
                    &failure)) {
        tell(m_prompter, TPromptKind::Error,
             withDetail(Translate(QStringLiteral("Erro: Impossível exportar %1")).arg(project), failure));
        return false;
    }
    // The file name is mentioned only when it differs from the default by more than case.
    if (fileName.compare(defaultFileName(project), Qt::CaseInsensitive) == 0)
        tell(m_prompter, TPromptKind::Information,
             Translate(QStringLiteral("Projecto %1 exportado!")).arg(project));
    else
        tell(m_prompter, TPromptKind::Information,
             Translate(QStringLiteral("Projecto %1 exportado como %2!")).arg(project, fileName));
    return true;
}

TImportController::TImportController(QString dataRoot, IPrompter* prompter)
    : m_dataRoot(std::move(dataRoot)), m_prompter(prompter) {}

// Cuts four characters from the first dot on, a dot and a three-letter extension: "House.QVA" has
// its dot at 5 and leaves "House". A name without a dot is kept whole.
QString TImportController::projectNameOf(const QString& archivePath) {
    QString name = QFileInfo(QDir::fromNativeSeparators(archivePath)).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.remove(dot, 4);
    return name;
}

// Returns true when the name must not be used, and the user has then been told already, so callers
// just stop.
bool TImportController::nameRefused(const QString& name) {
    if (isSafeFolderName(name))
        return false;
    tell(m_prompter, TPromptKind::Error,
         Translate(QStringLiteral("Erro: Impossível importar %1")).arg(name) + QLatin1Char('\n') +
             Translate(QStringLiteral("Nome de projecto inválido")));
    return true;
}

TImportController::Result TImportController::importArchive(const QString& archivePath) {
    // Cleared at the start and set only after a successful extraction, so a failed or stopped run
    // never leaves the name of an earlier import.
    m_name.clear();
    if (archivePath.isEmpty()) {
        tell(m_prompter, TPromptKind::Information,
             Translate(QStringLiteral("Seleccione fich. de importação")));
        return Result::StayOpen;
    }
    QString name = projectNameOf(archivePath);
    // ".QVA" or ".x.QVA" would make Projects itself the target.
    if (nameRefused(name))
        return Result::Stopped;
    const QString projects = projectsFolderOf(m_dataRoot);
    QString target = pathIgnoringCase(projects, name);
    if (QFileInfo::exists(target)) {
        const QString question = Translate(QStringLiteral("O Projecto \"%1\" já existe.")).arg(name) +
                                 QStringLiteral("\n\r") +
                                 Translate(QStringLiteral("Deseja substituir o projecto existente?"));
        // Yes keeps the target, the existing project. No leads to the offer of another name, and
        // declining that, or having no askName hook, stops the import.
        if (!confirm(m_prompter, question)) {
            if (!confirm(m_prompter, Translate(QStringLiteral("Renomear projecto? "))))
                return Result::Stopped;
            if (!askName || !askName(name))
                return Result::Stopped;
            // The name may have changed in askName, so it has to pass the same check as the one
            // from the archive before a path is made from it.
            if (nameRefused(name))
                return Result::Stopped;
            target = pathIgnoringCase(projects, name);
        }
    }
    // Makes the projects folder and its missing parents, as on the first import into a new data
    // root; an existing folder is left as it is.
    QDir().mkpath(projects);
    ArchiveFailure failure;
    if (!extractArchive(archivePath, target,
                        progressTo(status, Translate(QStringLiteral("A importar projecto:"))), &failure)) {
        tell(m_prompter, TPromptKind::Error,
             withDetail(Translate(QStringLiteral("Erro: Impossível importar %1")).arg(name), failure));
        return Result::Failed;
    }
    m_name = name;
    tell(m_prompter, TPromptKind::Information, Translate(QStringLiteral("%1 importado")).arg(name));
    return Result::Imported;
}

} // namespace q4726
