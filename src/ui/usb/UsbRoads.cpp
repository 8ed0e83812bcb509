/*
 * Copies panel files between a project's Work folder and the _Panels folder of a drive, and logs
 * the copies in Activity.txt there. Reading tries each database in a scratch folder before it
 * replaces Work's copy, brings the project index into line, takes the common data from the last
 * database read and then fetches the reports. Writing first puts the common data into the
 * project's panels, then copies their files and raises the shown panel's revision. Loading a
 * temporary panel model moves the panel data that the models share to another file, so writing
 * ends by binding the shown panel to its own file again.
 */
#include "ui/usb/UsbRoads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "model/Prompter.h"
#include "model/files/PanelTypeOfFile.h"
#include "model/files/dmCommon.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropRegionSetting.h"
#include "model/panel/Panel4726_2.h"
#include "model/project/CommonComponent.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/RemovableDrives.h"
#include "ui/main/CommandCodes.h"
#include "ui/main/MainController.h"
#include "ui/main/PanelController.h"

namespace q4726 {

namespace {

// The contact values the common data and each panel share, in the order they are copied.
const char* const kContactNames[] = {"Contact_Name", "Company", "Address", "City", "State",
                                     "Postal_Code",  "Country", "Phone",   "Fax",  "E_Mail_Address"};

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
// The panels write their files in windows-1252 whatever their language; the declaration says so. A panel
// that one day writes its own code page would need the panel's language here instead.
const QByteArray kDeclaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n");

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Puts a known reason first, then two spaces and the text with the target path; without a reason
// the text stands alone.
QString copyError(const QString& target, const QString& reason) {
    const QString text = Translate(QStringLiteral("Erro cópia de fich.: ")) + native(target);
    return reason.isEmpty() ? text : reason + QStringLiteral("  ") + text;
}

// The pattern's first group must hold the two digits. Panel07.xml gives 7, while 00 and numbers
// above kMaxPanelId give none, so callers can use 0 for no panel.
std::optional<int> idOf(const QString& fileName, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const int id = match.captured(1).toInt();
    if (id < 1 || id > kMaxPanelId)
        return std::nullopt;
    return id;
}

// The regular files of a folder whose names give an identifier, in name order: on the stick's file
// systems the listing order is arbitrary, and the last database read decides the common data.
QStringList filesWithId(const QString& folder, std::optional<int> (*idOfName)(const QString&)) {
    QStringList names;
    // An empty path means the folder was not found on the drive. QDir would take it for the
    // current directory and list unrelated files.
    if (folder.isEmpty())
        return names;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        // isFile() follows a link to its target, so links have to be excluded by their own test.
        if (info.isSymLink() || !info.isFile())
            continue;
        if (idOfName(info.fileName()))
            names << info.fileName();
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Translates the whole text, so it is for fixed messages; those that include paths are put
// together at the call and go to askUser.
TPromptButton ask(IPrompter* prompter, TPromptKind kind, const QString& text, uint32_t buttons) {
    return askUser(prompter, kind, QString(), Translate(text), buttons);
}

} // namespace

QByteArray usbActivityHeader() {
    return QByteArrayLiteral("YYYY/MM/DD HH:MM:SS  SOURCE  ACTIVITY  COMMENT");
}

// Pads the fields so that they stand under the header's words: the 19-character stamp fills 20
// places, the source 7 and the activity 9, with a space after each. SOURCE therefore starts at
// column 21, ACTIVITY at 29 and COMMENT at 39, counted from 0. A longer value is not cut but
// pushes the rest to the right.
QByteArray usbActivityLine(const QDateTime& when, const QString& source, const QString& activity,
                           const QString& comment) {
    const QDate d = when.date();
    const QTime t = when.time();
    const QString stamp = QStringLiteral("%1/%2/%3 %4:%5:%6")
                              .arg(d.year(), 4, 10, QLatin1Char('0'))
                              .arg(d.month(), 2, 10, QLatin1Char('0'))
                              .arg(d.day(), 2, 10, QLatin1Char('0'))
                              .arg(t.hour(), 2, 10, QLatin1Char('0'))
                              .arg(t.minute(), 2, 10, QLatin1Char('0'))
                              .arg(t.second(), 2, 10, QLatin1Char('0'));
    const QString line = stamp.leftJustified(20) + QLatin1Char(' ') + source.leftJustified(7) +
                         QLatin1Char(' ') + activity.leftJustified(9) + QLatin1Char(' ') + comment;
    return line.toUtf8();
}

// Appends one line, and starts a new file with the header and a blank line. Throws when the line
// cannot be written, which also ends the copying that called for it.
void WriteUSBActivity(const QString& panelsRoot, const QDateTime& when, const QString& source,
                      const QString& activity, const QString& comment) {
    const QString path = pathIgnoringCase(panelsRoot, QStringLiteral("Activity.txt"));
    QFile file(path);
    // Has to be asked before the open, which creates the file.
    const bool isNew = !file.exists();
    QByteArray bytes;
    if (isNew)
        bytes += usbActivityHeader() + kLineEnd + kLineEnd;
    bytes += usbActivityLine(when, source, activity, comment) + kLineEnd;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        // Read before close(), which clears the error text.
        const QString reason = file.errorString();
        file.close();
        throw Error(native(path) + QStringLiteral(": ") + reason);
    }
    file.close();
    // Closing can still fail after a good flush, so the error state is looked at once more.
    if (file.error() != QFileDevice::NoError)
        throw Error(native(path) + QStringLiteral(": ") + file.errorString());
}

// The pattern is anchored at both ends and wants exactly two digits: panel07.XML gives 7, while
// Panel7.xml and Panel007.xml give none.
std::optional<int> panelDatabaseId(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^Panel(\\d\\d)\\.xml$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return idOf(fileName, pattern);
}

std::optional<int> panelReportId(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^PANEL(\\d\\d)\\.(ATR|CUR|HIS|STA|ZON)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return idOf(fileName, pattern);
}

// Rebuilds a text with the given declaration and CRLF line ends, a blank line after the first line
// and another at the end. A declaration followed by the line <A/> comes out as declaration, blank
// line, <A/>, blank line.
QByteArray withDeclaration(const QByteArray& content, const QByteArray& declaration) {
    // Only the declaration is replaced: a line that merely holds "<?xml" is content, and so is what follows
    // a declaration on its own line.
    QList<QByteArray> lines = TPanelController::withDeclaration(content, declaration.trimmed()).split('\n');
    // A final line end leaves one empty piece that is no line of the file.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray& line = lines[i];
        // Input with LF and input with CRLF come out alike: the split removed the LF, this removes
        // the CR, and the full line end is added again below.
        if (line.endsWith('\r'))
            line.chop(1);
        result += line + kLineEnd;
        if (i == 0)
            result += kLineEnd;
    }
    result += kLineEnd;
    return result;
}

