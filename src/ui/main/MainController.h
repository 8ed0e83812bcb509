#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

#include "comm/CommMessages.h"
#include "model/settings/GlobalTypes.h"
#include "ui/main/MainShell.h"
#include "ui/main/MainViews.h"
#include "ui/main/ProgramPaths.h"

class QKeyEvent;

namespace q4726 {

class IPrompter;
class TfrmTFTPClient;
class TFormChangeIPAddress;
class TFormChangePassword;
class TTFTPWindowTransfer;
class TCommonBase;
class TdmCommon;
class TdmPanel4726_2;
class TPanel4726_2;
class TPanelSession;
class TPropBase;
class TPropProject;
class TQ4726SessionManager;
class TSessionPanel;
class TUsers;

// The main window's logic, without widgets: the objects that live for the whole session, the shown panel,
// the command dispatcher, the pending messages and the communication layer's messages. The window (the
// shell) creates it, runs the creation steps in their order and forwards its events to it.
class TMainController : public QObject {
public:
    // The event of a pending message (the main window's message 1025).
    static QEvent::Type pendingMessageEvent();

    // prompter: who asks and tells; the program's prompter when null.
    TMainController(const TProgramPaths& paths, IMainShell& shell, IPrompter* prompter = nullptr,
                    QObject* owner = nullptr);
    ~TMainController() override;

    // --- creation, in the window's order ---------------------------------------------------------------
    // Steps 1 to 3: program folder, edition and help file, language prefix "EN_US_".
    void settleEditionAndHelp();
    // Step 4: the users and the communication status window.
    void createUsersAndStatusWindow();
    // Step 5: Projects, Template, Work and Communication in the data root, each only when missing.
    void createFolders();
    // Step 6: the panel and common data modules.
    void createDataModules();
    // Step 7: every support file that is missing, cut off or older than the program, with its date.
    // Failures are kept and shown once the window runs.
    void writeSupportFiles();
    // Step 8: the session manager with the program's transports and windows, reporting to this object.
    void createSessionManager();
    // The file transfers of the session, through the transfer window (a window of the main window).
    void createFileTransfer(QWidget* window);
    // Steps 9, 11 and 12 create the views through their factories; the services are created with them.
    void createTree(const TMainParts& parts, QWidget* dock);
    void createPanelView(const TMainParts& parts, QWidget* client);
    void createInspector(const TMainParts& parts, QWidget* client);
    void createServices(const TMainParts& parts, QWidget* window);
    // Step 13.
    void createProjectAndCommon();
    // Step 14: the idle handler, run once whenever work was marked as pending.
    void installIdleHandler();
    // Step 15: the language table's prefix when its help file exists beside the program, else "EN_US_".
    void chooseLanguagePrefix();
    // Once the window is shown: the messages the creation left (support files that could not be written).
    void started();

    // The password and IP-address dialogs, made once after the main window; not owned. Their transport is
    // the session's and their codes go to the dispatcher.
    void setCommDialogs(TFormChangePassword* password, TFormChangeIPAddress* ipAddress);
    TFormChangePassword* passwordDialog() const { return m_passwordDialog; }
    TFormChangeIPAddress* ipAddressDialog() const { return m_ipAddressDialog; }
    TfrmTFTPClient* tftpWindow() const { return m_tftpWindow.get(); }

    // --- the session's objects -------------------------------------------------------------------------
    const TProgramPaths& paths() const { return m_paths; }
    int edition() const { return m_edition; }
    QString helpFileName() const { return m_helpFileName; }
    QString helpTopicPrefix() const { return m_helpTopicPrefix; }
    QString languagePrefix() const { return m_languagePrefix; }
    // Program folder + language prefix + help file name.
    QString helpFilePath() const;
    IPrompter* prompter() const;

    TUsers* users() const { return m_users.get(); }
    TdmPanel4726_2* panelData() const { return m_panelData.get(); }
    TdmCommon* commonData() const { return m_commonData.get(); }
    TPropProject* project() const { return m_project.get(); }
    TCommonBase* common() const { return m_common.get(); }
    TQ4726SessionManager* session() const { return m_session.get(); }

    IProjectTreeView* tree() const { return m_tree.get(); }
    IPanelView* panelView() const { return m_panelView.get(); }
    IInspectorView* inspector() const { return m_inspector.get(); }
    IMainForms* forms() const { return m_forms.get(); }
    IHelpViewer* help() const { return m_help.get(); }
    IProjectRoads* projects() const { return m_projects.get(); }
    IPanelRoads* panels() const { return m_panels.get(); }

    // --- the shown panel -------------------------------------------------------------------------------
    TPanel4726_2* shownPanel() const { return m_shownPanel.get(); }
    TSessionPanel* shownSessionPanel() const;
    // 0 when none; -1 forces the next load.
    int shownPanelId() const { return m_shownPanelId; }
    void setShownPanelId(int id) { m_shownPanelId = id; }
    int shownPanelPosition() const { return m_shownPosition; }
    int rememberedInitialZone() const { return m_initialZone; }
    void setRememberedInitialZone(int zone) { m_initialZone = zone; }

