/*
 * Supplies the main window with its concrete parts as a set of factories, so the window and its
 * logic work through interfaces and never name these classes. A factory receives the main
 * controller and a parent widget and returns an adapter owned by the caller. The adapters
 * translate interface calls into calls on the real forms, whose Qt parents may delete them
 * earlier. The tree is made before the project roads, so its template actions look the roads up
 * when they are clicked. The controller is held by pointer or reference throughout and must
 * outlive the parts.
 */
#include "ui/main/ProgramParts.h"

#include <QKeyEvent>
#include <QPointer>

#include "model/groups/PropUser.h"
#include "model/project/UserComponent.h"
#include "ui/StyleComponents.h"
#include "ui/common/FormHoliday.h"
#include "ui/common/FormUserMgr.h"
#include "ui/common/UserMgrController.h"
#include "ui/help/AboutForm.h"
#include "ui/help/HelpBrowser.h"
#include "ui/inspector/ObjectInspectorForm.h"
#include "ui/main/MainController.h"
#include "ui/main/PanelController.h"
#include "ui/panel/ConfigDeviceForm.h"
#include "ui/panel/OutputGroupForm.h"
#include "ui/panel/Panel4726Frame.h"
#include "ui/panel/ZoneForm.h"
#include "ui/project/ProjectFrame.h"
#include "ui/project/ProjectRoads.h"
#include "ui/project/TransferRoads.h"
#include "ui/usb/UsbRoads.h"

namespace q4726 {

namespace {

// The adapter and the form have separate lifetimes: a unique_ptr holds the adapter, a Qt parent
// the form. That is why the calls that reach the form test m_form first and do nothing once it is
// deleted.
class TInspectorPart : public IInspectorView {
public:
    explicit TInspectorPart(QWidget* parent) : m_form(new TFormObjectInspector(parent)) {}

    QWidget* widget() override { return m_form; }
    void setHooks(const TViewHooks& hooks) override { m_hooks = hooks; }
    void SetObject(TPropBase* object) override {
        if (m_form)
            m_form->SetObject(object);
    }
    void HighlightPanel(QWidget* control) override {
        if (m_form)
            m_form->HighlightPanel(control);
    }
    void RefreshRows() override {
        if (m_form)
            m_form->RefreshRows();
    }
    void CommitEdits() override {
        if (m_form)
            m_form->CommitEdits();
    }
    void WireEditors() override {
        if (m_form)
            m_form->WireEditors();
    }
    void Rebuild() override {
        if (m_form)
            m_form->Rebuild();
    }
    void SetEditorsVisible(bool visible) override {
        if (m_form)
            m_form->SetEditorsVisible(visible);
    }
    void SetErrorHandler(std::function<void(const QString& text)> handler) override {
        if (m_form)
            m_form->SetErrorHandler(std::move(handler));
    }
    // The form's rename handler passes two strings, but the check takes none, so both are dropped.
    // An empty check permits the rename, since !check is then true and nothing is called.
    void SetRenameCheck(std::function<bool()> check) override {
        if (!m_form)
            return;
        m_form->RenameHandler = [check = std::move(check)](QString&, QString&) { return !check || check(); };
    }
    void ShowHelpText(const QString& address) override {
        if (m_form)
            m_form->ShowHelpText(address);
    }
    void ShowObjectCombo(bool visible) override {
        if (m_form)
            m_form->ShowObjectCombo(visible);
    }
    void ShowHelpPane(bool show) override {
        if (m_form)
            m_form->ShowHelpPane(show);
    }
    // The form wants the key and modifiers separately, not the event. Once the form is gone the
    // answer is false.
    bool FormKeyDown(QKeyEvent* event) override {
        return m_form && m_form->FormKeyDown(event->key(), event->modifiers());
    }

private:
    // The client area owns the form; it may be gone before the part is.
    QPointer<TFormObjectInspector> m_form;
    TViewHooks m_hooks;
};

class THelpPart : public IHelpViewer {
public:
    void OpenHelpFile(const QString& path) override { ShowHelpTopic(path); }
};

class TFormsPart : public IMainForms {
public:
    TFormsPart(TMainController& main, QWidget* window) : m_main(main), m_window(window) {}

