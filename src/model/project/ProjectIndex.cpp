/*
 * Joins the project's settings to its XML index and looks after the panel entries, the panel files
 * in the work folder and the copying to and from a version folder. OpenIndex() loads the index,
 * and settings and panel methods then work on that document in memory. Adding or deleting a panel
 * saves the index at once and undoes the step if that fails; edited settings, swapped panels and
 * changed entry fields wait for SaveIndex() or SaveFromWork(). A caught file error is kept in
 * m_fileError and reported as false. OpenToWork() only copies files, so the index has to be opened
 * separately.
 */
#include "model/project/ProjectIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>

#include "model/ProgramValues.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/settings/SettingAccessors.h"
#include "model/settings/SettingNames.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"

namespace q4726 {

namespace {

// The root attribute of each name of the project setting-name table, in the table's order.
const char* const kIndexAttributes[] = {
    "Name",     "Version", "StartDate", "ContactName", "Company",      "Address1",
    "Address2", "City",    "State",     "PostalCode",  "Country",      "Phone",
    "FAX",      "EMail",   "Comment",   "Changes",     "PanelCounter",
};

// Uses the setting's position in its name table to pick the attribute: position 3 gives
// ContactName. The two lists must therefore keep the same order. A position that is negative or
// beyond the 17 entries gives an empty string, which callers take as "not in the index".
QString indexAttributeOf(const QString& propName) {
    const int i = settingNameIndex(SettingNames::Project, propName);
    return i >= 0 && i < int(std::size(kIndexAttributes)) ? QString::fromLatin1(kIndexAttributes[i])
                                                          : QString();
}

// The attributes SwapPanels() exchanges. DeletePanel() restores the same four when it has to undo.
const QString kPanelName = QStringLiteral("PanelName");
const QString kPanelType = QStringLiteral("PanelType");
const QString kPanelId = QStringLiteral("Panel_ID");
const QString kStatus = QStringLiteral("Status");

} // namespace

// Returns 0 for whatever is no valid identifier, so callers need to test for 0 only. Leading zeros
// are accepted: "012" adds up to 12, which is then checked against the range. The limit of three
// characters keeps the sum at 999 or less, so it cannot overflow.
int parsePanelId(const QString& text) {
    if (text.isEmpty() || text.size() > 3)
        return 0;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value >= 1 && value <= kMaxPanelId ? value : 0;
}

// Pads to two digits and never cuts: 5 gives PANEL05, 12 gives PANEL12.
QString panelFileStem(int panelId) {
    return QStringLiteral("PANEL") + QString::number(panelId).rightJustified(2, QLatin1Char('0'));
}

TPropProject::TPropProject(QObject* owner) : TPropStorageItem(owner), m_copier(defaultFileCopier()) {
    // A second name for ItemName with no storage of its own: reading and writing both go to
    // ItemName, so the two cannot differ.
    AddSetting(textSetting(
        QStringLiteral("Project_Name"), [this] { return GetPropText(QStringLiteral("ItemName")); },
        [this](const QString& v) { return SetPropText(QStringLiteral("ItemName"), v); }));
    AddText(QStringLiteral("Version"), &m_version);
    AddText(QStringLiteral("Changes"), &m_changes);
    AddText(QStringLiteral("Folder"), &m_folder, {.plain = true});
    AddEnum(QStringLiteral("Project_Opened"), &m_projectOpened, {.plain = true});

    HelpFolder = QStringLiteral("COMMON\\");
    HelpPrefix = QStringLiteral("Project_");
    const QString itemName = QStringLiteral("ItemName");
    SetEditorKind(itemName, ekName);
    SetCaption(itemName, QStringLiteral("Nome projecto"));
    SetReadOnly(itemName);
    SetMaxLength(itemName, 32);
    SetEditorKind(QStringLiteral("Comment"), ekMemo);
    SetReadOnly(QStringLiteral("Start_Date"));
    SetReadOnly(QStringLiteral("Version"));
    HideProperty(QStringLiteral("Project_Name"));
    HideProperty(QStringLiteral("Folder"));
    HideProperty(QStringLiteral("Changes"));
    SetCaption(QStringLiteral("State"), QStringLiteral("Estado/Província"));
    // These are setting names, such as Address_Line_1, and not the index's attribute names, such
    // as Address1.
    for (const char* name : {"Phone", "Fax", "Contact_Name", "Company", "Address_Line_1", "Address_Line_2",
                             "City", "State", "Country"})
        SetMaxLength(QString::fromLatin1(name), 32);
    SetMaxLength(QStringLiteral("Postal_Code"), 10);
    SetMaxLength(QStringLiteral("E_Mail_Address"), 50);
}

TPropProject::~TPropProject() = default;

// A folder set on this object wins over the program-wide one. workFolder() is derived from the
// result at each call, so it follows a change.
QString TPropProject::programFolder() const {
    return m_programFolder.isEmpty() ? programValues().programFolder : m_programFolder;
}

QString TPropProject::workFolder() const {
    return workFolderOf(programFolder());
}

// --- settings ---------------------------------------------------------------------------------------------

void TPropProject::WriteValue(const QString& propName) {
    // The result is dropped: with no index loaded, or for a setting that has no attribute, nothing
    // is written.
    SetIndexAttr(propName, GetPropText(propName));
}

// Returns true in every case. When there is no index or no matching attribute, text keeps what the
// caller put in.
bool TPropProject::ReadValue(const QString& propName, QString& text) {
    GetIndexAttr(propName, text);
    return true;
}

// --- the index --------------------------------------------------------------------------------------------

bool TPropProject::OpenIndex(const QString& fileName) {
    m_fileError.clear();
    try {
        const QFileInfo given(fileName);
        m_project = LoadProject(pathIgnoringCase(given.path(), given.fileName()));
        m_projectOpened = TBoolean::bTrue;
        // The two flags differ: m_indexUnsaved is about the index file and is cleared by
        // SaveIndex(), while m_indexChanged is about the version folder and is cleared by
        // SaveFromWork(). A document just loaded starts with both cleared.
        m_indexChanged = false;
        m_indexUnsaved = false;
    } catch (const Error& e) {
        // A failed load also drops the index that was open before, so no panel pointer obtained
        // earlier may be used after it.
        m_project.reset();
        m_projectOpened = TBoolean::bFalse;
        m_fileError = e.message();
    }
    return projectOpened();
}

bool TPropProject::SaveIndex() {
    m_fileError.clear();
    if (!m_project)
        return false;
    // An index file that is no longer there is not created anew. The call reports success and
    // leaves m_indexUnsaved as it was.
    if (!QFileInfo::exists(m_project->FileName()))
        return true;
    try {
        m_project->SaveToFile(m_project->FileName());
        m_indexUnsaved = false;
        return true;
    } catch (const Error& e) {
        m_fileError = e.message();
        return false;
    }
}

// Only writes the document to another path. The old file, FileName() and the change flags stay as
// they are, so a later SaveIndex() still goes to the old path.
bool TPropProject::RenameIndex(const QString& fileName) {
    m_fileError.clear();
    if (!m_project)
        return false;
    try {
        m_project->SaveToFile(fileName);
        return true;
    } catch (const Error& e) {
        m_fileError = e.message();
        return false;
    }
}

// Leaves text alone without an index or a matching attribute, but sets it to empty if the loaded
// index merely lacks the attribute.
void TPropProject::GetIndexAttr(const QString& propName, QString& text) const {
    const QString attribute = indexAttributeOf(propName);
    if (m_project && !attribute.isEmpty())
        text = m_project->GetAttribute(attribute);
}

bool TPropProject::SetIndexAttr(const QString& propName, const QString& text) {
    const QString attribute = indexAttributeOf(propName);
    if (!m_project || attribute.isEmpty())
        return false;
    // A missing attribute reads as empty, so comparing the text is not enough: setting "" must
    // still create the attribute. An equal value already present returns early and does not mark
    // the index as changed.
    if (m_project->GetAttribute(attribute) == text && m_project->HasAttribute(attribute))
        return true;
    m_project->SetAttribute(attribute, text);
    markChanged();
    return true;
}

// --- panel entries ----------------------------------------------------------------------------------------

IXMLPanel* TPropProject::entry(int index0) const {
    // Null stands for both "no index" and "index out of range", which spares callers the Error
    // that Panel() would throw. The pointer is good until that entry is deleted or the index is
    // replaced.
    if (!m_project || index0 < 0 || index0 >= m_project->Count())
        return nullptr;
    return &m_project->Panel(index0);
}

bool TPropProject::saveOrFail() {
    // Saved into Work only: the version folder still holds the index without this change.
    markChanged();
    if (SaveIndex())
        return true;
    // SaveIndex() sets no text when no index is loaded, so a reason is supplied here for the
    // caller to show.
    if (m_fileError.isEmpty())
        m_fileError = Translate(QStringLiteral("O índice do projecto não está aberto."));
    return false;
}

int TPropProject::PanelCount() const {
    return m_project ? m_project->Count() : 0;
}

// Works in three steps: the entry in memory, the panel's file, the saved index. A failure in a
// later step takes back the earlier ones. Failing to write the panel file throws Error, while a
// full project or an index that cannot be saved gives false with m_fileError set.
bool TPropProject::AddPanel(const QString& panelName, TPanelType panelType) {
    m_fileError.clear();
    if (!m_project)
        return false;
    const int id = NextPanelId();
    if (id == 0) {
        m_fileError = Translate(QStringLiteral("O projecto já tem %1 painéis.")).arg(kMaxPanelId);
        return false;
    }
    IXMLPanel& panel = m_project->Add();
    const int index = m_project->Count() - 1;
    QString path;
    try {
        panel.SetPanelName(panelName);
        panel.SetPanelType(panelTypeToStored(PanelTypeToText(panelType)));
        panel.SetPanel_ID(QString::number(id));
        const QString panelId = panel.Panel_ID();
        path = pathIgnoringCase(workFolder(), panelFileStem(id) + QStringLiteral(".XML"));
        FileFailure failure;
        // If the folder cannot be made, WriteTextFile() does not run and failure stays empty; the
        // message then names the intended path instead.
        if (!QDir().mkpath(workFolder()) ||
            !WriteTextFile(path, NewPanelXml(panelName, panelId, panelType), &failure))
            throw Error(Translate(QStringLiteral("Não foi possível escrever o ficheiro %1: %2"))
                            .arg(failure.path.isEmpty() ? QDir::toNativeSeparators(path) : failure.path,
                                 failure.reason));
        panel.SetStatus(QString::fromLatin1(kNewPanelStatus));
    } catch (const Error&) {
        // Takes the entry out again before passing the error on, so the document does not list a
        // panel that has no file.
        m_project->Delete(index);
        throw;
    }
    if (saveOrFail())
        return true;
    const QString reason = m_fileError;
    // Without an entry the file just written would belong to no panel, so both go.
    m_project->Delete(index);
    QFile::remove(path);
    m_fileError = reason;
    return false;
}

// Adds an entry under an identifier chosen by the caller and writes no panel file. The number is
// stored in plain form, so "07" becomes "7".
bool TPropProject::AddPanelEntry(const QString& panelId, const QString& panelName, TPanelType panelType) {
    m_fileError.clear();
    if (!m_project)
        return false;
    const int id = parsePanelId(panelId);
    if (id == 0 || IsPanelIdUsed(id, -1)) {
        m_fileError =
            Translate(QStringLiteral("Identificador de painel inválido ou já usado: %1")).arg(panelId);
        return false;
    }
    IXMLPanel& panel = m_project->Add();
    panel.SetPanelName(panelName);
    panel.SetPanelType(panelTypeToStored(PanelTypeToText(panelType)));
    panel.SetPanel_ID(QString::number(id));
    panel.SetStatus(QString::fromLatin1(kNewPanelStatus));
    if (saveOrFail())
        return true;
    const QString reason = m_fileError;
    m_project->Delete(m_project->Count() - 1);
    m_fileError = reason;
    return false;
}

// Removes the files but keeps the entry. An index out of range gives false; an entry with an
// invalid identifier gives true, as there is nothing to delete for it.
bool TPropProject::DeletePanelFiles(int index) {
    const IXMLPanel* panel = entry(index);
    return panel && deleteFilesOf(parsePanelId(panel->Panel_ID()));
}

bool TPropProject::deleteFilesOf(int panelId) {
    // Never a pattern: only the exact stem of a valid identifier, so "*" or "../x" names no file.
    if (panelId == 0)
        return true;
    // The dot ends the match: without it, PANEL10 would also take in a file named PANEL100.XML.
    // Any extension matches, in either case of letters.
    const QString stem = panelFileStem(panelId) + QLatin1Char('.');
    const QDir work(workFolder());
    bool ok = true;
    for (const QString& name : work.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!name.startsWith(stem, Qt::CaseInsensitive))
            continue;
        QFile file(work.filePath(name));
        if (!file.remove()) {
            // The loop goes on after a failure to remove as much as it can, and the message keeps
            // the first file that failed.
            if (ok)
                m_fileError = Translate(QStringLiteral("Não foi possível apagar o ficheiro %1: %2"))
                                  .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
            ok = false;
        }
    }
    return ok;
}