    // Shows the panel selected in the tree; loads it unless it is shown already. False, with no panel shown,
    // when it cannot be loaded.
    bool ShowSelectedPanel();
    // Builds and loads the model of a panel file; null when the type has no model or the file cannot be read
    // (said to the user).
    std::unique_ptr<TPanel4726_2> LoadPanel(TPanelType type, const QString& stem);
    // Ends the shown panel's session whatever state it is in, dropping its operation, then frees the model.
    void ClosePanel();
    void EnableCommControls(bool enabled);
    // Starts the disconnect, with the operation cancelled, of a session neither closed nor closing.
    void DisconnectIfOpen();
    void ResetCommState();

    // --- the main window's handlers ---------------------------------------------------------------------
    // Keeps the text and posts the pending-message event; each event shows the oldest text kept.
    void PostMessageText(QObject* sender, const QString& text);
    QStringList pendingMessages() const {
        return QStringList(m_pendingMessages.begin(), m_pendingMessages.end());
    }
    // The session's log: the status bar and a line of the communication status window.
    void ShowStatus(const QString& text, int flag);
    void AppIdle();
    void markIdleWork();
    int idleRuns() const { return m_idleRuns; }
    void ShowProjectViews(bool visible);
    // The panel view hidden, the inspector showing nothing and hidden.
    void hidePanelViewAndInspector();
    void setInspectorVisible(bool visible) { m_shell.setInspectorVisible(visible); }
    // The window's keys before its controls see them: F1 opens the help file, every other key goes to the
    // inspector. True when the key was used up.
    bool FormKeyDown(QKeyEvent* event);
    // F1 and code 14001: the help file at its default topic; nothing at all when it is missing.
    void OpenHelp();
    // FormClose: asks "Pretende sair do programa?"; Yes closes the project with the save question and
    // answers true.
    bool confirmClose();
    // FormDestroy: the embedded pages released, the session closed and freed, nothing shown.
    void shutDown();

    // --- the dispatcher ----------------------------------------------------------------------------------
    // Releases the embedded pages and commits the inspector, selects the code's tree node, runs the code and
    // brings the menus up to date. An error inside the code is shown; the menus are still brought up to date.
    void ExecuteCommand(QObject* sender, int code, bool extend);
    void RefreshMenus();
    void ReleaseEmbeddedForms();
    // The menu handlers that act directly, without the dispatcher's steps.
    void menuWriteToPanel();
    void menuReadFromPanel();
    void menuChangePassword();
    void menuChangeIPAddress();
    void menuAskOrFetchReport(int operation);
    void menuExit();
    // Runs a step of an event entry: an error is shown and goes no further.
    void guardedCall(const std::function<void()>& step);
    // Whether the part behind a command code exists (a code whose part is missing does nothing).
    bool canRun(int code) const;

protected:
    bool event(QEvent* event) override;

private:
    void runCommand(int code);
    void sessionProgress(int code);
    void handleCommMessage(CommMessage message);
    TViewHooks viewHooks();
    void showError(const std::exception_ptr& error);
    template <typename F>
    void guarded(F&& step);

    // Every object the inspector shows goes through here, so that the controller knows which one it is.
    void inspect(TPropBase* object);
    bool isProjectWide(const TPropBase* object) const;
    void clearStatus();
    void showNothingAndHideInspector();
    void closePanelAndForget();
    bool load();
    void ShowBrandPicture();
    void ShowPageEmpty(int tab);
    void ShowPartInInspector(int tab, int code, TPropBase* object);
    void PlaceInspector();
    void placeProjectWide(TPropBase* object);
    void showHolidayPage();
    void ShowOutputGroupDialog(int index, int mode);
    void ConfigureLoop(int position, int loop);
    QString inputsHelpAddress() const;

    TProgramPaths m_paths;
    IMainShell& m_shell;
    IPrompter* m_prompter;
    int m_edition = 1;
    QString m_helpFileName;
    QString m_helpTopicPrefix;
    QString m_languagePrefix = QStringLiteral("EN_US_");
    QStringList m_startMessages;

    std::unique_ptr<TdmPanel4726_2> m_panelData;
    std::unique_ptr<TdmCommon> m_commonData;
    std::unique_ptr<TUsers> m_users;
    std::unique_ptr<TPropProject> m_project;
    std::unique_ptr<TCommonBase> m_common;
    std::unique_ptr<TQ4726SessionManager> m_session;
    std::unique_ptr<TfrmTFTPClient> m_tftpWindow;
    std::unique_ptr<TTFTPWindowTransfer> m_transfer;
    TFormChangePassword* m_passwordDialog = nullptr;
    TFormChangeIPAddress* m_ipAddressDialog = nullptr;

    std::unique_ptr<IProjectTreeView> m_tree;
    std::unique_ptr<IPanelView> m_panelView;
    std::unique_ptr<IInspectorView> m_inspector;
    std::unique_ptr<IMainForms> m_forms;
    std::unique_ptr<IHelpViewer> m_help;
    std::unique_ptr<IProjectRoads> m_projects;
    std::unique_ptr<IPanelRoads> m_panels;

    std::unique_ptr<TPanel4726_2> m_shownPanel;
    std::unique_ptr<TPanelSession> m_shownSession;
    int m_shownPanelId = 0;
    int m_shownPosition = 0;
    int m_initialZone = 0;
    TPropBase* m_inspected = nullptr;

    QQueue<QString> m_pendingMessages;
    QTimer m_idle;
    int m_idleRuns = 0;
    bool m_shutDown = false;
};

template <typename F>
void TMainController::guarded(F&& step) {
    try {
        step();
    } catch (...) {
        showError(std::current_exception());
    }
}

} // namespace q4726