TUsbController::TUsbController(TMainController& main, TUsbHooks hooks)
    : m_main(main), m_hooks(std::move(hooks)) {}

// The one source of time for the log lines and the revision stamp, so a clock hook governs both.
QDateTime TUsbController::now() const {
    return m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime();
}

// The comment given here is a file or folder path, hence the change to native separators.
void TUsbController::log(const QString& root, const QString& source, const QString& activity,
                         const QString& comment) {
    WriteUSBActivity(root, now(), source, activity, native(comment));
}

// Brings the region mode, contact values, holidays and users of the common data into a panel;
// copyPanelToCommon is the way back. A hook replaces the whole step, not parts of it. Without
// common data the panel stays as it is, and a panel or common base that lacks one of the two
// groups skips just that group.
void TUsbController::copyCommonToPanel(TPanel4726_2& panel) {
    if (m_hooks.copyCommonToPanel) {
        m_hooks.copyCommonToPanel(panel);
        return;
    }
    TCommonBase* common = m_main.common();
    if (!common)
        return;
    if (panel.regionSetting() && common->RegionSetting())
        panel.regionSetting()->SetPropText(
            QStringLiteral("Regional_Mode"),
            common->RegionSetting()->GetPropText(QStringLiteral("Regional_Mode")));
    if (panel.contact() && common->Contact()) {
        for (const char* name : kContactNames) {
            const QString key = QString::fromLatin1(name);
            panel.contact()->SetPropText(key, common->Contact()->GetPropText(key));
        }
    }
    // Cleared first, so the panel ends up with the common lists instead of a mix with its own.
    panel.ClearHolidays();
    panel.CopyHolidays();
    panel.ClearUsers();
    panel.CopyUsers();
}