    // Returns null when there is no user list, so the caller must test the result before placing
    // the page. Otherwise parent owns the page and the page owns the inspector.
    QWidget* CreateUserManager(QWidget* parent) override {
        TUsers* users = m_main.users();
        if (!users)
            return nullptr;
        auto* page = new TFormUserMgr(*users, parent);
        // The manager's own inspector: the main window's one stays with the panel objects.
        auto* inspector = new TFormObjectInspector(page);
        inspector->WireEditors();
        page->setInspector(inspector);
        // The controller's callbacks hold a guarded pointer, so a call that comes after the
        // inspector has been deleted has no effect.
        QPointer<TFormObjectInspector> shown(inspector);
        page->controller()->OnShowUser = [shown](TPropUser* user) {
            if (shown)
                shown->SetObject(user);
        };
        // The pending edits are cancelled before the editors are hidden.
        page->controller()->OnCancelEdits = [shown] {
            if (!shown)
                return;
            shown->CancelEdits();
            shown->SetEditorsVisible(false);
        };
        return page;
    }

    QWidget* CreateHolidayForm(QWidget* parent, TCommonBase& common, const QList<QDate>&,
                               std::function<void(const QDate&)>,
                               std::function<void(const QDate&)>) override {
        // The page's own binding fills the calendar from the common settings and passes every add and
        // remove there, telling the user when a write fails.
        auto* page = new TFormHoliday(parent);
        page->bindCommon(common);
        return page;
    }

    // Edition 0 and edition 1 have their own form classes; any other edition opens nothing. exec()
    // blocks until the dialog closes, and the unique_ptr then deletes the form, so the help
    // connection and the styling have to come before it.
    void ShowZoneDialog(int edition, TPanel4726_2& panel, int zone) override {
        std::unique_ptr<TZoneFormBase> form;
        if (edition == 0)
            form = std::make_unique<TFormZoneBRX>(panel, zone, m_main.prompter(), m_window);
        else if (edition == 1)
            form = std::make_unique<TFormZone>(panel, zone, m_main.prompter(), m_window);
        else
            return;
        QObject::connect(form.get(), &TZoneFormBase::helpRequested, &m_main,
                         [this](int) { m_main.OpenHelp(); });
        StyleComponents(form.get());
        form->exec();
    }

    // Works like ShowZoneDialog, but mind the argument order: this method takes index before mode,
    // while both form constructors take mode before index. Both are plain integers, so the
    // compiler would not notice a swap.
    void ShowOutputGroupDialog(int edition, TPanel4726_2& panel, int index, int mode) override {
        std::unique_ptr<TOutputGroupFormBase> form;
        if (edition == 0)
            form = std::make_unique<TFormOutputGroupBRX>(panel, mode, index, m_main.prompter(), m_window);
        else if (edition == 1)
            form = std::make_unique<TFormOutputGroup>(panel, mode, index, m_main.prompter(), m_window);
        else
            return;
        QObject::connect(form.get(), &TOutputGroupFormBase::helpRequested, &m_main,
                         [this](int) { m_main.OpenHelp(); });
        StyleComponents(form.get());
        form->exec();
    }

    // One form class serves both editions and gets the edition as an argument. The unnamed integer
    // before loop is not used here.
    void ConfigureLoop(int edition, TPanel4726_2& panel, int, int loop) override {
        auto form = std::make_unique<TFormConfigDevice>(panel, loop, edition, m_main.prompter(), m_window);
        // The form said why already; a dialog that cannot work is never entered.
        if (!form->isUsable())
            return;
        QObject::connect(form.get(), &TFormConfigDevice::helpRequested, &m_main,
                         [this](int) { m_main.OpenHelp(); });
        // programFolder already ends in a slash, so the language prefix and the topic prefix are
        // appended without a separator.
        form->setHelpBase(QStringLiteral("its:") + m_main.paths().programFolder + m_main.languagePrefix() +
                          m_main.helpTopicPrefix());
        StyleComponents(form.get());
        m_deviceForm = form.get();
        // Resets m_deviceForm however exec() is left, by return or by exception. Being declared
        // after form, clear is destroyed first, so the pointer is null before the dialog's
        // destruction begins.
        struct Clear {
            QPointer<TFormConfigDevice>& ref;
            ~Clear() { ref = nullptr; }
        } clear{m_deviceForm};
        form->exec();
    }
    // exec() runs a nested event loop, so this can be called while ConfigureLoop is still on the
    // stack. With no device form open it does nothing.
    void RefreshDeviceInspector() override {
        if (m_deviceForm)
            m_deviceForm->RefreshInspector();
    }

