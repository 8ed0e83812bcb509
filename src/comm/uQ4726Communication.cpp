/*
 * Runs one command at a time against the panel: it frames and sends the command, waits for the
 * matching reply, resends on silence and reports the end through OnCommandDone. Incoming bytes
 * pass from DataAvailable through the checks to AcceptReply, which stores the payload and posts a
 * message; HandleReply then takes the payload and acts on it according to the current command. The
 * current command, the last sequence number and the awaiting flag tie a reply to its send, so a
 * new send replaces the exchange before it. File commands finish later than the rest, when their
 * transfer ends.
 */
#include "comm/uQ4726Communication.h"
#include "model/text/ResStrings.h"

#include <QDir>
#include <QFile>

#include "comm/CommPanel.h"
#include "comm/CommPort.h"
#include "comm/FileTransfer.h"
#include "comm/PacketCodec.h"
#include "comm/PacketCommands.h"
#include "comm/PanelTypeCodes.h"
#include "model/settings/PropertyComponent.h"
#include "platform/Error.h"

namespace q4726 {

TQ4726BaseCommunication::TQ4726BaseCommunication(TCommPort* port, QObject* owner)
    : QObject(owner), m_port(port) {
    m_replyTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early, and the panel is given its full interval.
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    m_replyTimer.setInterval(kDefaultReplyInterval);
    connect(&m_replyTimer, &QTimer::timeout, this, [this] { guarded([this] { ReplyTimedOut(); }); });
    installDataHandler();
}

TQ4726BaseCommunication::~TQ4726BaseCommunication() {
    // The handler captures this object, so it must be gone before the object is, or a port that
    // lives longer would call into freed memory.
    if (m_port)
        m_port->onDataAvailable = nullptr;
}

void TQ4726BaseCommunication::installDataHandler() {
    if (m_port)
        m_port->onDataAvailable = [this](qint64 count) { guarded([this, count] { DataAvailable(count); }); };
}

void TQ4726BaseCommunication::guarded(const std::function<void()>& entry) {
    // An error raised by a handler must not cross the event loop: it is shown as an error line instead.
    try {
        // Timer and port events enter through here. Errors of the program and of the standard
        // library are turned into a log line with flag 1; exceptions of other types still pass
        // through.
        entry();
    } catch (const Error& error) {
        DoLog(error.message(), 1);
    } catch (const std::exception& error) {
        DoLog(QString::fromLocal8Bit(error.what()), 1);
    }
}

QDateTime TQ4726BaseCommunication::now() const {
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// --- packets (serial and modem form) ----------------------------------------------------------------------

void TQ4726BaseCommunication::FramePacket() {
    // The unframed body is kept because a resend changes its sequence byte and has to frame it
    // afresh.
    m_resendCopy = m_body;
    FrameBody(m_body, m_outgoing);
}

void TQ4726BaseCommunication::PrepareResend() {
    m_body = m_resendCopy;
    // A resend gets a new sequence number, so a late reply to the earlier send no longer matches
    // in AcceptReply. With the old number in place, that late reply would be taken as the answer
    // to the resend.
    m_lastSequence = NextSequence(m_lastSequence);
    m_body[kSequenceOffset] = char(m_lastSequence);
    FramePacket();
}

void TQ4726BaseCommunication::DataAvailable(qint64 count) {
    if (!m_port)
        return;
    const QByteArray bytes = m_port->read(count);
    // One read may complete no frame, one or several; an unfinished frame waits in m_serialReceive
    // for the bytes of a later read.
    for (const QByteArray& frame : m_serialReceive.feed(bytes))
        ProcessPacket(frame);
}

void TQ4726BaseCommunication::ProcessPacket(const QByteArray& bytes) {
    TakePacket(m_rawFrame, bytes);
}

void TQ4726BaseCommunication::TakePacket(QByteArray& into, const QByteArray& bytes) {
    // Packets are dropped before the connection has opened and after a logout has been
    // acknowledged, so leftovers cannot start any handling.
    if (!m_connected)
        return;
    try {
        into = bytes;
        if (!ValidatePacket())
            return;
        AcceptReply();
    } catch (...) {
        // A packet that cannot be taken is lost; the reply timer decides.
    }
}

// A packet with a bad length or CRC is reported as error 4 or 3 and then dropped. No resend starts
// from here: the reply timer keeps running, and its expiry triggers the retry.
bool TQ4726BaseCommunication::ValidatePacket() {
    switch (UnframeAndCheckCrc(m_rawFrame, m_receivedBody)) {
    case UnframeResult::TooShort:
        RaiseErrorText(4, Translate(QStringLiteral("Erro de tam. pacote")));
        return false;
    case UnframeResult::BadCrc:
        RaiseErrorText(3, Translate(QStringLiteral("Erro de pacote CRC")));
        return false;
    case UnframeResult::Ok:
        break;
    }
    return CheckReceivedBody();
}

bool TQ4726BaseCommunication::CheckReceivedBody() {
    switch (CheckPacketBody(m_receivedBody, m_currentCommand)) {
    case PacketCheck::LengthError:
        RaiseErrorText(4, Translate(QStringLiteral("Erro de tam. pacote")));
        return false;
    // A filtered packet is dropped without an error report, unlike one with a wrong length.
    case PacketCheck::Filtered:
        return false;
    case PacketCheck::Accepted:
        break;
    }
    return true;
}

void TQ4726BaseCommunication::AcceptReply() {
    // Only the reply to the last send counts, and only once: a stale or repeated reply changes nothing, so it
    // can neither keep a dead exchange retrying nor move a chain on twice.
    if (!m_awaiting || m_receivedBody.size() <= kStatusOffset ||
        uint8_t(m_receivedBody[kSequenceOffset]) != m_lastSequence)
        return;
    // No handler acts on a status outside the three: taking such a reply would stop the timer and leave
    // the command answered by nothing, so it is left to the timer as a silence is.
    if (!IsReplyStatus(uint8_t(m_receivedBody[kStatusOffset])))
        return;
    m_awaiting = false;
    m_replyTimer.stop();
    // BuildAndSend does not reset the count, so it is reset here; otherwise the next command would
    // start with the tries this one used up.
    m_attempts = 1;
    // The payload starts at the status byte: payloadByte(0) is the status and payloadByte(1) the
    // detail, such as a refusal reason or a number of seconds.
    m_replyPayload = m_receivedBody.mid(kStatusOffset);
    m_replyReady = true;
    PostMessage(CommMessage::ReplyReady);
}

// --- port and lifecycle -----------------------------------------------------------------------------------

void TQ4726BaseCommunication::Connect() {
    // Bytes left from an earlier connection would otherwise be joined to the first new packet. The
    // data handler is installed again because ClosePort removes it.
    m_serialReceive.clear();
    installDataHandler();
}

void TQ4726BaseCommunication::ConnectionOpened() {
    // The flags are set before the callback, which may start work at once: while m_connected is
    // false, replies are dropped and EndSession does nothing.
    m_connected = true;
    m_open = true;
    if (OnConnected)
        OnConnected(this);
}

void TQ4726BaseCommunication::ConfigurePort() {
    if (m_port)
        m_port->close();
}

void TQ4726BaseCommunication::ClosePort() {
    m_connected = false;
    // Closing drops the pending completion without calling it, so a chain waiting on this
    // transport ends here.
    OnCommandDone = nullptr;
    const bool modem = m_panel && m_panel->connectionType() == TConnectionType::ctModem;
    // The modem's hang-up, which 0x40D triggers, closes its port.
    if (modem)
        PostMessage(CommMessage::SessionEnded);
    try {
        if (m_port) {
            // The handler is removed before the port lines are touched and the port closed, so
            // data arriving meanwhile does not enter this object.
            m_port->onDataAvailable = nullptr;
            m_port->setRequestToSend(true);
            m_port->setDataTerminalReady(true);
            if (!modem)
                m_port->close();
        }
    } catch (...) {
    }
    m_open = false;
}

// OnDisconnected is raised even when closing the port failed, so listeners can count on it to tidy
// up.
void TQ4726BaseCommunication::Disconnect() {
    try {
        ClosePort();
    } catch (...) {
    }
    m_open = false;
    if (OnDisconnected)
        OnDisconnected(this);
}

void TQ4726BaseCommunication::SendFrame() {
    // The reply is expected and timed before the write begins, so an answer delivered during the
    // write is not taken for a stale one.
    m_awaiting = true;
    m_replyTimer.start();
    if (m_port)
        m_port->write(m_outgoing);
}

// --- events and messages ----------------------------------------------------------------------------------

void TQ4726BaseCommunication::DoLog(const QString& text, int flag) {
    if (OnLog)
        OnLog(text, flag);
}

void TQ4726BaseCommunication::StatusText(const QString& text) {
    if (OnStatusText)
        OnStatusText(this, text);
}

void TQ4726BaseCommunication::RaiseErrorText(int code, const QString& text) {
    if (OnErrorText)
        OnErrorText(this, code, text);
}

void TQ4726BaseCommunication::PostMessage(CommMessage message) {
    postCommMessage(m_receiver, message);
}

// --- commands ---------------------------------------------------------------------------------------------

void TQ4726BaseCommunication::BuildAndSend(uint8_t command, const QByteArray& parameters) {
    // The command table and the parameters passed must agree on the length. The assertion checks
    // this in debug builds;
    Q_ASSERT(CommandBodyLength(command) == kMinBodyLength + parameters.size());
    // The command is recorded before sending because CheckPacketBody judges the reply against it
    // and HandleReply chooses its branch by it.
    m_currentCommand = command;
    m_lastSequence = NextSequence(m_lastSequence);
    m_body = CommandBody(m_lastSequence, command, parameters);
    FramePacket();
    SendFrame();
}

void TQ4726BaseCommunication::StartSession() {
    // m_pendingCommand lets SendPendingCommand repeat a login or a logout; the other commands do
    // not set it.
    m_pendingCommand = CmdLogin;
    m_attempts = 1;
    const QString text = m_panel ? m_panel->password() : QString();
    // The number is read as signed and sent as the same 32 bits unsigned, so -1 would go out as
    // 4294967295. The panel identifier is sent in 16 bits, which leaves 0 to 65535 unchanged.
    qint32 password = 0;
    try {
        password = settingTextToInt(text);
    } catch (const Error&) {
        // The password is never shown in clear, not even in a conversion error.
        throw Error(
            QStringLiteral("'%1' is not a valid integer value").arg(QString(text.size(), QLatin1Char('*'))));
    }
    const int id = m_panel ? m_panel->panelId() : 0;
    BuildAndSend(CmdLogin, LoginParameters(uint32_t(password), uint16_t(id)));
}

void TQ4726BaseCommunication::EndSession() {
    // Without a connection nothing is sent and no completion runs, so a caller waiting for the
    // logout must check the connection first.
    if (!m_connected)
        return;
    m_pendingCommand = CmdLogout;
    m_attempts = 1;
    BuildAndSend(CmdLogout, ByteParameter(0));
}

void TQ4726BaseCommunication::SendPendingCommand() {
    if (m_pendingCommand == CmdLogin)
        StartSession();
    else if (m_pendingCommand == CmdLogout)
        EndSession();
}

void TQ4726BaseCommunication::SendSetTime() {
    BuildAndSend(CmdSetTime, SetTimeParameters(LocalSecondsSince1970(now())));
}

void TQ4726BaseCommunication::SendWriteFile() {
    // The file is opened just to learn its size, and closes when this function returns.
    // setFilePath and setFileId must come first. A file that cannot be opened throws before any
    // command is sent.
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(m_filePath), file.errorString()));
    m_fileSize = uint32_t(file.size());
    BuildAndSend(CmdWriteFile, WriteFileParameters(m_fileId, m_fileSize));
}

