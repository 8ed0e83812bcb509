/*
 * Turns a request such as writing the configuration or reading a report into a chain of panel
 * commands. A request builds the operation and its chain and hands them to ask; once they may
 * begin, beginOperation binds them to the current transport and startChain sends the first
 * command. From then on the transport calls the chain's handler at the end of a command, and
 * advanceChain uses the stored stage to send the next one or to finish. The handler stays in the
 * transport's slot across stages, so the stage must be changed before the next command is sent.
 */
#include "comm/SessionChain.h"

#include <algorithm>

#include "model/settings/PropertyComponent.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"

namespace q4726 {

namespace {

QString text(const char* utf8) {
    return Translate(QString::fromUtf8(utf8));
}

QString receivedText(const TSessionOperation& operation) {
    return operation.code == kOperationReadConfig ? text("Configuração Do Painel Recebida")
                                                  : text("Recebidos Dados Do Painel p/ Relatório");
}

} // namespace

// --- asking for an operation ------------------------------------------------------------------------------

void TQ4726SessionManager::WriteToPanel(int operationCode, Completion completion) {
    // The operation code is carried along but does not choose the file: a write takes the
    // configuration file whatever code is given.
    request(TSessionOperationKind::WriteConfig, operationCode,
            text("A Iniciar Escrita De Configuração p/ Painel"), std::move(completion));
}

void TQ4726SessionManager::ReadFromPanel(int operationCode, Completion completion) {
    // The check comes before request, so an unknown code throws without a log line, a status
    // window or an entry in m_asked.
    if (!panelFileOfOperation(operationCode))
        throw Error(QStringLiteral("No panel file is read by operation %1").arg(operationCode));
    request(TSessionOperationKind::ReadFile, operationCode,
            text("A Iniciar Leitura De Configuração Do Painel"), std::move(completion));
}

void TQ4726SessionManager::SyncPanelTime(Completion completion) {
    request(TSessionOperationKind::SetTime, 0, text("A Iniciar Escrita De Configuração p/ Painel"),
            std::move(completion));
}

void TQ4726SessionManager::ChangePanelPassword(Completion completion) {
    request(TSessionOperationKind::ChangePassword, 0, text("A Iniciar Leitura De Configuração Do Painel"),
            std::move(completion));
}

void TQ4726SessionManager::ChangePanelIPAddress(Completion completion) {
    request(TSessionOperationKind::ChangeIPAddress, 0, text("A Iniciar Leitura De Configuração Do Painel"),
            std::move(completion));
}

void TQ4726SessionManager::request(TSessionOperationKind kind, int code, const QString& startText,
                                   Completion completion) {
    auto operation = std::make_shared<TSessionOperation>();
    operation->kind = kind;
    operation->code = code;
    operation->panel = m_panel;
    operation->panelId = m_panel ? m_panel->panelId() : 0;
    // For the time, password and address operations the file stays unset, so code that handles all
    // kinds must test it before use.
    if (kind == TSessionOperationKind::WriteConfig)
        operation->file = &configurationFile();
    else if (kind == TSessionOperationKind::ReadFile)
        operation->file = panelFileOfOperation(code);
    // m_asked holds weak pointers, so it does not keep an operation alive; the chain does. Entries
    // whose chain has been dropped are swept out here, which keeps the list from growing with each
    // request.
    std::erase_if(m_asked, [](const std::weak_ptr<TSessionOperation>& asked) { return asked.expired(); });
    m_asked.push_back(operation);

    auto chain = std::make_shared<Chain>();
    chain->operation = operation;
    chain->completion = std::move(completion);
    if (m_windows.showStatus)
        m_windows.showStatus();
    log(startText);
    // The lambda shares ownership of the chain, so the chain and its completion live for as long
    // as the waiting request is kept.
    ask(operation->panel, [this, chain] { beginOperation(chain); });
}

// True means the caller may go on: nothing was pending, or the wait callback reported success.
// Without a callback a pending command gives false at once, as if the user had given up.
bool TQ4726SessionManager::WaitIdle() {
    if (!m_current || !m_current->commandPending())
        return true;
    log(text("A aguardar conclusão do processo actual"));
    if (m_windows.waitWhileBusy && m_windows.waitWhileBusy(m_current))
        return true;
    log(text("Util. abortou upload mapeamento a partir de form. ocupado "));
    return false;
}

void TQ4726SessionManager::beginOperation(const std::shared_ptr<Chain>& chain) {
    // Giving up here drops the chain without running its completion, so a caller cannot count on
    // being called back for each request.
    if (!WaitIdle())
        return;
    TSessionOperation& operation = *chain->operation;
    // While it waited the session may have ended or its panel gone: then it does not start at all.
    if (m_state != TSessionState::Open || !m_current || !operation.panel)
        return;
    // Only now is it the running operation: one that waited and was given up never replaces the pending one.
    operation.panelId = operation.panel->panelId();
    // The other kinds leave m_operation as it was.
    if (operation.kind == TSessionOperationKind::WriteConfig ||
        operation.kind == TSessionOperationKind::ReadFile)
        m_operation = chain->operation;
    // The chain is tied to the transport of this moment. The pointer is weak, so a transport
    // destroyed later reads as null and the chain stops there.
    chain->transport = m_current;
    usePanel(operation.panel);
    log(text("Ligação concluída"));
    startChain(chain);
}

// --- the chains -------------------------------------------------------------------------------------------

void TQ4726SessionManager::arm(const std::shared_ptr<Chain>& chain) {
    // This replaces whatever handler was in the slot. The slot then shares ownership of the chain
    // and keeps it alive between commands, when no function of this class is running on it.
    if (chain->transport)
        chain->transport->OnCommandDone = ChainStep{this, chain};
}

bool TQ4726SessionManager::armed(const Chain& chain) const {
    if (!chain.transport)
        return false;
    // target gives null when the slot is empty or holds another type of handler. The chain's
    // address is compared as well, so an older chain does not take a newer one's handler for its
    // own.
    const ChainStep* step = chain.transport->OnCommandDone.target<ChainStep>();
    return step && step->chain.get() == &chain;
}

void TQ4726SessionManager::disarm(const Chain& chain) {
    // The test protects a handler that someone else has put in the slot since, such as that of a
    // logout.
    if (armed(chain))
        chain.transport->OnCommandDone = nullptr;
}

void TQ4726SessionManager::stampRevision(TSessionPanel& panel) {
    const qint32 revision = settingTextToInt(panel.revision());
    // One clock reading serves both fields, so a stamp taken at midnight cannot pair the old date
    // with the new time.
    const QDateTime stamp = now();
    panel.setRevision(QString::number(qint64(revision) + 1));
    panel.setRevisionDate(stamp.toString(QStringLiteral("dd/MM/yyyy")));
    panel.setRevisionTime(stamp.toString(QStringLiteral("hh:mm:ss")));
}

void TQ4726SessionManager::startChain(const std::shared_ptr<Chain>& chain) {
    TSessionOperation& operation = *chain->operation;
    TQ4726BaseCommunication* transport = chain->transport;
    switch (operation.kind) {
    case TSessionOperationKind::WriteConfig:
        // In each case the stage and the handler are in place before the send, so that the end of
        // the command finds a chain that knows which step it is on.
        chain->stage = TChainStage::FileAnnounced;
        arm(chain);
        log(text("A Enviar Configuração Do Painel"));
        operation.localFile = panelFilePath(operation.panel->workFolder(), operation.panel->panelId());
        // Stamped and written before the size is taken, so that the size announced is the size then sent.
        stampRevision(*operation.panel);
        // The path must be set before SendWriteFile, which opens that file to learn its size; the
        // same path is used again for the upload after the acknowledgement.
        transport->setFilePath(operation.localFile);
        transport->setFileId(configurationFile().fileId);
        transport->SendWriteFile();
        break;
    case TSessionOperationKind::ReadFile:
        chain->stage = TChainStage::FileRequested;
        arm(chain);
        log(operation.code == kOperationReadConfig ? text("A Recuperar Configuração Do Painel")
                                                   : text("A Recuperar Dados Do Painel p/ Relatório"));
        transport->setFileId(operation.file->fileId);
        // For a read the path is the file's name on the panel, not a path in Work. It is not
        // needed by the command itself, which carries the identifier, but by the download that
        // follows the acknowledgement.
        transport->setFilePath(operation.file->name());
        transport->SendReadFile();
        break;
    case TSessionOperationKind::SetTime:
        chain->stage = TChainStage::CommandSent;
        arm(chain);
        transport->SendSetTime();
        break;
    case TSessionOperationKind::ChangePassword:
        chain->stage = TChainStage::CommandSent;
        arm(chain);
        log(text("A Recuperar Configuração Do Painel"));
        transport->SendChangePassword();
        break;
    case TSessionOperationKind::ChangeIPAddress:
        chain->stage = TChainStage::CommandSent;
        arm(chain);
        log(text("A Recuperar Configuração Do Painel"));
        transport->SendChangeIPAddress();
        break;
    }
}

// Runs once for each end of a command. A write goes FileAnnounced, WriteFinished, Validating,
// Done; a read goes FileRequested, ReadFinished, Done; the single commands go from CommandSent to
// Done.
void TQ4726SessionManager::advanceChain(const std::shared_ptr<Chain>& chain) {
    TSessionOperation& operation = *chain->operation;
    TQ4726BaseCommunication* transport = chain->transport;
    if (!transport)
        return;
    switch (chain->stage) {
    case TChainStage::FileAnnounced: // the upload ended
        log(text("Configuração Do Painel Reconhecida"));
        chain->stage = TChainStage::WriteFinished;
        transport->SendWriteDone();
        break;
    case TChainStage::WriteFinished:
        log(text("Configuração Do Painel Reconhecida"));
        // A write's completion runs here, when the panel has confirmed the file and before the
        // validation is sent. The Validating stage therefore clears the slot itself and does not
        // call finish, which would run the completion a second time.
        if (chain->completion)
            chain->completion(operation);
        // A completion that took the slot (it disconnected) keeps it: the validation is not sent then.
        if (!armed(*chain))
            return;
        chain->stage = TChainStage::Validating;
        transport->SendValidate();
        break;
    case TChainStage::Validating:
        log(text("Configuração Do Painel Recebida"));
        chain->stage = TChainStage::Done;
        disarm(*chain);
        break;
    case TChainStage::FileRequested: // the download ended
        log(receivedText(operation));
        chain->stage = TChainStage::ReadFinished;
        transport->SendReadDone();
        break;
    case TChainStage::ReadFinished:
        // The text is empty because the message for a read is logged after the completion. The
        // chain outlives the clearing of the slot, since RunCompletion is still holding its own
        // copy of the handler.
        finish(chain, QString());
        log(receivedText(operation));
        // A configuration read has report code 0 and announces no report; a history read, for
        // example, passes 13006.
        if (operation.file && operation.file->reportCode != 0)
            progress(operation.file->reportCode);
        break;
    case TChainStage::CommandSent:
        finish(chain, operation.kind == TSessionOperationKind::ChangeIPAddress
                          ? text("Configuração Do Painel Reconhecida")
                          : text("Configuração Do Painel Recebida"));
        break;
    case TChainStage::Asked:
    case TChainStage::Done:
        break;
    }
}

void TQ4726SessionManager::finish(const std::shared_ptr<Chain>& chain, const QString& doneText) {
    if (!doneText.isEmpty())
        log(doneText);
    // The operation is over before its completion runs, so that a completion that disconnects (the password
    // and IP completions do) keeps the logout's handler in the slot.
    chain->stage = TChainStage::Done;
    disarm(*chain);
    if (chain->completion)
        chain->completion(*chain->operation);
}

} // namespace q4726