// False after a successful save means that a file could not be removed; the entry is gone all the
// same.
bool TPropProject::DeletePanel(int index) {
    m_fileError.clear();
    IXMLPanel* panel = entry(index);
    if (!panel)
        return false;
    // The entry goes first: a saved index never names a panel whose files are gone.
    const QString attributes[] = {panel->PanelName(), panel->PanelType(), panel->Panel_ID(), panel->Status()};
    // This frees the object panel points to. From here on only the copied attributes may be used.
    m_project->Delete(index);
    if (!saveOrFail()) {
        // Goes back to the same position, so the panel order is unchanged. It is a new element,
        // and pointers to the former one stay invalid.
        IXMLPanel& back = m_project->Insert(index);
        back.SetPanelName(attributes[0]);
        back.SetPanelType(attributes[1]);
        back.SetPanel_ID(attributes[2]);
        back.SetStatus(attributes[3]);
        return false;
    }
    // An unreadable identifier becomes 0, which gives true on either side of the test below
    // without deleting a file.
    const int id = parsePanelId(attributes[2]);
    // A damaged index may list one identifier twice; the files then still belong to the other entry.
    return IsPanelIdUsed(id, -1) || deleteFilesOf(id);
}

// The index counts from 0 here. Attribute names match in any case of letters; an unknown name or a
// missing entry leaves text untouched.
void TPropProject::GetPanelAttr(int index, const QString& attrName, QString& text) const {
    const IXMLPanel* panel = entry(index);
    if (!panel)
        return;
    const QString name = attrName.toUpper();
    if (name == QLatin1String("PANELNAME"))
        text = panel->PanelName();
    else if (name == QLatin1String("PANELTYPE"))
        text = panel->PanelType();
    else if (name == QLatin1String("STATUS"))
        text = panel->Status();
    else if (name == QLatin1String("PANEL_ID"))
        text = panel->Panel_ID();
}