void TQ4726BaseCommunication::SendReadFile() {
    // Only the identifier goes out here. The name in m_filePath is used once the panel has
    // acknowledged and the download starts.
    BuildAndSend(CmdReadFile, ByteParameter(m_fileId));
}

void TQ4726BaseCommunication::SendRestoreConfig() {
    BuildAndSend(CmdRestoreConfig, QByteArray());
}

void TQ4726BaseCommunication::SendWriteDone() {
    BuildAndSend(CmdWriteDone, ByteParameter(m_fileId));
}

void TQ4726BaseCommunication::SendReadDone() {
    BuildAndSend(CmdReadDone, ByteParameter(m_fileId));
}

void TQ4726BaseCommunication::SendWaitPoll() {
    BuildAndSend(CmdWaitPoll, QByteArray());
}

void TQ4726BaseCommunication::SendHeartbeat() {
    // A heartbeat sent during an exchange would replace the current command and the sequence
    // number, and the reply still on its way would then be rejected. It is skipped, not queued.
    if (m_awaiting)
        return;
    BuildAndSend(CmdHeartbeat, QByteArray());
}

void TQ4726BaseCommunication::SendErrorCheck() {
    BuildAndSend(CmdErrorCheck, QByteArray());
}

void TQ4726BaseCommunication::SendValidate() {
    BuildAndSend(CmdValidate, QByteArray());
}

