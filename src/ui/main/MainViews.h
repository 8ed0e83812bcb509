#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "model/settings/GlobalTypes.h"

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace q4726 {

class TCommonBase;
class TPanel4726_2;
class TPropBase;

// What the main window gives the views it hosts: its dispatcher and its panel values by name. A view calls
// only the hooks that are set.
struct TViewHooks {
    // ExecuteCommand(sender, code, extend).
    std::function<void(int code, bool extend)> command;
    // GetPanelValue(name): empty with no panel shown.
    std::function<QString(const QString& name)> valueQuery;
    // SetPanelValue(name, value).
    std::function<void(const QString& name, const QString& value)> valueChange;
    // Marks work for the idle handler (a layout change of the shown object).
    std::function<void()> idleWork;
};

// The project tree docked on the left (TFrameProject).
class IProjectTreeView {
public:
    virtual ~IProjectTreeView() = default;
    virtual QWidget* widget() = 0;
    virtual void setHooks(const TViewHooks& hooks) = 0;
    // Chooses the edition's images and node sets.
    virtual void setEdition(int edition) = 0;
    // Selects the node carrying code below the current panel node, adding it to the selection when extend;
    // raises no selection-change event.
    virtual void SelectNodeByCode(int code, bool extend) = 0;
    // The 1-based position of the panel node above the selected node among the panel nodes, or -1.
    virtual int GetCurrentPanelPosition() = 0;
    // Rebuilds the current panel's output and loop nodes.
    virtual void RefreshPanelChildren() = 0;
    // Builds the tree of the project in Work; false for a project of the other edition. A tree that shows
    // nothing of its own accepts every project.
    virtual bool LoadProjectTree(const QString& projectName) {
        (void)projectName;
        return true;
    }
    // Captions the panel node above the selected node (while its name is typed, after a rename or a new
    // identifier).
    virtual void SetCurrentPanelCaption(const QString& caption) { (void)caption; }
    // The add-panel item of the tree's popup menu, which the brand's items are copied into, and the handler
    // that adds a panel of the type in an item's tag.
    virtual QMenu* PopupAddPanel() = 0;
    virtual void PopUpAddPanelClick(QAction* item) = 0;
    // The template commands.
    virtual void SaveAsTemplate() = 0;
    virtual void CreateFromTemplate() = 0;
    virtual void DeleteTemplate() = 0;
    // The Panel_ID of the panel at GetCurrentPanelPosition, 0 for none.
    virtual int GetCurrentPanelID() { return 0; }
};

// The panel view in the client area (TFramePanel4726); tabs 0 to 11.
class IPanelView {
public:
    virtual ~IPanelView() = default;
    virtual QWidget* widget() = 0;
    virtual void setHooks(const TViewHooks& hooks) = 0;
    virtual void ShowPage(int page) = 0;
    virtual void SetPageVisible(int page, bool visible) = 0;
    virtual void HidePage(int page) = 0;
    // The picture control standing for a code, or null.
    virtual QWidget* ControlForCode(int code) = 0;
    virtual void RefreshAll() = 0;
    virtual void LoadModuleChecks() = 0;
    virtual void FillZoneList() = 0;
    virtual void FillOutputGroupList() = 0;
    virtual void SetBannerLine(int line, const QString& text) = 0;
    // Buttons: 0 connect, 1 read, 2 write; 3 is the connection-method group.
    virtual void SetButtonCaption(int button, const QString& caption) = 0;
    virtual void EnableCommButton(int button, bool enabled) = 0;
    // Shows or hides a part of the pictures: 1 to 4 choose the front, 5 to 14 modules, relays and loop
    // buttons (the panel type's configuration).
    virtual void ShowPart(int, bool) {}
};

// The property inspector (TFormObjectInspector), a child of the client area.
class IInspectorView {
public:
    virtual ~IInspectorView() = default;
    virtual QWidget* widget() = 0;
    virtual void setHooks(const TViewHooks& hooks) = 0;
    // Null shows nothing.
    virtual void SetObject(TPropBase* object) = 0;
    virtual void HighlightPanel(QWidget* control) = 0;
    virtual void RefreshRows() = 0;
    virtual void CommitEdits() = 0;
    virtual void WireEditors() = 0;
    // Builds the rows of the shown object again, keeping the current row.
    virtual void Rebuild() {}
    virtual void SetEditorsVisible(bool visible) { (void)visible; }
    // Where a message raised inside an editor goes, to be shown once the editor has finished.
    virtual void SetErrorHandler(std::function<void(const QString& text)> handler) = 0;
    // Asked before an object is renamed.
    virtual void SetRenameCheck(std::function<bool()> check) = 0;
    virtual void ShowHelpText(const QString& address) = 0;
    virtual void ShowObjectCombo(bool visible) = 0;
    // The inspector's own help pane; an inspector without one ignores this.
    virtual void ShowHelpPane(bool show) { (void)show; }
    // The main window's keys; true when the inspector used the key up.
    virtual bool FormKeyDown(QKeyEvent* event) = 0;
};

// The forms the main window opens: the two pages embedded in the client area and the modal dialogs.
class IMainForms {
public:
    virtual ~IMainForms() = default;
    // The embedded pages, created as children of parent and released by the main window.
    virtual QWidget* CreateUserManager(QWidget* parent) = 0;
    // The holiday page bound to the common day/night object, showing dates; onAdd and onRemove pass a date
    // to the common settings.
    virtual QWidget* CreateHolidayForm(QWidget* parent, TCommonBase& common, const QList<QDate>& dates,
                                       std::function<void(const QDate&)> onAdd,
                                       std::function<void(const QDate&)> onRemove) = 0;
    // Modal: the edition's zone form, output-group form (mode 0 programmable, 1 sounder, 2 fire brigade) and
    // the device configuration of a loop 1..4.
    virtual void ShowZoneDialog(int edition, TPanel4726_2& panel, int zone) = 0;
    virtual void ShowOutputGroupDialog(int edition, TPanel4726_2& panel, int index, int mode) = 0;
    virtual void ConfigureLoop(int edition, TPanel4726_2& panel, int position, int loop) = 0;
    // The device configuration form's own inspector, refreshed when idle while that form is open.
    virtual void RefreshDeviceInspector() = 0;
    virtual void ShowAbout() = 0;
};

// Opens a compiled help file at its default topic.
class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    virtual void OpenHelpFile(const QString& path) = 0;
};