// Exchanges the attribute values while the two elements stay where they are, so a pointer to
// either entry afterwards describes the other panel. The change is in memory only.
bool TPropProject::SwapPanels(int indexA, int indexB) {
    IXMLPanel* a = entry(indexA);
    IXMLPanel* b = entry(indexB);
    if (!a || !b)
        return false;
    for (const QString& name : {kPanelName, kPanelType, kPanelId, kStatus}) {
        const QString first = a->GetAttribute(name);
        a->SetAttribute(name, b->GetAttribute(name));
        b->SetAttribute(name, first);
    }
    markChanged();
    return true;
}

// This method and the getters and setters after it count panels from 1, unlike DeletePanel() and
// SwapPanels(). An index of 0 becomes -1 in entry() and finds nothing, which leaves text as it
// was.
void TPropProject::GetPanelName(int index, QString& text) const {
    if (const IXMLPanel* panel = entry(index - 1))
        text = panel->PanelName();
}

void TPropProject::GetPanelId(int index, QString& text) const {
    if (const IXMLPanel* panel = entry(index - 1))
        text = panel->Panel_ID();
}

void TPropProject::GetPanelTypeName(int index, QString& text) const {
    if (const IXMLPanel* panel = entry(index - 1))
        text = panelTypeFromStored(panel->PanelType());
}