void TQ4726BaseCommunication::SendChangePassword() {
    BuildAndSend(CmdChangePassword, Uint32Parameter(m_newPassword));
}

void TQ4726BaseCommunication::SendChangeIPAddress() {
    BuildAndSend(CmdChangeIPAddress, Uint32Parameter(m_newIPAddress));
}

void TQ4726BaseCommunication::SendFirmware() {
    BuildAndSend(CmdFirmware, ByteParameter(m_firmwareParameter));
}

// --- time-out and resend ----------------------------------------------------------------------------------

void TQ4726BaseCommunication::ReplyTimedOut() {
    m_replyTimer.stop();
    RaiseError(0);
}

void TQ4726BaseCommunication::RaiseError(uint8_t code) {
    // Any code but 0 is passed straight to the listener. Code 0 is the time-out and also decides
    // between a resend and giving up.
    if (code != 0) {
        if (OnError)
            OnError(code);
        return;
    }
    StatusText(Translate(
        QStringLiteral("Tempo esgotado da ligação\r\nVerifique a ligação ou as definições TCP/IP.")));
    const bool logout = m_currentCommand == CmdLogout;
    if (!logout)
        RetryOrAbort();
    // The listener gets code 0 for each time-out, even when the command has just been resent. On
    // the final one it gets 12 first, from RetryOrAbort, and then 0.
    if (OnError)
        OnError(0);
    if (logout) {
        // A logout is not resent; the end of the session still has to run, or the link stays open and the
        // completion pending.
        m_awaiting = false;
        RunCompletion();
    }
}