// Mirrors copyCommonToPanel, so a value added to one direction belongs in the other as well. The
// contact names come from one table for that reason.
void TUsbController::copyPanelToCommon(TPanel4726_2& panel) {
    if (m_hooks.copyPanelToCommon) {
        m_hooks.copyPanelToCommon(panel);
        return;
    }
    TCommonBase* common = m_main.common();
    if (!common)
        return;
    if (panel.regionSetting() && common->RegionSetting())
        common->RegionSetting()->SetPropText(
            QStringLiteral("Regional_Mode"),
            panel.regionSetting()->GetPropText(QStringLiteral("Regional_Mode")));
    if (panel.contact() && common->Contact()) {
        for (const char* name : kContactNames) {
            const QString key = QString::fromLatin1(name);
            common->Contact()->SetPropText(key, panel.contact()->GetPropText(key));
        }
    }
    common->ClearHolidays();
    common->CopyHolidaysFromPanel();
    common->ClearUsers();
    common->CopyUsersFromPanel();
    // Switched off and on again only after the last value is copied. A copyPanelToCommon hook
    // returns before this point and has to do its own refreshing.
    if (TdmCommon* data = m_main.commonData()) {
        data->SetActive(false);
        data->SetActive(true);
    }
}

// Brings one file from the drive into Work under targetName. For a database it also fills
// typeText, which must then not be null, and returns false when the panel type cannot be made out.
// A failed read or write throws instead, so false means an unreadable database and nothing else;
// for reports the result is true whenever it returns.
bool TUsbController::copyIntoWork(const QString& source, const QString& targetName, bool database,
                                  QString* typeText) {
    const QString work = workFolderOf(m_main.paths().dataRoot);
    const QString target = pathIgnoringCase(work, targetName);
    QFile in(source);
    FileFailure failure;
    if (!isRegularFile(source, &failure))
        throw Error(copyError(target, failure.reason));
    if (!in.open(QIODevice::ReadOnly))
        throw Error(copyError(target, in.errorString()));
    const QByteArray bytes = in.readAll();
    // readAll() hands back what it got even when reading broke off, so the error state is what
    // tells a short read from a complete one.
    if (in.error() != QFileDevice::NoError)
        throw Error(copyError(target, in.errorString()));
    const QByteArray content = withDeclaration(bytes, kDeclaration);
    if (database) {
        // Parsed as it will land, before it replaces Work's copy: a damaged database leaves Work alone.
        QTemporaryDir scratch;
        if (!scratch.isValid() || !WriteTextFile(scratch.filePath(targetName), content, &failure))
            throw Error(copyError(target, failure.reason));
        try {
            *typeText = GetPanelTypeOfFile(scratch.path(), targetName, m_main.paths().dataRoot);
            // The value is not needed here; the call throws for a type name the program does not
            // know, and the file then counts as unreadable.
            TextToPanelType(QStringLiteral("pt") + *typeText);
        } catch (const Error&) {
            return false;
        }
    }
    // Reached by a database only after its type was recognised; reports come here without a check
    // of their content.
    if (!WriteTextFile(target, content, &failure))
        throw Error(copyError(target, failure.reason));
    return true;
}

// Returns the zero-based place of a panel in the index, or -1 when it is not there or no project
// is open. GetPanelAttr counts from 0, but GetPanelTypeName and SetPanelType count from 1, hence
// the index + 1 in ReadFromDrive.
int TUsbController::entryOf(int panelId) const {
    TPropProject* project = m_main.project();
    for (int i = 0; project && i < project->PanelCount(); ++i) {
        QString text;
        project->GetPanelAttr(i, QStringLiteral("PANEL_ID"), text);
        if (parsePanelId(text) == panelId)
            return i;
    }
    return -1;
}