    // The namespace is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    void ShowAbout() override { q4726::ShowAbout(m_window); }

private:
    TMainController& m_main;
    QWidget* m_window;
    // The open device form, which the idle handler refreshes.
    QPointer<TFormConfigDevice> m_deviceForm;
};

// The project roads with the archive, USB and template roads behind their hooks.
class TProjectsPart : public TProjectRoads, public ITransferRoadsOwner {
public:
    // The hooks capture this, so the object must stay at its address while they can be called. It
    // is made on the heap and handed on by pointer.
    TProjectsPart(TMainController& main, QWidget* window, TProjectDialogs dialogs)
        : TProjectRoads(main, dialogs), m_transfer(main, window) {
        OnImportArchive = [this] { m_transfer.ImportArchive(); };
        OnExportArchive = [this] { m_transfer.ExportArchive(); };
        OnReadFromUsb = [this] { m_transfer.ReadFromUsb(); };
        OnWriteToUsb = [this] { m_transfer.WriteToUsb(); };
        // Without a name dialog the transfer roads keep whatever askProjectName they already have.
        if (dialogs.askProjectName) {
            m_transfer.askProjectName = [ask = dialogs.askProjectName](QString& name) {
                // The project the user chose not to replace is no name of the import's own: it must be
                // refused as a duplicate like any other existing project.
                const QString chosen = ask(QString());
                // An empty answer counts as cancelled: name keeps its old value and the caller
                // gets false.
                if (chosen.isEmpty())
                    return false;
                name = chosen;
                return true;
            };
        }
        m_transfer.usbHooks().closeProject = [this] { CloseProject(false); };
        // A missing tree counts as success, because there is nothing to reload. Otherwise the
        // result is that of loading the tree for the current project name.
        m_transfer.usbHooks().reloadTree = [this, &main] {
            return !main.tree() || main.tree()->LoadProjectTree(roads().currentProjectName());
        };
    }

    TTransferRoads& transfer() override { return m_transfer; }

private:
    TTransferRoads m_transfer;
};

} // namespace

// Nothing is constructed here. The factories capture nothing, so they can be copied freely, and
// calling one again makes a new part.
TMainParts programParts() {
    TMainParts parts;
    parts.inspector = [](TMainController&, QWidget* parent) -> std::unique_ptr<IInspectorView> {
        return std::make_unique<TInspectorPart>(parent);
    };
    parts.forms = [](TMainController& main, QWidget* window) -> std::unique_ptr<IMainForms> {
        return std::make_unique<TFormsPart>(main, window);
    };
    parts.help = [](TMainController&, QWidget*) -> std::unique_ptr<IHelpViewer> {
        return std::make_unique<THelpPart>();
    };
    parts.projects = [](TMainController& main, QWidget* window) -> std::unique_ptr<IProjectRoads> {
        return std::make_unique<TProjectsPart>(main, window, programProjectDialogs(main, window));
    };
    // The controller is made without a QObject owner, which leaves the returned unique_ptr as its
    // sole owner.
    parts.panels = [](TMainController& main, QWidget*) -> std::unique_ptr<IPanelRoads> {
        return std::make_unique<TPanelController>(main);
    };
    parts.tree = [](TMainController& main, QWidget* dock) -> std::unique_ptr<IProjectTreeView> {
        TMainController* owner = &main;
        // The frame gets a function instead of a project pointer, so a project opened or changed
        // later is found at the time of the call.
        auto frame = std::make_unique<TFrameProject>([owner] { return owner->project(); }, main.prompter(),
                                                     main.paths().dataRoot, dock);
        // The template roads live with the project roads, which are made after the tree.
        const auto transfer = [owner]() -> TTransferRoads* {
            auto* projects = dynamic_cast<ITransferRoadsOwner*>(owner->projects());
            return projects ? &projects->transfer() : nullptr;
        };
        // Taken before frame is moved out by the return. The pointer stays valid because the move
        // hands over ownership and leaves the object where it is.
        TFrameProject* tree = frame.get();
        frame->setTemplateActions(
            [transfer] {
                if (TTransferRoads* roads = transfer())
                    roads->SaveAsTemplate();
            },
            [transfer, tree] {
                // addPanel is set on each click, before CreateFromTemplate runs, so that the new
                // panel goes through this tree.
                TTransferRoads* roads = transfer();
                if (!roads)
                    return;
                // The tree adds the panel's node with its entry and file.
                roads->addPanel = [tree](TPanelType type) { return tree->AddPanel(int(type)); };
                roads->CreateFromTemplate();
            },
            [transfer] {
                if (TTransferRoads* roads = transfer())
                    roads->DeleteTemplate();
            });
        return frame;
    };
    // The edition is read once, when the view is built, so it must be settled before this factory
    // is called.
    parts.panelView = [](TMainController& main, QWidget* client) -> std::unique_ptr<IPanelView> {
        auto view = std::make_unique<TFramePanel4726>(main.edition(), client);
        TMainController* owner = &main;
        view->setHelpHandler([owner](int) { owner->OpenHelp(); });
        return view;
    };
    return parts;
}

} // namespace q4726