void TPropProject::GetPanelStatus(int index, QString& text) const {
    if (const IXMLPanel* panel = entry(index - 1))
        text = panel->Status();
}

bool TPropProject::SetPanelName(int index, const QString& text) {
    IXMLPanel* panel = entry(index - 1);
    if (!panel)
        return false;
    panel->SetPanelName(text);
    markChanged();
    return true;
}

// The panel's own entry is left out of the duplicate check, so giving panel 5 the text "05"
// succeeds and stores "5". Only the entry changes; no file is renamed here.
bool TPropProject::SetPanelId(int index, const QString& text) {
    IXMLPanel* panel = entry(index - 1);
    const int id = parsePanelId(text);
    if (!panel || id == 0 || IsPanelIdUsed(id, index))
        return false;
    panel->SetPanel_ID(QString::number(id));
    markChanged();
    return true;
}

bool TPropProject::SetPanelType(int index, const QString& typeName) {
    IXMLPanel* panel = entry(index - 1);
    if (!panel)
        return false;
    // The first two characters of the type name are not stored; a name of two or fewer gives an
    // empty type.
    panel->SetPanelType(typeName.mid(2));
    markChanged();
    return true;
}

// Compares numbers and not texts, so "7" and "07" are the same identifier. ownIndex is the entry
// to skip, counted from 1; -1 matches none, so every entry is compared.
bool TPropProject::IsPanelIdUsed(int id, int ownIndex) const {
    for (int i = 0; i < PanelCount(); ++i) {
        if (i + 1 != ownIndex && parsePanelId(m_project->Panel(i).Panel_ID()) == id)
            return true;
    }
    return false;
}

