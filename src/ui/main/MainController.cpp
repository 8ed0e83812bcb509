/*
 * Builds the parts behind the main window, keeps the selected panel loaded and takes everything
 * down again. The create functions depend on each other: the edition and help names come first,
 * and the session manager must exist before the file transfer is attached to it.
 * ShowSelectedPanel() is the centre of the running program: it swaps the panel model and the
 * session object built on it, then hands them to the session manager and the views. User messages
 * and communication messages arrive as posted events and are handled in event(). Views reach back
 * through the hooks, and shutDown() releases the parts in a fixed order.
 */
#include "ui/main/MainController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>

#include "comm/CommMessages.h"
#include "comm/SessionPanel.h"
#include "comm/uQ4726Communication.h"
#include "comm/uQ4726SessionManager.h"
#include "comm/windows/ChangeIPAddressForm.h"
#include "comm/windows/ChangePasswordForm.h"
#include "comm/windows/CommStatusForm.h"
#include "comm/windows/SessionWindows.h"
#include "comm/windows/TFTPClientForm.h"
#include "comm/windows/TFTPWindowTransfer.h"
#include "model/ProgramValues.h"
#include "model/Prompter.h"
#include "model/files/SupportFiles.h"
#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropExpansionModules.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropProjectSetting.h"
#include "model/groups/PropRegionSetting.h"
#include "model/panel/Panel4726_2.h"
#include "model/panel/PanelFactory.h"
#include "model/project/CommonComponent.h"
#include "model/project/ProjectIndex.h"
#include "model/project/UserComponent.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace q4726 {

