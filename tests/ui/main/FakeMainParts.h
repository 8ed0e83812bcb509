/*
 * Fakes for the parts of the main window write the calls they get as text lines into one shared
 * list, so a test can compare what was asked of different parts and in which order. FakeParts
 * hands out factories; the window's side calls them and owns what they make, while FakeParts keeps
 * plain pointers for the test. Fields on the fakes work in both directions: some hold answers or
 * errors the test sets beforehand, others keep hooks, handlers and counts to look at afterwards.
 * The list must outlive the fakes, which hold it by reference.
 */
#pragma once

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "model/groups/PropPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "model/settings/PropertyComponent.h"
#include "platform/Error.h"
#include "ui/main/MainController.h"
#include "ui/main/MainViews.h"

namespace q4726::test {

// What the fakes were asked, in order, one line each ("tree.SelectNodeByCode 10 0").
using Trail = QStringList;

// Null gives "none", so clearing the inspector has a line of its own. An object with an empty name
// gives an empty string, and the line then ends in a blank: "inspector.SetObject ".
inline QString nameOf(TPropBase* object) {
    return object ? object->Name() : QStringLiteral("none");
}

// The Panel_ID of a panel model, as its PANEL settings hold it.
inline QString panelIdOf(TPanel4726_2& panel) {
    return panel.panelSettings()->GetPropText(QStringLiteral("Panel_ID"));
}

// Plays the project tree without any nodes: the test writes the selected position into a field and
// the code under test reads it back. Asking for the position leaves no line, so a trail doesn't
// depend on how often it is read.
class FakeTree : public IProjectTreeView {
public:
    // The widget belongs to its Qt parent, so the fake keeps a plain pointer and doesn't delete
    // it. The same holds for the other fakes with a widget.
    explicit FakeTree(Trail& trail, QWidget* parent) : m_trail(trail), m_widget(new QWidget(parent)) {
        m_widget->setObjectName(QStringLiteral("FakeTree"));
        m_popup.setTitle(QStringLiteral("Ad. &painel"));
    }
    QWidget* widget() override { return m_widget; }
    void setHooks(const TViewHooks& h) override { hooks = h; }
    void setEdition(int e) override { edition = e; }
    void SelectNodeByCode(int code, bool extend) override {
        m_trail << QStringLiteral("tree.SelectNodeByCode %1 %2").arg(code).arg(int(extend));
    }
    int GetCurrentPanelPosition() override { return position; }
    void RefreshPanelChildren() override { m_trail << QStringLiteral("tree.RefreshPanelChildren"); }
    void SetCurrentPanelCaption(const QString& caption) override {
        m_trail << QStringLiteral("tree.SetCurrentPanelCaption ") + caption;
    }
    // The menu is a member without a parent, so the pointer is good for as long as the fake lives
    // and ownership stays here.
    QMenu* PopupAddPanel() override { return &m_popup; }
    void PopUpAddPanelClick(QAction* item) override {
        m_trail << QStringLiteral("tree.PopUpAddPanelClick %1").arg(item->data().toInt());
    }
    void SaveAsTemplate() override { m_trail << QStringLiteral("tree.SaveAsTemplate"); }
    void CreateFromTemplate() override { m_trail << QStringLiteral("tree.CreateFromTemplate"); }
    void DeleteTemplate() override { m_trail << QStringLiteral("tree.DeleteTemplate"); }
    bool LoadProjectTree(const QString& projectName) override {
        m_trail << QStringLiteral("tree.LoadProjectTree ") + projectName;
        return acceptsProjects;
    }

