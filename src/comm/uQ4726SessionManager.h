#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "comm/CommPanel.h"
#include "comm/PanelFiles.h"
#include "model/settings/GlobalTypes.h"

namespace q4726 {

class IPrompter;
class TPropBase;
class TFileTransfer;
class TQ4726BaseCommunication;

// The program-wide current transport: the one the session manager chose last. The status, busy and transfer
// windows, the password and IP-address dialogs and the main window reach the protocol engine through it.
TQ4726BaseCommunication* currentTransport();

// What the session manager needs of a panel beyond what the protocol engine reads.
class TSessionPanel : public TCommPanel {
public:
    virtual void setConnectionType(TConnectionType type) = 0;
    // The folder of the panel's working files (the program folder's Work), which holds PANELnn.XML.
    virtual QString workFolder() const = 0;
    // The panel's TCP/IP settings (IP1 to IP4, TCP_IP_Port), which the TCP/IP transport reads at connect.
    virtual TPropBase* tcpIpSettings() const = 0;
};

enum class TSessionState : uint8_t { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

// Progress codes sent through OnProgress (the received report files send their operation code).
inline constexpr int kProgressControlsEnabled = 9100; // a disconnect starts; an operation was cancelled
inline constexpr int kProgressForcedClosed = 9102;    // connecting failed; a session was forced closed
inline constexpr int kProgressDisconnected = 9103;    // a disconnect finished
inline constexpr int kProgressSessionOpen = 9104;     // the session opened
inline constexpr int kProgressConnecting = 9105; // the user agreed to connect; the login was acknowledged
inline constexpr int kProgressLoggedOut = 9106;  // the transport closed after a logout

enum class TSessionOperationKind { WriteConfig, ReadFile, SetTime, ChangePassword, ChangeIPAddress };

// One operation as it was asked for: what it does and the panel it was asked for. The completion gets it,
// so that it acts on that panel and that file, whatever panel is shown when the operation ends.
struct TSessionOperation {
    TSessionOperationKind kind = TSessionOperationKind::SetTime;
    int code = 0;                     // 5003, 5002, 13003 and 13005 to 13008; 0 for time, password and IP
    TSessionPanel* panel = nullptr;   // null once the panel was released
    int panelId = 0;                  // the panel's identifier when the operation was asked for
    const TPanelFile* file = nullptr; // the file read, or the configuration file that a write sends
    QString localFile;                // a write: the panel's file in Work, as it was sent
};

// The windows the session shows, as hooks, so that the session needs no widgets. Unset hooks do nothing.
struct TSessionWindows {
    std::function<void()> showStatus;
    std::function<void()> hideStatus;
    std::function<bool()> statusVisible;
    // Hooks the status window's information and error lines to the transport.
    std::function<void(TQ4726BaseCommunication* transport)> hookStatus;
    // Shows the busy window over the transport modally; true when it ended with OK (nothing pending any
    // more), false when the user cancelled. Without this hook an operation never waits: it gives up.
    std::function<bool(TQ4726BaseCommunication* transport)> waitWhileBusy;
};

// Owns the session with one panel: chooses the transport, asks before it connects, logs in, keeps the session
// alive, and runs the operations of the communication menu as chains of commands, each ending in the main
// window's completion.
class TQ4726SessionManager : public QObject {
public:
    using Step = std::function<void()>;
    using Completion = std::function<void(const TSessionOperation& operation)>;
    using ProgressHandler = std::function<void(QObject* sender, int code, int argument)>;
    using LogHandler = std::function<void(const QString& text, int flag)>;
    using NotifyHandler = std::function<void(QObject* sender)>;
    // Creates the transport of a connection type (owner none); the manager keeps it in its slot. The
    // program's transports (createSessionTransport) unless set.
    using TransportFactory = std::function<std::unique_ptr<TQ4726BaseCommunication>(TConnectionType type)>;

    static constexpr int kKeepAliveInterval = 3000;
    static constexpr int kWaitPollUnit = 1000; // one second of the panel's wait

    explicit TQ4726SessionManager(QObject* owner = nullptr);
    ~TQ4726SessionManager() override;

    // Events set by the main window.
    ProgressHandler OnProgress;
    LogHandler OnLog; // passed on to the transport at connect
    NotifyHandler OnStatusClosed;

    // Wiring, before the first connect.
    void setTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }
    void setWindows(TSessionWindows windows) { m_windows = std::move(windows); }
    // The prompter that asks the user; the program's prompter when none is set.
    void setPrompter(IPrompter* prompter) { m_prompter = prompter; }
    // Where the transports post their messages (the main window).
    void setMessageReceiver(QObject* receiver);
    void setFileTransfer(TFileTransfer* transfer);
    // The clock of the revision stamp and of the set-time command; the system clock when none is set.
    void setClock(std::function<QDateTime()> clock);
    void setKeepAliveInterval(int ms) { m_keepAliveMs = ms; }
    void setWaitPollUnit(int ms) { m_waitPollUnitMs = ms; }

