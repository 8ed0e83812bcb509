#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "comm/CommMessages.h"
#include "comm/PacketReassembly.h"

namespace q4726 {

class TCommPanel;
class TCommPort;
class TFileTransfer;

// The protocol engine the transports share: builds and sends the commands, keeps one command outstanding,
// resends unanswered ones, interprets the replies and tells its users through events and posted messages.
// The base class frames packets for a serial line or a modem; the TCP/IP transport sends bare bodies.
class TQ4726BaseCommunication : public QObject {
public:
    using ErrorHandler = std::function<void(uint8_t code)>;
    using ErrorTextHandler = std::function<void(QObject* sender, int code, const QString& text)>;
    using StatusTextHandler = std::function<void(QObject* sender, const QString& text)>;
    using LogHandler = std::function<void(const QString& text, int flag)>;
    using CommandDoneHandler = std::function<void(const QByteArray& payload)>;
    using NotifyHandler = std::function<void(QObject* sender)>;

    static constexpr int kDefaultReplyInterval = 8000;

    // The port is not owned; it must outlive the transport.
    explicit TQ4726BaseCommunication(TCommPort* port, QObject* owner = nullptr);
    ~TQ4726BaseCommunication() override;

    // Events: one handler each. A set OnCommandDone means that a command of an operation is pending.
    ErrorHandler OnError;
    ErrorTextHandler OnErrorText;
    StatusTextHandler OnStatusText;
    LogHandler OnLog;
    CommandDoneHandler OnCommandDone;
    NotifyHandler OnConnected;
    NotifyHandler OnDisconnected;
    NotifyHandler OnSessionStarted;

    void SetPanel(TCommPanel* panel) { m_panel = panel; }
    TCommPanel* Panel() const { return m_panel; }
    void SetOnConnected(NotifyHandler h) { OnConnected = std::move(h); }
    void SetOnError(ErrorHandler h) { OnError = std::move(h); }
    void SetOnCommandDone(CommandDoneHandler h) { OnCommandDone = std::move(h); }
    void SetOnLog(LogHandler h) { OnLog = std::move(h); }
    void SetOnSessionStarted(NotifyHandler h) { OnSessionStarted = std::move(h); }

    // Where the messages go (the main window). The receiver hands each "reply ready" back to HandleReply;
    // without one no reply is ever acted on.
    void setMessageReceiver(QObject* receiver) { m_receiver = receiver; }
    void setFileTransfer(TFileTransfer* transfer) { m_transfer = transfer; }
    void setReplyInterval(int ms) { m_replyTimer.setInterval(ms); }
    int replyInterval() const { return m_replyTimer.interval(); }
    Qt::TimerType replyTimerType() const { return m_replyTimer.timerType(); }
    // The clock for the set-time command and the revision stamp; the system clock when none is set.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Virtual operations.
    virtual void PrepareResend();
    virtual void Connect();
    virtual void Disconnect();
    virtual void ConfigurePort();
    virtual int ConnectionType() const { return 1; }
    virtual void FramePacket();
    virtual bool ValidatePacket();
    virtual void SendFrame();
    virtual void ProcessPacket(const QByteArray& bytes);
    virtual void DataAvailable(qint64 count);
    virtual void HangUpAndListen() { HangUp(); }
    virtual void HangUp() {}
    virtual void ClosePort();
    virtual void Dial() {}

    // Session start and end.
    void StartSession();
    void EndSession();
    void SendPendingCommand();

    // Command senders. The file and setting parameters below are filled first.
    void SendSetTime();
    void SendWriteFile();
    void SendReadFile();
    void SendRestoreConfig();
    void SendWriteDone();
    void SendReadDone();
    void SendWaitPoll();
    // Not sent while a reply is awaited: a keep-alive must not restart the timer of an unanswered command.
    void SendHeartbeat();
    void SendErrorCheck();
    void SendValidate();
    void SendChangePassword();
    void SendChangeIPAddress();
    void SendFirmware();

    void DoLog(const QString& text, int flag);
    // Runs on message 0x40C: acts on the accepted reply. May throw q4726::Error out of a command's action.
    void HandleReply();
    // The end of a file transfer: calls the pending completion with the reply payload.
    void CompleteTransfer();