namespace {

const char* const kErrorCaption = "Utilitário de Configuração: Erro";

// The hourglass while a panel loads; the previous cursor comes back also after an error.
class BusyCursor {
public:
    // Override cursors exist only with a QGuiApplication, so a process with just a
    // QCoreApplication skips them. The destructor makes the same test, which keeps each set paired
    // with one restore.
    BusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// Qt hands out a new number at each registration. The static keeps the first one, so the posting
// side and event() compare the same type.
QEvent::Type TMainController::pendingMessageEvent() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TMainController::TMainController(const TProgramPaths& paths, IMainShell& shell, IPrompter* prompter,
                                 QObject* owner)
    : QObject(owner), m_paths(paths), m_shell(shell), m_prompter(prompter),
      // The users object is bound to the common module from its creation, so the modules exist first; the
      // step that creates them only sets them up.
      m_panelData(std::make_unique<TdmPanel4726_2>()), m_commonData(std::make_unique<TdmCommon>()) {}

// An earlier shutDown() makes this call return at once.
TMainController::~TMainController() {
    shutDown();
}

// A prompter given at construction goes before the program-wide one. The result can be null, so
// callers test it before use.
IPrompter* TMainController::prompter() const {
    return m_prompter ? m_prompter : q4726::prompter();
}

void TMainController::guardedCall(const std::function<void()>& step) {
    guarded(step);
}

void TMainController::showError(const std::exception_ptr& error) {
    QString text;
    try {
        // Rethrowing is the way to learn the type of a stored exception. Error stands first so
        // that its own message() is used even where it also counts as a std::exception.
        std::rethrow_exception(error);
    } catch (const Error& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = Translate(QStringLiteral("Ocorreu um erro inesperado."));
    }
    // Showing must not throw on: this is the last stop before the event loop.
    try {
        if (IPrompter* p = prompter())
            p->error(Translate(QString::fromUtf8(kErrorCaption)), text);
    } catch (...) {
    }
}

// --- creation --------------------------------------------------------------------------------------------

void TMainController::settleEditionAndHelp() {
    // A starting value; chooseLanguagePrefix() replaces it when a help file for the current
    // language is found.
    m_languagePrefix = QStringLiteral("EN_US_");
    // The name the program was started by goes before the name of its file, so one program file
    // can run as different editions under different names.
    m_edition = EditionFromFileName(m_paths.startedAs.isEmpty() ? m_paths.programFile : m_paths.startedAs);
    m_helpFileName = helpFileNameOfEdition(m_edition);
    m_helpTopicPrefix = helpTopicPrefixOfEdition(m_edition);
    ProgramValues& values = programValues();
    // Every "program folder + X" of the model means the data root.
    values.programFolder = m_paths.dataRoot;
    values.edition = m_edition;
    values.helpFileName = m_helpFileName;
    values.helpTopicPrefix = m_helpTopicPrefix;
    values.languagePrefix = m_languagePrefix;
}

void TMainController::createUsersAndStatusWindow() {
    m_users = std::make_unique<TUsers>(*m_commonData);
    GetCommStatusForm();
}

void TMainController::createFolders() {
    const QDir root(m_paths.dataRoot);
    for (const char* name : {"Projects", "Template", "Work", "Communication"}) {
        // A failure is not reported: what needs the folder says so when it is used.
        if (findEntryIgnoringCase(root.path(), QString::fromLatin1(name)).isEmpty())
            root.mkdir(QString::fromLatin1(name));
    }
}

void TMainController::createDataModules() {
    m_panelData->setProgramFolder(m_paths.dataRoot);
    m_panelData->OnMessage = [this](const QString& text) {
        if (IPrompter* p = prompter())
            p->inform(QString(), text);
    };
}

void TMainController::writeSupportFiles() {
    // The failures are only collected here; started() posts them later in the same order.
    const QList<FileFailure> failures = WriteSupportFiles(m_paths.dataRoot, m_paths.programTime);
    // Each reason is the writer's whole message, naming its file.
    for (const FileFailure& failure : failures)
        m_startMessages.append(failure.reason);
}

void TMainController::createSessionManager() {
    m_session = std::make_unique<TQ4726SessionManager>();
    m_session->OnStatusClosed = [](QObject*) {};
    m_session->OnProgress = [this](QObject*, int code, int) { sessionProgress(code); };
    m_session->OnLog = [this](const QString& text, int flag) { ShowStatus(text, flag); };
    m_session->setPrompter(m_prompter);
    // Makes this object the target of the communication messages that event() passes to
    // handleCommMessage().
    m_session->setMessageReceiver(this);
    m_session->setWindows(sessionWindows(*m_session, *GetCommStatusForm(), this));
}

// Needs createSessionManager() to have run, because m_session is used at the end without a test.
void TMainController::createFileTransfer(QWidget* window) {
    m_tftpWindow = std::make_unique<TfrmTFTPClient>(window);
    m_tftpWindow->setCommunicationFolder(
        pathIgnoringCase(QDir(m_paths.dataRoot).path(), QStringLiteral("Communication")));
    m_transfer = std::make_unique<TTFTPWindowTransfer>(*m_tftpWindow);
    m_transfer->OnFailed = [this](const QString& message) {
        if (m_session)
            m_session->TransferFailed(message);
    };
    m_session->setFileTransfer(m_transfer.get());
}

void TMainController::setCommDialogs(TFormChangePassword* password, TFormChangeIPAddress* ipAddress) {
    m_passwordDialog = password;
    m_ipAddressDialog = ipAddress;
    // The transport is looked up each time a dialog asks, not when the dialogs are wired, so a
    // later change of transport is followed. Selecting comes before reading, otherwise the
    // previous transport could be returned.
    const auto selectTransport = [this]() -> TQ4726BaseCommunication* {
        if (!m_session)
            return nullptr;
        m_session->SelectTransport();
        return m_session->CurrentTransport();
    };
    const auto command = [this](QObject* sender, int code, int) { ExecuteCommand(sender, code, false); };
    if (password) {
        password->SelectTransport = selectTransport;
        password->OnCommand = command;
    }
    if (ipAddress) {
        ipAddress->SelectTransport = selectTransport;
        ipAddress->OnCommand = command;
    }
}

// The tree, the panel view and the inspector all get this same set of hooks. The lambdas test the
// members when they are called, so views can be wired before createServices() has filled m_panels;
// until then a query gives an empty string and a change does nothing.
TViewHooks TMainController::viewHooks() {
    TViewHooks hooks;
    hooks.command = [this](int code, bool extend) { ExecuteCommand(nullptr, code, extend); };
    hooks.valueQuery = [this](const QString& name) {
        QString value;
        guarded([&] {
            if (m_panels && m_shownPanel)
                value = m_panels->GetPanelValue(name);
        });
        return value;
    };
    hooks.valueChange = [this](const QString& name, const QString& value) {
        guarded([&] {
            if (m_panels)
                m_panels->SetPanelValue(name, value);
        });
    };
    hooks.idleWork = [this] { markIdleWork(); };
    return hooks;
}

// Each view is optional: its factory may be unset or return null, and the code using the view
// tests the pointer.
void TMainController::createTree(const TMainParts& parts, QWidget* dock) {
    if (!parts.tree)
        return;
    m_tree = parts.tree(*this, dock);
    if (!m_tree)
        return;
    m_tree->setEdition(m_edition);
    m_tree->setHooks(viewHooks());
}

void TMainController::createPanelView(const TMainParts& parts, QWidget* client) {
    if (!parts.panelView)
        return;
    m_panelView = parts.panelView(*this, client);
    if (m_panelView)
        m_panelView->setHooks(viewHooks());
}

void TMainController::createInspector(const TMainParts& parts, QWidget* client) {
    if (!parts.inspector)
        return;
    m_inspector = parts.inspector(*this, client);
    if (!m_inspector)
        return;
    m_inspector->WireEditors();
    // The text is posted, so no message box opens inside the editor code that reports the error.
    m_inspector->SetErrorHandler([this](const QString& text) { PostMessageText(nullptr, text); });
    m_inspector->SetRenameCheck([] { return true; });
    m_inspector->setHooks(viewHooks());
}

void TMainController::createServices(const TMainParts& parts, QWidget* window) {
    if (parts.forms)
        m_forms = parts.forms(*this, window);
    if (parts.help)
        m_help = parts.help(*this, window);
    if (parts.projects)
        m_projects = parts.projects(*this, window);
    if (parts.panels)
        m_panels = parts.panels(*this, window);
}

void TMainController::createProjectAndCommon() {
    m_project = std::make_unique<TPropProject>();
    m_project->SetName(QStringLiteral("Project"));
    m_project->setProgramFolder(m_paths.dataRoot);
    m_common = std::make_unique<TCommonBase>(*m_commonData, *m_panelData);
    m_common->setObjectName(QStringLiteral("Common"));
}

void TMainController::installIdleHandler() {
    // One run for each time work was marked, however often it was marked: an idle program does nothing.
    m_idle.setSingleShot(true);
    // With interval 0 the timer fires once the event loop has handled what is waiting. Five marks
    // before that lead to one AppIdle() run.
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, [this] { AppIdle(); });
}

// Runs after settleEditionAndHelp(), since it needs m_helpFileName. The help files are searched in
// the program folder and not under the data root.
void TMainController::chooseLanguagePrefix() {
    const QString prefix = helpLanguagePrefix(resStrings().languageIndex());
    m_languagePrefix =
        findEntryIgnoringCase(QDir(m_paths.programFolder).path(), prefix + m_helpFileName).isEmpty()
            ? QStringLiteral("EN_US_")
            : prefix;
    programValues().languagePrefix = m_languagePrefix;
}

void TMainController::started() {
    // The list is emptied before the loop, so a second call posts nothing twice.
    for (const QString& text : std::exchange(m_startMessages, {}))
        PostMessageText(this, text);
}

QString TMainController::helpFilePath() const {
    return pathIgnoringCase(QDir(m_paths.programFolder).path(), m_languagePrefix + m_helpFileName);
}

// --- the shown panel -------------------------------------------------------------------------------------

TSessionPanel* TMainController::shownSessionPanel() const {
    return m_shownSession.get();
}

// Returns true when a panel is shown at the end, whether it was loaded now or was there already.
// Selecting the shown panel again skips the loading but still refreshes the session, the picture
// and the views.
bool TMainController::ShowSelectedPanel() {
    const int position = m_tree ? m_tree->GetCurrentPanelPosition() : -1;
    QString idText;
    QString typeName;
    // Positions count from 1; with -1 or 0 both texts stay empty.
    if (position >= 1 && m_project) {
        m_project->GetPanelId(position, idText);
        m_project->GetPanelTypeName(position, typeName);
    }
    const int id = parsePanelId(idText);
    // With no panel loaded this branch is entered even for an unchanged id, so a load that failed
    // before is tried again.
    if (!m_shownPanel || m_shownPanelId != id || id == 0) {
        m_shownPanelId = id;
        // Another panel: the shown one's session ends first, and with it any operation it waits for.
        ClosePanel();
        if (id != 0) {
            bool known = true;
            TPanelType type{};
            try {
                // An unknown type name is not reported as an error: no model is made and the
                // branch for "no panel" below takes over.
                type = TextToPanelType(typeName);
            } catch (const Error&) {
                known = false;
            }
            if (known)
                m_shownPanel = LoadPanel(type, panelFileStem(id));
            // The session object refers to the model, so it is made after the model and released
            // before it.
            if (m_shownPanel)
                m_shownSession = std::make_unique<TPanelSession>(*m_shownPanel);
        }
    }
    // Reached when nothing is selected, when the type is unknown and when loading failed. The id
    // goes back to 0 so that it does not name a panel that is not there.
    if (!m_shownPanel) {
        EnableCommControls(false);
        m_shownPanelId = 0;
        m_shell.setStatusText(QString());
        return false;
    }
    // Updated for an unchanged panel too, because the same id can be found at another position.
    m_shownPosition = position;
    if (m_session)
        m_session->SetPanel(m_shownSession.get());
    m_shownPanel->OnMessage = [this](TPanelBase* sender, const QString& text) {
        PostMessageText(sender, text);
    };
    if (m_panels)
        m_panels->ConfigurePanelPicture(m_shownPanel->GetPanelType());
    m_shell.setPanelViewVisible(true);
    if (m_panelView)
        m_panelView->RefreshAll();
    m_shell.setStatusText(QStringLiteral(" ") + Translate(QStringLiteral("Painel: ")) + panelFileStem(id));
    if (m_panelView)
        m_panelView->HidePage(m_edition == 0 ? 0 : 1);
    return true;
}

// Returns null when no model can be made for the type or its file does not load; the caller treats
// both as no panel shown.
std::unique_ptr<TPanel4726_2> TMainController::LoadPanel(TPanelType type, const QString& stem) {
    const BusyCursor busy;
    std::unique_ptr<TPanel4726_2> model = makePanel(type, *m_panelData, m_commonData.get());
    if (!model)
        return nullptr;
    model->Initialize();
    const QString work = workFolderOf(m_paths.dataRoot);
    // The search ignores letter case and the file's real spelling is then used. When nothing is
    // found, the stem with ".XML" is still passed on and LoadFromFile() decides.
    const QString found = findEntryIgnoringCase(work, stem + QStringLiteral(".XML"));
    const QString fileName = found.isEmpty() ? stem + QStringLiteral(".XML") : QFileInfo(found).fileName();
    if (!model->LoadFromFile(work, fileName)) {
        if (IPrompter* p = prompter())
            p->inform(QString(), Translate(QStringLiteral("Sem comunicação com o painel")) + stem);
        return nullptr;
    }
    // Tested after loading because the setting comes with the panel's data. Loops 3 and 4 are
    // added only when it reads exactly "Yes".
    if (TPropExpansionModules* modules = model->expansionModules();
        modules && modules->GetPropText(QStringLiteral("Loop_Controller")) == QLatin1String("Yes")) {
        model->AddLoop(3);
        model->AddLoop(4);
    }
    // Type and protocol are set after the load, so the values chosen here stand over whatever the
    // load left in the model.
    model->SetPanelType(type);
    // The edition is a brand; the protocol enumeration orders the brands the other way round.
    model->SetDeviceProtocol(protocolOfChannel(m_edition == 0 ? TChannel::Brenlox : TChannel::Dalvor));
    if (m_panels)
        m_panels->PanelLoaded(*model);
    return model;
}

// Releases from the outside in: the connection, the manager's link to the panel, the inspector,
// the session object and finally the model. Freeing the model earlier would leave the others
// holding objects that no longer exist.
void TMainController::ClosePanel() {
    if (!m_shownPanel)
        return;
    // Whatever state the session is in (connecting too), it ends here with its operation dropped, so that
    // nothing it finishes later reaches the model freed below or another panel shown after it.
    DisconnectIfOpen();
    if (m_session)
        m_session->ReleasePanel(m_shownSession.get());
    // The inspector lets go of the panel's objects; a project-wide object it shows stays.
    if (m_inspected && !isProjectWide(m_inspected))
        inspect(nullptr);
    m_shownSession.reset();
    m_shownPanel.reset();
}

// The object is remembered even without an inspector, because ClosePanel() decides by m_inspected
// what has to be let go.
void TMainController::inspect(TPropBase* object) {
    m_inspected = object;
    if (m_inspector)
        m_inspector->SetObject(object);
}

// Compares addresses, not contents. The project object and the four parts of m_common do not
// belong to a panel, so closing one leaves them in the inspector.
bool TMainController::isProjectWide(const TPropBase* object) const {
    if (object == m_project.get())
        return true;
    if (!m_common)
        return false;
    const TPropBase* commons[] = {m_common->Contact(), m_common->HolidaySetting(), m_common->ProjectSetting(),
                                  m_common->RegionSetting()};
    return std::find(std::begin(commons), std::end(commons), object) != std::end(commons);
}

// Buttons 0 to 3 and the menu are switched together, so neither offers a command that the other
// refuses.
void TMainController::EnableCommControls(bool enabled) {
    if (m_panelView) {
        for (int button = 0; button <= 3; ++button)
            m_panelView->EnableCommButton(button, enabled);
    }
    m_shell.setCommMenuEnabled(enabled);
}

void TMainController::DisconnectIfOpen() {
    if (!m_session)
        return;
    const TSessionState state = m_session->State();
    // A session already closing is left to finish; a second disconnect would interfere with the
    // first.
    if (state == TSessionState::Closed || state == TSessionState::Closing)
        return;
    // The controls stay off when this function returns. ResetCommState() or a confirmed transfer
    // turns them on again.
    EnableCommControls(false);
    if (m_panelView)
        m_panelView->SetButtonCaption(0, Translate(QStringLiteral("Ligar")));
    TQ4726SessionManager* session = m_session.get();
    // The cancelling is handed over as a callback, so Disconnect() decides at which point of its
    // sequence the pending operation is dropped.
    session->Disconnect([session] { session->CancelOperation(); });
}

void TMainController::ResetCommState() {
    if (m_session) {
        m_session->StopKeepAlive();
        // Only an unfinished connection attempt is forced to Closed; a session in another state
        // keeps it, while its keep-alive stops in either case.
        if (m_session->State() == TSessionState::Connecting)
            m_session->SetState(TSessionState::Closed);
    }
    if (m_panelView)
        m_panelView->SetButtonCaption(0, Translate(QStringLiteral("Ligar")));
    EnableCommControls(true);
}

// --- the main window's handlers --------------------------------------------------------------------------

void TMainController::PostMessageText(QObject*, const QString& text) {
    // Every text is kept in order: two messages before one display are both shown.
    m_pendingMessages.enqueue(text);
    // The event carries no text; it is only the signal to take one from the queue. Each text gets
    // one event, so two posts lead to two displays.
    QCoreApplication::postEvent(this, new QEvent(pendingMessageEvent()));
}

void TMainController::ShowStatus(const QString& text, int) {
    m_shell.setStatusText(text);
    AddCommLogLine(text);
}

void TMainController::AppIdle() {
    ++m_idleRuns;
    try {
        // An exception from the first refresh skips the second for this run.
        if (m_inspector)
            m_inspector->RefreshRows();
        if (m_forms)
            m_forms->RefreshDeviceInspector();
    } catch (...) {
        // The idle handler never reports: it runs again with the next work.
    }
}

void TMainController::markIdleWork() {
    // Starting an active timer would begin its wait again. The shutdown test keeps a late hook
    // call from reviving the timer that shutDown() stopped.
    if (!m_shutDown && !m_idle.isActive())
        m_idle.start();
}

void TMainController::ShowProjectViews(bool visible) {
    m_shell.setProjectViewsVisible(visible);
    if (m_project)
        m_project->SetPropText(QStringLiteral("Project_Opened"),
                               visible ? QStringLiteral("True") : QStringLiteral("False"));
    // Called last, when Project_Opened already has its new value.
    RefreshMenus();
}

bool TMainController::FormKeyDown(QKeyEvent* event) {
    // F1 counts as used even when there is no help file to open. With a modifier such as Shift it
    // goes to the inspector like any other key.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        guarded([this] { OpenHelp(); });
        return true;
    }
    bool used = false;
    guarded([&] {
        if (m_inspector)
            used = m_inspector->FormKeyDown(event);
    });
    return used;
}