    TSessionState State() const { return m_state; }
    void SetState(TSessionState state) { m_state = state; }
    // The panel of the session. The main window sets it whenever it shows a panel.
    void SetPanel(TSessionPanel* panel) { m_panel = panel; }
    TSessionPanel* Panel() const { return m_panel; }
    // Must be called before a panel is freed: forgets it everywhere and drops the operation started for it.
    void ReleasePanel(TSessionPanel* panel);
    // The code of the write or read that really started last (0 before any); one that waited and was given up
    // in the busy window changes nothing.
    int OperationCode() const;
    TQ4726BaseCommunication* CurrentTransport() const { return m_current; }

    // Sets the session panel's connection type to TCP/IP, then makes the transport of that type current,
    // creating it on first use. Without a session panel the TCP/IP transport is chosen.
    void SelectTransport();
    void Connect(TSessionPanel* panel, Step continuation);
    void Disconnect(Step continuation);
    // Runs the step at once when the session is open, else asks the user and connects first.
    void EnsureSession(Step step);
    // Waits in the busy window while a command is pending; false when the user gave up there.
    bool WaitIdle();

    // The operations of the communication menu. Each completion runs once, when its chain has ended well,
    // with the operation as it was asked for; an operation that fails or is cancelled never completes.
    void WriteToPanel(int operationCode, Completion completion);
    // Reads the file of a read operation (panelFileOfOperation); throws q4726::Error for any other code.
    void ReadFromPanel(int operationCode, Completion completion);
    void SyncPanelTime(Completion completion);
    // The new password and address are those the dialogs stored in the current transport.
    void ChangePanelPassword(Completion completion);
    void ChangePanelIPAddress(Completion completion);

    // Message handlers called by the main window.
    void HangUpAndListen(); // 0x40A
    void HangUp();          // 0x40D
    void StartWaitPoll();   // 0x40E
    void StopWaitPoll();    // 0x40F
    // The continuation the main window gives Disconnect on 0x40B: drops the pending completion.
    void CancelOperation();
    // The transfer window's failure: the operation ends, so that no later one waits for it.
    void TransferFailed(const QString& message);
    // The status window closed.
    void StatusWindowClosed();

    void ForceClose();
    void StopKeepAlive() { m_keepAlive.stop(); }
    bool keepAliveActive() const { return m_keepAlive.isActive(); }
    int keepAliveInterval() const { return m_keepAlive.interval(); }
    bool waitPollActive() const { return m_waitPoll.isActive(); }
    int waitPollInterval() const { return m_waitPoll.interval(); }
    Qt::TimerType keepAliveTimerType() const { return m_keepAlive.timerType(); }
    Qt::TimerType waitPollTimerType() const { return m_waitPoll.timerType(); }

    struct Chain;

private:
    class TransportPanel;
    friend struct ChainStep;

    // Session (uQ4726SessionManager.cpp).
    TQ4726BaseCommunication* transportSlot(TConnectionType type);
    void log(const QString& text, int flag = 0);
    void progress(int code);
    void postErrorOrCancel();
    void ask(TSessionPanel* panel, Step step);
    void transportConnected();
    void sessionStarted();
    void sessionOpened();
    void disconnectDone();
    void handleError(uint8_t code);
    void keepAliveTick();
    void waitPollTick();
    void usePanel(TSessionPanel* panel);
    void forgetTransportPanel();
    QDateTime now() const;

    // Operations and their chains (SessionChains.cpp).
    void request(TSessionOperationKind kind, int code, const QString& startText, Completion completion);
    void beginOperation(const std::shared_ptr<Chain>& chain);
    void startChain(const std::shared_ptr<Chain>& chain);
    void advanceChain(const std::shared_ptr<Chain>& chain);
    void arm(const std::shared_ptr<Chain>& chain);
    bool armed(const Chain& chain) const;
    void disarm(const Chain& chain);
    void finish(const std::shared_ptr<Chain>& chain, const QString& doneText);
    void stampRevision(TSessionPanel& panel);

    TSessionState m_state = TSessionState::Closed;
    TSessionPanel* m_panel = nullptr;
    std::unique_ptr<TransportPanel> m_transportPanel;
    std::shared_ptr<TSessionOperation> m_operation; // the one that started last
    std::vector<std::weak_ptr<TSessionOperation>> m_asked;
    Step m_connectContinuation;
    Step m_disconnectContinuation;

    QTimer m_keepAlive;
    QTimer m_waitPoll;
    int m_keepAliveMs = kKeepAliveInterval;
    int m_waitPollUnitMs = kWaitPollUnit;

    TransportFactory m_factory;
    // Slots by TConnectionType: modem, serial port, TCP/IP.
    std::array<std::unique_ptr<TQ4726BaseCommunication>, 3> m_transports;
    TQ4726BaseCommunication* m_current = nullptr;

    TSessionWindows m_windows;
    IPrompter* m_prompter = nullptr;
    QPointer<QObject> m_receiver;
    TFileTransfer* m_transfer = nullptr;
    std::function<QDateTime()> m_clock;
};

} // namespace q4726