void TQ4726BaseCommunication::RetryOrAbort() {
    // The count starts at 1, so the first time-out resends and makes it 2, the second resends and
    // makes it 3, and the third gives up: three sends in all. A lost connection gives up at once.
    if (m_attempts <= 2 && m_connected) {
        StatusText(Translate(QStringLiteral("A retransmitir . . .")));
        ++m_attempts;
        PrepareResend();
        SendFrame();
        return;
    }
    m_awaiting = false;
    // Giving up reports code 12 but does not run the completion, so the operation's handler stays
    // in the slot.
    if (OnError)
        OnError(12);
    m_attempts = 1;
}

// --- replies ----------------------------------------------------------------------------------------------

uint8_t TQ4726BaseCommunication::payloadByte(int offset) const {
    // A reply too short for the byte reads it as 0, never past its end.
    return offset < m_replyPayload.size() ? uint8_t(m_replyPayload[offset]) : 0;
}

void TQ4726BaseCommunication::HandleReply() {
    m_replyTimer.stop();
    if (!m_replyReady)
        return;
    // The flag is cleared before handling, so a second message for the same reply finds nothing to
    // do and the command is not acknowledged twice.
    m_replyReady = false;
    switch (m_currentCommand) {
    case CmdLogin:
        HandleLoginReply();
        break;
    case CmdWaitPoll:
        HandleWaitPollReply();
        break;
    default:
        HandleGenericReply();
        break;
    }
}

