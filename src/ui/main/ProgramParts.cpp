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
#include "ui/panel/OutputGroupForm.h"
#include "ui/panel/ZoneForm.h"

namespace q4726 {

namespace {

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
    void SetErrorHandler(std::function<void(const QString& text)> handler) override {
        if (m_form)
            m_form->SetErrorHandler(std::move(handler));
    }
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

    QWidget* CreateUserManager(QWidget* parent) override {
        TUsers* users = m_main.users();
        if (!users)
            return nullptr;
        auto* page = new TFormUserMgr(*users, parent);
        // The manager's own inspector: the main window's one stays with the panel objects.
        auto* inspector = new TFormObjectInspector(page);
        inspector->WireEditors();
        page->setInspector(inspector);
        QPointer<TFormObjectInspector> shown(inspector);
        page->controller()->OnShowUser = [shown](TPropUser* user) {
            if (shown)
                shown->SetObject(user);
        };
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

    // The device configuration form is not built: a loop opens nothing.
    void ConfigureLoop(int, TPanel4726_2&, int, int) override {}
    void RefreshDeviceInspector() override {}

    void ShowAbout() override { q4726::ShowAbout(m_window); }

private:
    TMainController& m_main;
    QWidget* m_window;
};

} // namespace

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
    return parts;
}

} // namespace q4726