void TMainController::OpenHelp() {
    const QString path = helpFilePath();
    if (m_help && QFileInfo(path).isFile())
        m_help->OpenHelpFile(path);
}

// Returns whether the window may close. Without a prompter nobody can agree, so the answer is no.
// After a yes the outcome of CloseProject() does not change the result.
bool TMainController::confirmClose() {
    IPrompter* p = prompter();
    if (!p || !p->confirm(QString(), Translate(QStringLiteral("Pretende sair do programa?"))))
        return false;
    guarded([this] {
        if (m_projects)
            m_projects->CloseProject(true);
    });
    return true;
}

void TMainController::shutDown() {
    if (m_shutDown)
        return;
    // Set before anything is released, so idle marks and communication messages that arrive during
    // the teardown do nothing.
    m_shutDown = true;
    m_idle.stop();
    // The destructor also comes through here, where an escaping exception would end the program;
    // the remaining parts must be released in any case.
    try {
        m_shell.releaseEmbeddedForms();
    } catch (...) {
    }
    if (m_session) {
        // The session's events would reach views that are going away.
        m_session->OnProgress = nullptr;
        m_session->OnLog = nullptr;
        m_session->setMessageReceiver(nullptr);
        // The transport is closed here rather than left to a logout that would be acknowledged after the
        // window has gone.
        if (m_session->State() != TSessionState::Closed)
            m_session->ForceClose();
        // The manager gives up the panel while the session object still exists.
        m_session->ReleasePanel(m_shownSession.get());
    }
    // Done while the inspector and the shown object are both alive; the parts are freed below.
    inspect(nullptr);
    // The transfer and the session go before the views, so that no communication is left to call
    // into them. The session object and then its model come last.
    m_transfer.reset();
    m_session.reset();
    m_inspector.reset();
    m_panelView.reset();
    m_tree.reset();
    m_shownSession.reset();
    m_shownPanel.reset();
}