void TQ4726BaseCommunication::HandleGenericReply() {
    switch (payloadByte(0)) {
    case ReplyAck:
        AcknowledgeCommand(m_currentCommand);
        break;
    case ReplyWait:
        HandleWait();
        break;
    case ReplyRefused:
        HandleNak();
        break;
    default:
        break;
    }
}

void TQ4726BaseCommunication::HandleWait() {
    m_waitSeconds = payloadByte(1);
    // The waiting command is remembered here because the poll that follows becomes the current
    // command.
    m_deferredCommand = m_currentCommand;
    PostMessage(CommMessage::WaitRequested);
}

void TQ4726BaseCommunication::HandleNak() {
    // The reason is added to 5000, so reason 3 is reported as 5003 and a reply without a reason
    // byte as 5000. The refused command is neither resent nor completed.
    RaiseErrorText(5000 + payloadByte(1), QStringLiteral("NACKed"));
}

void TQ4726BaseCommunication::HandleLoginReply() {
    switch (payloadByte(0)) {
    case ReplyAck:
        LoginAcknowledged();
        return;
    case ReplyWait:
        HandleWait();
        return;
    case ReplyRefused:
        break;
    default:
        return;
    }
    // Reasons 1, 2, 3, 5 and 6 become error codes 7, 8, 9, 10 and 11. A reason outside 1 to 6 is
    // reported as a plain refusal.
    switch (payloadByte(1)) {
    case 1:
        RaiseError(7);
        break;
    case 2:
        RaiseError(8);
        break;
    case 3:
        RaiseError(9);
        break;
    case 4:
        if (m_reloginAllowed) {
            // The permission is used up before the new login is sent, so a second refusal for the
            // same reason ends in error 6 and not in an endless series of logins.
            m_reloginAllowed = false;
            StartSession();
        } else {
            RaiseError(6);
        }
        break;
    case 5:
        RaiseError(10);
        break;
    case 6:
        RaiseError(11);
        break;
    default:
        HandleNak();
        break;
    }
}

void TQ4726BaseCommunication::LoginAcknowledged() {
    // With a panel of the wrong type neither the completion nor OnSessionStarted runs. With the
    // right one the completion comes first, then OnSessionStarted.
    if (!CheckPanelType()) {
        PostMessage(CommMessage::WrongPanelType);
        RaiseError(5);
        return;
    }
    AcknowledgeCommand(CmdLogin);
    if (OnSessionStarted)
        OnSessionStarted(this);
}

bool TQ4726BaseCommunication::CheckPanelType() const {
    // An acknowledgement too short for its information bytes names no type.
    if (!m_panel || m_replyPayload.size() <= kPayloadPanelTypeOffset)
        return false;
    // Code 9, for example, names ptQZ_F1, and the login passes if the panel's settings hold that
    // type. Code 18 names no type and fails like a mismatch.
    const std::optional<TPanelType> type =
        PanelTypeOfLoginCode(uint8_t(m_replyPayload[kPayloadPanelTypeOffset]));
    return type && *type == m_panel->panelType();
}

void TQ4726BaseCommunication::HandleWaitPollReply() {
    switch (payloadByte(0)) {
    case ReplyAck:
        PostMessage(CommMessage::WaitOver);
        StatusText(Translate(QStringLiteral("Estado WACK reconhecido")));
        // A login that had to wait is acknowledged like a direct one: its type check decides.
        if (m_deferredCommand == CmdLogin)
            LoginAcknowledged();
        else
            AcknowledgeCommand(m_deferredCommand);
        break;
    case ReplyWait:
        // HandleWait is not used here because it would store the poll itself as the deferred
        // command, and the command that is really waiting would be lost. Only the number of
        // seconds is renewed.
        m_waitSeconds = payloadByte(1);
        PostMessage(CommMessage::WaitRequested);
        break;
    case ReplyRefused:
        HandleNak();
        break;
    default:
        break;
    }
}