    TViewHooks hooks;
    // False: every project is of the other edition.
    bool acceptsProjects = true;
    // Stays -1 until setEdition is called, which tells a missing call from edition 0.
    int edition = -1;
    // The selected panel node's position; -1 for none.
    int position = -1;

private:
    Trail& m_trail;
    QWidget* m_widget;
    QMenu m_popup;
};

// Records what the panel view is asked to show. Captions and enabled states are kept in arrays as
// well, so a test can ask for the final state without searching the trail.
class FakePanelView : public IPanelView {
public:
    explicit FakePanelView(Trail& trail, QWidget* parent) : m_trail(trail), m_widget(new QWidget(parent)) {
        m_widget->setObjectName(QStringLiteral("FakePanelView"));
        m_widget->setFixedSize(400, 300);
        m_control.setObjectName(QStringLiteral("control"));
    }
    QWidget* widget() override { return m_widget; }
    void setHooks(const TViewHooks& h) override { hooks = h; }
    void ShowPage(int page) override { m_trail << QStringLiteral("view.ShowPage %1").arg(page); }
    void SetPageVisible(int page, bool visible) override {
        m_trail << QStringLiteral("view.SetPageVisible %1 %2").arg(page).arg(int(visible));
    }
    void HidePage(int page) override { m_trail << QStringLiteral("view.HidePage %1").arg(page); }
    void ShowPart(int part, bool visible) override {
        m_trail << QStringLiteral("view.ShowPart %1 %2").arg(part).arg(int(visible));
    }
    // Every code gets the same widget, named "control". A later "inspector.HighlightPanel control"
    // therefore shows that this answer was passed on to the inspector, while the code asked for is
    // only in this line.
    QWidget* ControlForCode(int code) override {
        m_trail << QStringLiteral("view.ControlForCode %1").arg(code);
        return &m_control;
    }
    void RefreshAll() override { m_trail << QStringLiteral("view.RefreshAll"); }
    void LoadModuleChecks() override { m_trail << QStringLiteral("view.LoadModuleChecks"); }
    void FillZoneList() override { m_trail << QStringLiteral("view.FillZoneList"); }
    void FillOutputGroupList() override { m_trail << QStringLiteral("view.FillOutputGroupList"); }
    // The text is filled in last, so a "%2" inside it is not taken for a place marker. An empty
    // text leaves a blank at the end: "view.SetBannerLine 1 ".
    void SetBannerLine(int line, const QString& text) override {
        m_trail << QStringLiteral("view.SetBannerLine %1 %2").arg(line).arg(text);
    }
    // The button must be 0 to 2 here, as it goes straight into captions as the index;
    // EnableCommButton takes 0 to 3.
    void SetButtonCaption(int button, const QString& caption) override {
        m_trail << QStringLiteral("view.SetButtonCaption %1 %2").arg(button).arg(caption);
        captions[button] = caption;
    }
    void EnableCommButton(int button, bool enabled) override {
        m_trail << QStringLiteral("view.EnableCommButton %1 %2").arg(button).arg(int(enabled));
        buttonsEnabled[button] = enabled;
    }

    TViewHooks hooks;
    QString captions[3];
    bool buttonsEnabled[4] = {true, true, true, true};

private:
    Trail& m_trail;
    QWidget* m_widget;
    QWidget m_control;
};

// Plays the object inspector. RefreshRows and WireEditors are only counted, so they can happen at
// any moment without changing a trail that a test compares line by line.
class FakeInspector : public IInspectorView {
public:
    explicit FakeInspector(Trail& trail, QWidget* parent) : m_trail(trail), m_widget(new QWidget(parent)) {
        m_widget->setObjectName(QStringLiteral("FakeInspector"));
        m_widget->setFixedSize(250, 300);
    }
    QWidget* widget() override { return m_widget; }
    void setHooks(const TViewHooks& h) override { hooks = h; }
    // The name is taken at the time of the call; the pointer is kept without ownership and is good
    // only while the shown model exists.
    void SetObject(TPropBase* o) override {
        m_trail << QStringLiteral("inspector.SetObject %1").arg(nameOf(o));
        object = o;
    }
    void HighlightPanel(QWidget* control) override {
        m_trail
            << QStringLiteral("inspector.HighlightPanel %1").arg(control ? control->objectName() : "none");
    }
    void RefreshRows() override { ++refreshes; }
    // The line comes before the throw, so the trail shows that the commit was tried, and a test
    // can check that nothing followed it.
    void CommitEdits() override {
        m_trail << QStringLiteral("inspector.CommitEdits");
        if (commitThrows)
            throw Error(QStringLiteral("commit failed"));
    }
    void WireEditors() override { ++wired; }
    void Rebuild() override { m_trail << QStringLiteral("inspector.Rebuild"); }
    void SetEditorsVisible(bool visible) override {
        m_trail << QStringLiteral("inspector.SetEditorsVisible %1").arg(int(visible));
    }
    // The handler and the check below are stored and never called from here; a test can call them
    // to play the inspector's side.
    void SetErrorHandler(std::function<void(const QString&)> h) override { errorHandler = std::move(h); }
    void SetRenameCheck(std::function<bool()> check) override { renameCheck = std::move(check); }
    void ShowHelpText(const QString& address) override {
        m_trail << QStringLiteral("inspector.ShowHelpText %1").arg(address);
    }
    void ShowHelpPane(bool show) override {
        m_trail << QStringLiteral("inspector.ShowHelpPane %1").arg(int(show));
    }
    void ShowObjectCombo(bool visible) override {
        m_trail << QStringLiteral("inspector.ShowObjectCombo %1").arg(int(visible));
    }
    // Each key is kept in order, whatever the answer. Up and Down answer true and the rest false,
    // which gives a test both outcomes.
    bool FormKeyDown(QKeyEvent* event) override {
        keys << event->key();
        return event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    }