// Takes the lowest free number, so gaps are filled: with 1, 2 and 4 in use the result is 3.
// Returns 0 when all are taken.
int TPropProject::NextPanelId() const {
    for (int id = 1; id <= kMaxPanelId; ++id) {
        if (!IsPanelIdUsed(id, -1))
            return id;
    }
    return 0;
}

// --- version folders --------------------------------------------------------------------------------------

bool TPropProject::OpenToWork() {
    m_fileError.clear();
    try {
        // The folder check is evaluated before the copy starts, so an Error from it leaves the
        // work folder as it was.
        copyVersionToWork(checkVersionFolder(programFolder(), m_folder), workFolder(), m_copier);
        return true;
    } catch (const Error& e) {
        m_fileError = e.message();
        return false;
    }
}

bool TPropProject::SaveFromWork() {
    m_fileError.clear();
    // Settings edited in the inspector and reordered panels live only in the loaded document so far.
    if (m_indexUnsaved && !SaveIndex())
        return false;
    try {
        saveWorkToVersion(workFolder(), checkVersionFolder(programFolder(), m_folder), m_copier);
        // Reached only when the copy went through. After a failure the flag keeps its value, so
        // the version folder still counts as behind.
        m_indexChanged = false;
        return true;
    } catch (const Error& e) {
        m_fileError = e.message();
        return false;
    }
}

} // namespace q4726
