#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Archive.h"

namespace q4726 {

class IPrompter;

// What a running export or import shows: the item in the status line and its percentage.
using TransferStatus = std::function<void(const QString& status, int percent)>;

// The export of one project folder as a ".QVA" archive, without widgets.
class TExportController {
public:
    TExportController(QString dataRoot, IPrompter* prompter);

    // The sub-folders of Projects, sorted by name.
    QStringList projectNames() const;
    static QString defaultFileName(const QString& project) { return project + QStringLiteral(".QVA"); }

    // The name of the project open in the main window; its export asks saveQuery first.
    QString currentProject;
    // Asks whether to save the open project first and saves it on Yes; false when a wanted save failed, which
    // stops the export. Unset: the export goes on without asking.
    std::function<bool()> saveQuery;
    TransferStatus status;

    // Runs the export button's steps; true when the archive was written. Every question, refusal and result
    // goes to the prompter.
    bool exportProject(const QString& project, const QString& folder, const QString& fileName);

private:
    QString m_dataRoot;
    IPrompter* m_prompter;
};

// The import of a ".QVA" archive as a project folder, without widgets.
class TImportController {
public:
    enum class Result {
        StayOpen, // nothing chosen: the dialog stays
        Stopped,  // the user stopped it at a question
        Imported,
        Failed,
    };

    TImportController(QString dataRoot, IPrompter* prompter);

    // The project name an archive file gives: its file name without the four characters from its first ".".
    static QString projectNameOf(const QString& archivePath);

    // Asks for another project name (the project-name dialog); false when it was not closed with OK.
    std::function<bool(QString& name)> askName;
    TransferStatus status;

    Result importArchive(const QString& archivePath);
    // The project the latest import wrote, once it succeeded.
    QString importedName() const { return m_name; }

private:
    bool nameRefused(const QString& name);

    QString m_dataRoot;
    IPrompter* m_prompter;
    QString m_name;
};

} // namespace q4726