    TViewHooks hooks;
    TPropBase* object = nullptr;
    int refreshes = 0;
    int wired = 0;
    bool commitThrows = false;
    QList<int> keys;
    std::function<void(const QString&)> errorHandler;
    std::function<bool()> renameCheck;

private:
    Trail& m_trail;
    QWidget* m_widget;
};

// Plays the dialogs and the embedded pages. Pages are real, empty widgets, since a test looks at
// their parent, visibility and lifetime; dialogs are just lines on the trail.
class FakeForms : public IMainForms {
public:
    explicit FakeForms(Trail& trail) : m_trail(trail) {}
    QWidget* CreateUserManager(QWidget* parent) override {
        m_trail << QStringLiteral("forms.CreateUserManager");
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("UserManager"));
        return page;
    }
    // Only the number of dates is recorded, for example "forms.CreateHolidayForm 1" for one
    // holiday. The two callbacks are kept so that a test can add or remove a date as the page
    // would.
    QWidget* CreateHolidayForm(QWidget* parent, TCommonBase&, const QList<QDate>& dates,
                               std::function<void(const QDate&)> onAdd,
                               std::function<void(const QDate&)> onRemove) override {
        m_trail << QStringLiteral("forms.CreateHolidayForm %1").arg(dates.size());
        addHoliday = std::move(onAdd);
        removeHoliday = std::move(onRemove);
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("Holidays"));
        return page;
    }
    // The panel is written by its stored Panel_ID, so the line shows whose model was passed:
    // "edition=1 panel=1 zone=7".
    void ShowZoneDialog(int edition, TPanel4726_2& panel, int zone) override {
        m_trail << QStringLiteral("forms.ShowZoneDialog edition=%1 panel=%2 zone=%3")
                       .arg(edition)
                       .arg(panelIdOf(panel))
                       .arg(zone);
    }
    void ShowOutputGroupDialog(int edition, TPanel4726_2& panel, int index, int mode) override {
        m_trail << QStringLiteral("forms.ShowOutputGroupDialog edition=%1 panel=%2 index=%3 mode=%4")
                       .arg(edition)
                       .arg(panelIdOf(panel))
                       .arg(index)
                       .arg(mode);
    }
    void ConfigureLoop(int edition, TPanel4726_2& panel, int position, int loop) override {
        m_trail << QStringLiteral("forms.ConfigureLoop edition=%1 panel=%2 position=%3 loop=%4")
                       .arg(edition)
                       .arg(panelIdOf(panel))
                       .arg(position)
                       .arg(loop);
        // Thrown after the line is written: the trail shows with which panel and loop the form was
        // reached before it failed.
        if (configureThrows)
            throw Error(QStringLiteral("Loop form failed"));
    }
    void RefreshDeviceInspector() override { ++deviceRefreshes; }
    void ShowAbout() override { m_trail << QStringLiteral("forms.ShowAbout"); }

    std::function<void(const QDate&)> addHoliday;
    std::function<void(const QDate&)> removeHoliday;
    bool configureThrows = false;
    int deviceRefreshes = 0;

private:
    Trail& m_trail;
};

class FakeHelp : public IHelpViewer {
public:
    explicit FakeHelp(Trail& trail) : m_trail(trail) {}
    void OpenHelpFile(const QString& path) override {
        m_trail << QStringLiteral("help.OpenHelpFile ") + path;
    }

private:
    Trail& m_trail;
};

class FakeProjectRoads : public IProjectRoads {
public:
    explicit FakeProjectRoads(Trail& trail) : m_trail(trail) {}
    void NewProject() override { m_trail << QStringLiteral("projects.NewProject"); }
    void OpenProject() override { m_trail << QStringLiteral("projects.OpenProject"); }
    void DeleteProject() override { m_trail << QStringLiteral("projects.DeleteProject"); }
    void SaveProjectAs() override { m_trail << QStringLiteral("projects.SaveProjectAs"); }
    void CloseProject(bool askSave) override {
        m_trail << QStringLiteral("projects.CloseProject %1").arg(int(askSave));
        // Runs after the line is written, so whatever the callback causes follows it on the trail.
        // Left empty, closing does nothing more.
        if (onClose)
            onClose();
    }
    void ImportArchive() override { m_trail << QStringLiteral("projects.ImportArchive"); }
    void ExportArchive() override { m_trail << QStringLiteral("projects.ExportArchive"); }
    void ReadFromUsb() override { m_trail << QStringLiteral("projects.ReadFromUsb"); }
    void WriteToUsb() override { m_trail << QStringLiteral("projects.WriteToUsb"); }