void TQ4726BaseCommunication::BumpRevision() {
    if (!m_panel)
        return;
    const qint32 revision = settingTextToInt(m_panel->revision());
    const QDateTime stamp = now();
    m_panel->setRevision(QString::number(qint64(revision) + 1));
    m_panel->setRevisionDate(stamp.toString(QStringLiteral("dd/MM/yyyy")));
    m_panel->setRevisionTime(stamp.toString(QStringLiteral("hh:mm:ss")));
}

void TQ4726BaseCommunication::AcknowledgeCommand(uint8_t command) {
    // The transfer may end after this object has been destroyed. The guarded pointer is null by
    // then, and the callback does nothing.
    const QPointer<TQ4726BaseCommunication> self(this);
    const auto ended = [self] {
        if (self)
            self->CompleteTransfer();
    };
    switch (command) {
    case CmdLogin:
        StatusText(Translate(QStringLiteral("Sessão iniciada")));
        break;
    case CmdLogout:
        StatusText(Translate(QStringLiteral("Sessão Terminada")));
        // From here on incoming packets are ignored. The completion still runs below, since it
        // does not depend on the connection.
        m_connected = false;
        PostMessage(CommMessage::SessionEnded);
        break;
    case CmdSetTime:
        StatusText(Translate(QStringLiteral("Sincronização da data e hora reconhecida")));
        break;
    case CmdWriteFile:
        BumpRevision();
        StatusText(Translate(QStringLiteral("Inicio escr. ficheiro")));
        // The acknowledgement of a write only allows the upload to start. The chain moves on when
        // the transfer calls ended, not now.
        if (m_transfer)
            m_transfer->PutConfig(m_hostAddress, m_filePath, ended);
        return; // the end of the transfer calls the completion
    case CmdReadFile:
        StatusText(Translate(QStringLiteral("Inicio leit ficheiro")));
        if (m_transfer)
            m_transfer->GetFile(m_hostAddress, m_filePath, ended);
        return;
    case CmdRestoreConfig:
        StatusText(Translate(QStringLiteral("Restauro de config. de painel reconhecido")));
        break;
    case CmdWriteDone:
        StatusText(Translate(QStringLiteral("Fim Escrita Ficheiro")));
        if (m_transfer)
            m_transfer->HideWindow();
        PostMessage(CommMessage::TransferConfirmed);
        break;
    case CmdReadDone:
        StatusText(Translate(QStringLiteral("Fim Leitura Ficheiro")));
        if (m_transfer)
            m_transfer->HideWindow();
        PostMessage(CommMessage::TransferConfirmed);
        break;
    case CmdHeartbeat:
        StatusText(Translate(QStringLiteral("Heartbeat Reconhecido")));
        break;
    case CmdErrorCheck:
        StatusText(Translate(QStringLiteral("Verif. erro lado painel concluído")));
        break;
    case CmdValidate:
        StatusText(Translate(QStringLiteral("Novas configurações validadas")));
        break;
    case CmdChangePassword:
        StatusText(Translate(QStringLiteral("Password UC foi alterada")));
        break;
    case CmdChangeIPAddress:
        StatusText(Translate(QStringLiteral("Endereço IP alterado")));
        break;
    case CmdFirmware:
        StatusText(Translate(QStringLiteral("Fim Actualização Firmware")));
        break;
    default:
        break;
    }
    // The commands without a transfer are complete once acknowledged, so they end here; an
    // acknowledged login or logout does too.
    RunCompletion();
}

void TQ4726BaseCommunication::RunCompletion() {
    if (!OnCommandDone)
        return;
    // The completion usually sets the next step's handler: call a copy so that it can.
    const CommandDoneHandler done = OnCommandDone;
    done(m_replyPayload);
}

void TQ4726BaseCommunication::CompleteTransfer() {
    RunCompletion();
}

} // namespace q4726