// Replaces the project's panel files with those on the drive after the user agrees. An unreadable
// database is skipped and reported at the end, while any other error stops the run and leaves the
// files copied so far in Work. Messages about the outcome wait until all copying is done.
void TUsbController::ReadFromDrive(const QString& drive) {
    IPrompter* prompter = m_main.prompter();
    TPropProject* project = m_main.project();
    if (!project)
        return;
    const QString root = pathIgnoringCase(drive, QStringLiteral("_Panels"));
    if (!QFileInfo(root).isDir())
        throw Error(native(root) + Translate(QStringLiteral("does not exist.")));
    if (ask(prompter, TPromptKind::Warning,
            QStringLiteral("Ler a partir da unidade USB substitui os dados de projecto existentes."),
            pbOk | pbCancel) != pbOk)
        return;
    bool treeLoaded = true;
    bool copied = false;
    // True while Work holds a new panel file that the shown model has not been told about; the
    // catch block depends on it.
    bool workChanged = false;
    QStringList skipped;
    try {
        const QString databases = findEntryIgnoringCase(root, QStringLiteral("Pan_DBs"));
        // Stays 0 until a database is accepted, and the name order makes it end as the last one
        // accepted.
        int lastId = 0;
        QString lastType;
        for (const QString& name : filesWithId(databases, panelDatabaseId)) {
            // Always holds a value here, because filesWithId lists just the names this function
            // accepts.
            const int id = *panelDatabaseId(name);
            const QString stem = panelFileStem(id);
            const QString source = databases + QLatin1Char('/') + name;
            QString typeText;
            // One spelling in Work whatever the stick's letter case, so that the panel is found by its stem.
            if (!copyIntoWork(source, stem + QStringLiteral(".XML"), true, &typeText)) {
                skipped << native(source);
                continue;
            }
            workChanged = true;
            log(root, QStringLiteral("PANEL"), QStringLiteral("READ"), source);
            // The type text may contain hyphens where the type name has underscores: A-1 becomes
            // ptA_1.
            const QString typeName =
                QStringLiteral("pt") + QString(typeText).replace(QLatin1Char('-'), QLatin1Char('_'));
            const int index = entryOf(id);
            if (index >= 0) {
                QString current;
                project->GetPanelTypeName(index + 1, current);
                // The index is changed and saved only when the type really differs; another letter
                // case does not count.
                if (current.compare(typeName, Qt::CaseInsensitive) != 0) {
                    project->SetPanelType(index + 1, typeName);
                    if (!project->SaveIndex())
                        throw Error(project->LastFileError());
                }
            } else {
                QString counter;
                project->GetIndexAttr(QStringLiteral("PanelCounter"), counter);
                // Keeps the counter above every identifier added here. With the counter at 5,
                // panel 7 raises it to 8, and panel 3 leaves it alone. A missing or unreadable
                // counter reads as 0.
                if (counter.toInt() <= id)
                    project->SetIndexAttr(QStringLiteral("PanelCounter"), QString::number(id + 1));
                if (!project->AddPanelEntry(QString::number(id), QFileInfo(name).completeBaseName(),
                                            TextToPanelType(typeName)))
                    throw Error(project->LastFileError().isEmpty() ? native(source)
                                                                   : project->LastFileError());
            }
            lastId = id;
            lastType = typeName;
        }
        // With no database accepted, the common data, the tree and the shown model are left
        // untouched.
        if (lastId != 0) {
            {
                std::unique_ptr<TPanel4726_2> last =
                    m_main.LoadPanel(TextToPanelType(lastType), panelFileStem(lastId));
                // The inner block lets this temporary model go before the tree is reloaded and the
                // command below runs.
                if (last)
                    copyPanelToCommon(*last);
            }
            treeLoaded = m_hooks.reloadTree ? m_hooks.reloadTree() : true;
            m_main.ExecuteCommand(nullptr, cmd::kBeforePanelDelete, false);
            // The command has just been given, so a failure among the reports must not give it a
            // second time.
            workChanged = false;
            copied = true;
        }
        const QString reports = findEntryIgnoringCase(root, QStringLiteral("Reports"));
        for (const QString& name : filesWithId(reports, panelReportId)) {
            const QString source = reports + QLatin1Char('/') + name;
            const QString suffix = QFileInfo(name).suffix().toUpper();
            // Reports carry no panel type, so typeText may be null and the result says nothing.
            // The name in Work gets the standard stem and an upper-case suffix: panel07.his
            // becomes the stem of panel 7 with .HIS.
            copyIntoWork(source, panelFileStem(*panelReportId(name)) + QLatin1Char('.') + suffix, false,
                         nullptr);
            log(root, QStringLiteral("PANEL"), QStringLiteral("READ"), source);
            copied = true;
        }
    } catch (...) {
        // A panel file replaced under the shown model: it must not write its old rows over the new file.
        if (workChanged)
            m_main.ExecuteCommand(nullptr, cmd::kBeforePanelDelete, false);
        throw;
    }
    // Shown before the outcome, so a success message after it refers to the other files.
    if (!skipped.isEmpty())
        askUser(prompter, TPromptKind::Warning, QString(),
                Translate(QStringLiteral("Base de dados de painel ilegível, não foi lida:")) +
                    QLatin1Char('\n') + skipped.join(QLatin1Char('\n')),
                pbOk);
    // This comes before the success message because copied is true in that case as well. Without a
    // reloadTree hook the tree counts as loaded.
    if (!treeLoaded) {
        ask(prompter, TPromptKind::Error,
            QStringLiteral("Este projecto é imcompatível com a aplicação actual"), pbOk);
        if (m_hooks.closeProject)
            m_hooks.closeProject();
        m_main.RefreshMenus();
    } else if (copied) {
        ask(prompter, TPromptKind::Information,
            QStringLiteral("Leitura a partir da unidade USB concluída COM ÊXITO."), pbOk);
    } else {
        ask(prompter, TPromptKind::Information,
            QStringLiteral("SEM ÊXITO: Não existe base dados de painel dados na USB."), pbOk);
    }
}