    std::function<void()> onClose;

private:
    Trail& m_trail;
};

class FakePanelRoads : public IPanelRoads {
public:
    explicit FakePanelRoads(Trail& trail) : m_trail(trail) {}
    void PanelLoaded(TPanel4726_2& panel) override {
        m_trail << QStringLiteral("panels.PanelLoaded %1").arg(panelIdOf(panel));
    }
    // The type goes in as its enum number; the dispatcher tests expect 12 while a ptQMH_AF1 panel
    // is shown.
    void ConfigurePanelPicture(TPanelType type) override {
        m_trail << QStringLiteral("panels.ConfigurePanelPicture %1").arg(int(type));
    }
    void ToggleConnection() override {
        m_trail << QStringLiteral("panels.ToggleConnection");
        if (toggleThrows)
            throw Error(QStringLiteral("Toggle failed"));
    }
    void ReadFromPanel() override { m_trail << QStringLiteral("panels.ReadFromPanel"); }
    void WriteToPanel() override { m_trail << QStringLiteral("panels.WriteToPanel"); }
    void SyncPanelTime() override { m_trail << QStringLiteral("panels.SyncPanelTime"); }
    void SendNewPassword() override { m_trail << QStringLiteral("panels.SendNewPassword"); }
    void SendNewIPAddress() override { m_trail << QStringLiteral("panels.SendNewIPAddress"); }
    void ShowPasswordDialog() override { m_trail << QStringLiteral("panels.ShowPasswordDialog"); }
    void ShowIPAddressDialog() override { m_trail << QStringLiteral("panels.ShowIPAddressDialog"); }
    void ShowReport(int code) override { m_trail << QStringLiteral("panels.ShowReport %1").arg(code); }
    void AskOrFetchReport(int operation) override {
        m_trail << QStringLiteral("panels.AskOrFetchReport %1").arg(operation);
    }
    // The answer is built from the name, so a test can tell which value arrived where: "IP1" gives
    // "value of IP1".
    QString GetPanelValue(const QString& name) override {
        m_trail << QStringLiteral("panels.GetPanelValue ") + name;
        return QStringLiteral("value of ") + name;
    }
    void SetPanelValue(const QString& name, const QString& value) override {
        m_trail << QStringLiteral("panels.SetPanelValue %1 %2").arg(name, value);
    }

    bool toggleThrows = false;

private:
    Trail& m_trail;
};

// Every part of the main window as a fake writing to one trail, and the fakes once they are made.
struct FakeParts {
    // The fakes refer to this list, so this struct has to outlive the window that owns them.
    Trail trail;
    // Null until the matching factory has run, and dangling once the window has released its
    // parts. A factory that a test replaces leaves its pointer null.
    FakeTree* tree = nullptr;
    FakePanelView* view = nullptr;
    FakeInspector* inspector = nullptr;
    FakeForms* forms = nullptr;
    FakeHelp* help = nullptr;
    FakeProjectRoads* projects = nullptr;
    FakePanelRoads* panels = nullptr;

    // The factories capture this, so the struct must not be moved or copied between this call and
    // their use. Calling a factory again makes a second fake on the same trail, and the pointer
    // then names the newer one.
    TMainParts parts() {
        TMainParts p;
        p.tree = [this](TMainController&, QWidget* parent) {
            auto made = std::make_unique<FakeTree>(trail, parent);
            // Taken before the return, which moves the ownership out to the caller.
            tree = made.get();
            return made;
        };
        p.panelView = [this](TMainController&, QWidget* parent) {
            auto made = std::make_unique<FakePanelView>(trail, parent);
            view = made.get();
            return made;
        };
        p.inspector = [this](TMainController&, QWidget* parent) {
            auto made = std::make_unique<FakeInspector>(trail, parent);
            inspector = made.get();
            return made;
        };
        p.forms = [this](TMainController&, QWidget*) {
            auto made = std::make_unique<FakeForms>(trail);
            forms = made.get();
            return made;
        };
        p.help = [this](TMainController&, QWidget*) {
            auto made = std::make_unique<FakeHelp>(trail);
            help = made.get();
            return made;
        };
        p.projects = [this](TMainController&, QWidget*) {
            auto made = std::make_unique<FakeProjectRoads>(trail);
            projects = made.get();
            return made;
        };
        p.panels = [this](TMainController&, QWidget*) {
            auto made = std::make_unique<FakePanelRoads>(trail);
            panels = made.get();
            return made;
        };
        return p;
    }
};

} // namespace q4726::test
