#pragma once

#include <QString>
#include <memory>

#include "model/groups/PropStorageItem.h"
#include "model/project/IProject.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/settings/EnumInfo.h"
#include "model/settings/GlobalTypes.h"

namespace q4726 {

// A published Boolean setting, shown and stored as False and True. (Spelled out here: X11 headers define
// macros named True and False.)
enum class TBoolean : uint8_t { bFalse, bTrue };
template <>
inline const EnumInfo& enumInfo<TBoolean>() {
    static const EnumInfo info(QStringLiteral("Boolean"), {QStringLiteral("False"), QStringLiteral("True")});
    return info;
}

// The status a panel entry gets when it is added.
inline constexpr const char* kNewPanelStatus = "Rasc.";
// Panel identifiers name the panel files PANEL01 to PANEL32.
inline constexpr int kMaxPanelId = 32;

// The decimal number 1 to 32 the text stands for ("7", also "07"); 0 for any other text.
int parsePanelId(const QString& text);
// "PANEL" and the identifier in two digits: the stem of the panel's files in Work.
QString panelFileStem(int panelId);

// The project index: loads Work/Project.XML, shows its settings, keeps the panel entries, and copies the
// version folder in use to and from Work. Changes of settings and entries stay in the loaded document until
// the index is saved; the panel operations that say so save it themselves.
class TPropProject : public TPropStorageItem {
public:
    explicit TPropProject(QObject* owner = nullptr);
    ~TPropProject() override;

    // The data root holding Projects and Work; the program folder unless set.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    QString programFolder() const;
    QString workFolder() const;

    // The version folder in use, without a trailing separator (a plain field).
    QString folder() const { return m_folder; }
    void setFolder(const QString& folder) { m_folder = folder; }
    bool projectOpened() const { return m_projectOpened == TBoolean::bTrue; }

    // The bound document; null until OpenIndex succeeds.
    IXMLProject* document() const { return m_project.get(); }
    // Why the latest file operation of this object failed; this object reports nothing to the user.
    QString LastFileError() const { return m_fileError; }

    // The version copies go through this copier; tests give one that fails.
    void setFileCopier(FileCopier copier) { m_copier = std::move(copier); }

    // --- the index --------------------------------------------------------------------------------------
    // Loads and binds the file (its name matched without regard to case); False for a file that is missing,
    // not well-formed or no project index, and the document bound before is then gone too.
    bool OpenIndex(const QString& fileName);
    // Saves to the file it was loaded from; True also when that file is gone (nothing is written then).
    bool SaveIndex();
    // Whether the settings or panel entries changed since the index was opened or the version last saved
    // from Work (a save into Work alone does not count: the version folder still holds the old index).
    bool IndexChanged() const { return m_indexChanged; }
    // After a save of the index that belongs to opening it, which is no change of the user's.
    void MarkIndexSaved() { m_indexChanged = false; }
    bool RenameIndex(const QString& fileName);
    // A setting name of the project table; any other name leaves text unchanged.
    void GetIndexAttr(const QString& propName, QString& text) const;
    // False when no document is bound or the name is not in the project table; throws q4726::Error for a
    // value no XML file can carry.
    bool SetIndexAttr(const QString& propName, const QString& text);

    // --- panel entries ------------------------------------------------------------------------------------
    int PanelCount() const;
    // Adds an entry with the smallest free identifier and writes its new panel file into Work, then saves
    // the index. False when no document is bound, all 32 identifiers are taken or the index cannot be
    // saved (the entry and its file are then taken back). A panel file that cannot be written throws
    // q4726::Error, with no entry added.
    bool AddPanel(const QString& panelName, TPanelType panelType);
    // Adds an entry for a panel whose file is already in Work and saves the index. False for an identifier
    // that is no number 1 to 32 or that another entry uses, and when the index cannot be saved.
    bool AddPanelEntry(const QString& panelId, const QString& panelName, TPanelType panelType);
    // Removes the entry (0-based), saves the index, then deletes the entry's files in Work. False when the
    // index cannot be saved (the entry then stays) or a file cannot be deleted.
    bool DeletePanel(int index);
    // Deletes every Work file whose name is the entry's stem, a "." and any extension, in any letter case.
    // An identifier that is no number 1 to 32 names no file.
    bool DeletePanelFiles(int index);
    // Index from 0. PANELNAME, PANELTYPE, STATUS and PANEL_ID in any case; any other name leaves text.
    void GetPanelAttr(int index, const QString& attrName, QString& text) const;
    // Exchanges the four attributes of two entries (0-based); does not save.
    bool SwapPanels(int indexA, int indexB);

    // Index from 1; an index outside the entries leaves text unchanged and sets nothing.
    void GetPanelName(int index, QString& text) const;
    void GetPanelId(int index, QString& text) const;
    // "pt" + PanelType with "-" made "_": a value name of TPanelType.
    void GetPanelTypeName(int index, QString& text) const;
    void GetPanelStatus(int index, QString& text) const;
    bool SetPanelName(int index, const QString& text);
    // Refuses a text that is no number 1 to 32 or that another entry uses; stores it without leading zero.
    bool SetPanelId(int index, const QString& text);
    // The type name without its first two characters ("pt"); underscores stay.
    bool SetPanelType(int index, const QString& typeName);

    // Identifiers are compared as numbers: "01" is 1. ownIndex from 1, or -1 for none.
    bool IsPanelIdUsed(int id, int ownIndex) const;
    // The smallest of 1 to 32 that no entry uses; 0 when all are used.
    int NextPanelId() const;

    // --- version folders ----------------------------------------------------------------------------------
    // Empties Work and copies the version folder into it. False, with nothing changed, when the folder is
    // no version folder below Projects or holds no Project.XML; False after a failed copy.
    bool OpenToWork();
    // Replaces the version folder's files with those of Work; the old version stays whole unless every file
    // was copied. An index changed since its last save into Work is saved there first. False on any failure.
    bool SaveFromWork();

    void WriteValue(const QString& propName) override;
    bool ReadValue(const QString& propName, QString& text) override;

private:
    IXMLPanel* entry(int index0) const;
    bool saveOrFail();
    void markChanged() { m_indexChanged = m_indexUnsaved = true; }
    bool deleteFilesOf(int panelId);

    QString m_version;
    QString m_changes;
    QString m_folder;
    TBoolean m_projectOpened = TBoolean::bFalse;
    // Changed since the version was opened or saved; changed since the index was saved into Work.
    bool m_indexChanged = false;
    bool m_indexUnsaved = false;
    std::unique_ptr<IXMLProject> m_project;
    QString m_programFolder;
    QString m_fileError;
    FileCopier m_copier;
};

} // namespace q4726