bool TMainController::event(QEvent* event) {
    if (event->type() == pendingMessageEvent()) {
        if (!m_pendingMessages.isEmpty()) {
            // Taken off the queue before it is shown: if inform() runs an event loop, the next
            // event takes the next text and not this one again.
            const QString text = m_pendingMessages.dequeue();
            guarded([&] {
                if (IPrompter* p = prompter())
                    p->inform(QString(), text);
            });
        }
        return true;
    }
    if (event->type() == CommMessageEvent::eventType()) {
        // Copied out first, because Qt deletes a posted event after its delivery.
        const CommMessage message = static_cast<CommMessageEvent*>(event)->message();
        guarded([&] { handleCommMessage(message); });
        return true;
    }
    return QObject::event(event);
}

void TMainController::handleCommMessage(CommMessage message) {
    // Messages can still be waiting in the event queue when the session has already been released.
    if (m_shutDown)
        return;
    switch (message) {
    case CommMessage::WrongPanelType:
        if (m_session)
            m_session->HangUpAndListen();
        break;
    case CommMessage::ErrorOrCancel:
        // This goes through DisconnectIfOpen() and not straight to the session, so the buttons and
        // the caption change too, and a session already closed is left alone.
        DisconnectIfOpen();
        break;
    case CommMessage::ReplyReady:
        // Without a session or a current transport the reply is dropped.
        if (TQ4726BaseCommunication* transport = m_session ? m_session->CurrentTransport() : nullptr)
            transport->HandleReply();
        break;
    case CommMessage::SessionEnded:
        if (m_session)
            m_session->HangUp();
        break;
    case CommMessage::WaitRequested:
        if (m_session)
            m_session->StartWaitPoll();
        break;
    case CommMessage::WaitOver:
        if (m_session)
            m_session->StopWaitPoll();
        break;
    case CommMessage::TransferConfirmed:
        // Turns the controls back on without looking at the session's state.
        EnableCommControls(true);
        break;
    }
}

} // namespace q4726