    // Parameters of the file and setting commands.
    void setFileId(uint8_t id) { m_fileId = id; }
    uint8_t fileId() const { return m_fileId; }
    // The local file of a write, or the panel file's name of a read.
    void setFilePath(const QString& path) { m_filePath = path; }
    const QString& filePath() const { return m_filePath; }
    uint32_t fileSize() const { return m_fileSize; }
    void setNewPassword(uint32_t password) { m_newPassword = password; }
    uint32_t newPassword() const { return m_newPassword; }
    void setNewIPAddress(uint32_t address) { m_newIPAddress = address; }
    uint32_t newIPAddress() const { return m_newIPAddress; }
    void setFirmwareParameter(uint8_t value) { m_firmwareParameter = value; }
    void setHostAddress(const QString& host) { m_hostAddress = host; }
    const QString& hostAddress() const { return m_hostAddress; }

    // State.
    bool Connected() const { return m_connected; }
    bool isOpen() const { return m_open; }
    bool commandPending() const { return bool(OnCommandDone); }
    bool replyAwaited() const { return m_awaiting; }
    uint8_t lastSequence() const { return m_lastSequence; }
    uint8_t currentCommand() const { return m_currentCommand; }
    uint8_t deferredCommand() const { return m_deferredCommand; }
    uint8_t pendingCommand() const { return m_pendingCommand; }
    int attempts() const { return m_attempts; }
    uint8_t waitSeconds() const { return m_waitSeconds; }
    const QByteArray& replyPayload() const { return m_replyPayload; }
    // The bytes last written to the port.
    const QByteArray& outgoing() const { return m_outgoing; }

protected:
    // A transport's connect calls this once its port is open: connected, open, OnConnected.
    void ConnectionOpened();
    // The modem transport permits one re-login after its call connects.
    void PermitRelogin() { m_reloginAllowed = true; }
    // The modem transport's call events set these without the connect and close steps.
    void SetConnected(bool on) { m_connected = on; }
    void SetOpen(bool on) { m_open = on; }
    void RaiseError(uint8_t code);
    void RaiseErrorText(int code, const QString& text);
    void StatusText(const QString& text);
    // Steps of acceptance after a passed validation: only the awaited reply is taken, once.
    void AcceptReply();
    // While connected: the bytes into the field the transport's ValidatePacket reads, then validation and
    // acceptance.
    void TakePacket(QByteArray& into, const QByteArray& bytes);
    // The received body's length and command checked, the length error told; false for a body not taken.
    bool CheckReceivedBody();
    void PostMessage(CommMessage message);
    TCommPort* port() const { return m_port; }

    QByteArray m_body;         // the body being sent
    QByteArray m_outgoing;     // framed body, or the body itself on TCP/IP
    QByteArray m_resendCopy;   // serial: the body as last framed
    QByteArray m_rawFrame;     // serial: the received frame
    QByteArray m_receivedBody; // the received body after unframing
    QByteArray m_replyPayload; // received body from its status byte on
    uint8_t m_lastSequence = 0;

private:
    void BuildAndSend(uint8_t command, const QByteArray& parameters);
    void RetryOrAbort();
    void ReplyTimedOut();
    void HandleGenericReply();
    void HandleLoginReply();
    void HandleWaitPollReply();
    void HandleWait();
    void HandleNak();
    void LoginAcknowledged();
    bool CheckPanelType() const;
    void AcknowledgeCommand(uint8_t command);
    void RunCompletion();
    void BumpRevision();
    void installDataHandler();
    void guarded(const std::function<void()>& entry);
    QDateTime now() const;
    uint8_t payloadByte(int offset) const;

    TCommPort* m_port;
    TCommPanel* m_panel = nullptr;
    QPointer<QObject> m_receiver;
    TFileTransfer* m_transfer = nullptr;
    std::function<QDateTime()> m_clock;
    QTimer m_replyTimer;
    SerialReassembler m_serialReceive;

    bool m_connected = false;
    bool m_open = false;
    bool m_awaiting = false;   // a reply with the last sequence number is awaited
    bool m_replyReady = false; // a reply was accepted and awaits HandleReply
    bool m_reloginAllowed = false;
    uint8_t m_currentCommand = 0;
    uint8_t m_deferredCommand = 0;
    uint8_t m_pendingCommand = 0;
    int m_attempts = 1;
    uint8_t m_waitSeconds = 0;

    uint8_t m_fileId = 0;
    QString m_filePath;
    uint32_t m_fileSize = 0;
    uint32_t m_newPassword = 0;
    uint32_t m_newIPAddress = 0;
    uint8_t m_firmwareParameter = 0;
    QString m_hostAddress;
};

} // namespace q4726