// Points the shown panel at its own file in Work again, after a temporary model has moved the
// shared panel data elsewhere. Call it once that model is destroyed. Does nothing when no panel is
// shown.
void ReloadShownPanelFile(TMainController& main) {
    TPanel4726_2* shown = main.shownPanel();
    if (!shown)
        return;
    const QString work = workFolderOf(main.paths().dataRoot);
    const QString stem = panelFileStem(main.shownPanelId());
    const QString found = findEntryIgnoringCase(work, stem + QStringLiteral(".XML"));
    // The name is passed as it is spelled on disk; the standard spelling is used when no such file
    // is found.
    shown->LoadFromFile(work, found.isEmpty() ? stem + QStringLiteral(".XML") : QFileInfo(found).fileName());
}

// Replaces the _Panels folder on the drive with the project's panel databases. Returns true only
// when every file was copied; it is false without a project, after Cancel, with no databases in
// Work or with too little room. Failures to delete, create or copy throw.
bool TUsbController::WriteToDrive(const QString& drive) {
    IPrompter* prompter = m_main.prompter();
    TPropProject* project = m_main.project();
    if (!project)
        return false;
    const QString root = pathIgnoringCase(drive, QStringLiteral("_Panels"));
    if (QFileInfo::exists(root)) {
        if (ask(prompter, TPromptKind::Warning,
                QStringLiteral("Escrever a partir da unid. USB substitui os dados de projecto existentes."),
                pbOk | pbCancel) != pbOk)
            return false;
        // Deleted for real: a trash folder on the stick would keep the space taken.
        if (!DeleteDirTree(root, drive))
            throw Error(Translate(QStringLiteral("Impossível apagar ficheiros e subdirectorias em ")) +
                        native(root));
    }
    const QString databases = root + QStringLiteral("/CU_DBs");
    // The order matters: mkdir() makes one level, so the parent has to come first.
    for (const QString& folder : {root, databases}) {
        if (!QDir().mkdir(folder))
            throw Error(Translate(QStringLiteral("Impossível criar ")) + native(folder));
    }
    // The old log went with the deleted folder, so this line starts a new Activity.txt.
    log(root, QStringLiteral("CU"), QStringLiteral("CREATE"), databases);
    // Measured after the old folder is gone, so the space it held counts as free.
    qint64 free = RemovableDriveService::bytesAvailable(root);
    const QString work = workFolderOf(m_main.paths().dataRoot);
    bool complete = false;
    // The temporary models and a failure midway all leave the shared panel data on another file: the shown
    // panel is bound to its own file again however the road ends.
    struct Rebind {
        TMainController& main;
        bool armed = true;
        ~Rebind() {
            if (!armed)
                return;
            // Already unwinding from the road's own error, which is the one to show.
            try {
                ReloadShownPanelFile(main);
            } catch (...) {
            }
        }
    } rebind{m_main};
    // Runs before the copying so that the files for the drive can take the current common values.
    // The index methods count from 1 here. An entry with no valid identifier or with an unknown
    // type is passed over and does not stop the others.
    for (int i = 1; i <= project->PanelCount(); ++i) {
        QString idText;
        QString typeName;
        project->GetPanelId(i, idText);
        project->GetPanelTypeName(i, typeName);
        const int id = parsePanelId(idText);
        if (id == 0)
            continue;
        TPanelType type{};
        try {
            type = TextToPanelType(typeName);
        } catch (const Error&) {
            continue;
        }
        // Each model is released at the end of its turn, before the next panel is loaded.
        std::unique_ptr<TPanel4726_2> panel = m_main.LoadPanel(type, panelFileStem(id));
        if (panel)
            copyCommonToPanel(*panel);
    }
    QStringList files;
    // The list comes from the folder and not from the index, so a panel file without an index
    // entry is copied too.
    for (const QFileInfo& info : QDir(work).entryInfoList(QDir::Files, QDir::Name)) {
        static const QRegularExpression pattern(QStringLiteral("^Panel\\d\\d\\.xml$"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (pattern.match(info.fileName()).hasMatch())
            files << info.fileName();
    }
    if (files.isEmpty()) {
        ask(prompter, TPromptKind::Information,
            QStringLiteral("SEM ÊXITO: Não existe base dados de painel no projecto."), pbOk);
    } else {
        bool roomy = true;
        for (const QString& name : files) {
            const QString source = work + QLatin1Char('/') + name;
            const qint64 size = QFileInfo(source).size();
            // With 1000 bytes free and files of 600 and 500, the first leaves 400 and the second
            // stops the run; the first stays on the drive. A negative figure from the drive
            // service switches the check off, and subtracting sizes keeps it negative.
            if (free >= 0 && size > free) {
                ask(prompter, TPromptKind::Warning,
                    QStringLiteral(
                        "Espaço insuficiente no dispositivo USB para copiar todos os ficheiros. Processo "
                        "cancelado."),
                    pbOk);
                roomy = false;
                break;
            }
            free -= size;
            const QString target = databases + QLatin1Char('/') + name;
            FileFailure failure;
            if (!copyFileReplacing(source, target, &failure))
                throw Error(copyError(target, failure.reason));
            log(root, QStringLiteral("CU"), QStringLiteral("WRITE"), target);
        }
        if (roomy) {
            complete = true;
            ask(prompter, TPromptKind::Information,
                QStringLiteral("Escrita para unidade USB concluída COM ÊXITO."), pbOk);
        }
    }
    // Disarmed so that the reload happens once, by the direct call. An error from that call
    // reaches the caller, whereas the destructor would swallow it.
    rebind.armed = false;
    ReloadShownPanelFile(m_main);
    TPanel4726_2* shown = m_main.shownPanel();
    // The copies on the drive carry the revision from before; only a complete copy raises it.
    if (shown && complete) {
        TPropPanel4726_2* settings = shown->panelSettings();
        const QDateTime stamp = now();
        bool ok = false;
        // Revision 7 becomes 8; an empty or unreadable value starts at 1. The panel has to be on
        // its own file again by now, or the new revision would go to the panel loaded last.
        const int revision = settings->GetPropText(QStringLiteral("Revision")).toInt(&ok);
        settings->SetPropText(QStringLiteral("Revision"), QString::number(ok ? revision + 1 : 1));
        settings->SetPropText(QStringLiteral("Revision_Date"),
                              stamp.date().toString(QStringLiteral("dd/MM/yyyy")));
        settings->SetPropText(QStringLiteral("Revision_Time"),
                              stamp.time().toString(QStringLiteral("hh:mm:ss")));
        m_main.ExecuteCommand(nullptr, cmd::kPanel, false);
    }
    return complete;
}

} // namespace q4726