// The project roads: the project manager, archives and USB transfer.
class IProjectRoads {
public:
    virtual ~IProjectRoads() = default;
    virtual void NewProject() = 0;
    virtual void OpenProject() = 0;
    // The project manager in delete mode.
    virtual void DeleteProject() = 0;
    virtual void SaveProjectAs() = 0;
    // Closes the open project; with askSave first asks "Pretende guardar o projecto?" when a working file
    // changed. Nothing happens without an open project.
    virtual void CloseProject(bool askSave) = 0;
    virtual void ImportArchive() = 0;
    virtual void ExportArchive() = 0;
    virtual void ReadFromUsb() = 0;
    virtual void WriteToUsb() = 0;
};

// The panel roads: the communication with the shown panel, the reports and the panel values by name.
class IPanelRoads {
public:
    virtual ~IPanelRoads() = default;
    // After the main window loaded a panel model, before it is shown: the help page, the model's events.
    virtual void PanelLoaded(TPanel4726_2& panel) = 0;
    // Which tabs and picture parts the panel view shows for the type.
    virtual void ConfigurePanelPicture(TPanelType type) = 0;
    virtual void ToggleConnection() = 0;
    virtual void ReadFromPanel() = 0;
    virtual void WriteToPanel() = 0;
    virtual void SyncPanelTime() = 0;
    // The password and IP-address dialogs' codes 5005 and 5006.
    virtual void SendNewPassword() = 0;
    virtual void SendNewIPAddress() = 0;
    virtual void ShowPasswordDialog() = 0;
    virtual void ShowIPAddressDialog() = 0;
    // Codes 13001 to 13008: the report from its stored file.
    virtual void ShowReport(int code) = 0;
    // The report menu's panel data items: fetch new data from the panel or show the stored file.
    virtual void AskOrFetchReport(int operation) = 0;
    virtual QString GetPanelValue(const QString& name) = 0;
    virtual void SetPanelValue(const QString& name, const QString& value) = 0;
};

class TMainController;

// What the main window is built with: a factory for each part, called during the window's creation with the
// main window's logic and the widget the part belongs in (the client area for the panel view and the
// inspector, the tree's dock for the tree, the main window for the rest). Every part may be missing; the
// menu items that lead to a missing part are disabled and the codes that reach it do nothing.
struct TMainParts {
    template <class T>
    using Factory = std::function<std::unique_ptr<T>(TMainController& main, QWidget* parent)>;
    Factory<IProjectTreeView> tree;
    Factory<IPanelView> panelView;
    Factory<IInspectorView> inspector;
    Factory<IMainForms> forms;
    Factory<IHelpViewer> help;
    Factory<IProjectRoads> projects;
    Factory<IPanelRoads> panels;
};

} // namespace q4726
