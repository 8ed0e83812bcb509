#include "comm/uQ4726SessionManager.h"

#include <exception>

#include "comm/CommMessages.h"
#include "comm/SessionChain.h"
#include "comm/SessionTransports.h"
#include "comm/uQ4726Communication.h"
#include "comm/uQ4726TcpIpTransport.h"
#include "model/Prompter.h"
#include "model/settings/PropertyComponent.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"

namespace q4726 {

namespace {

TQ4726BaseCommunication* g_currentTransport = nullptr;

} // namespace

TQ4726BaseCommunication* currentTransport() {
    return g_currentTransport;
}

// The panel as the transport sees it. The session stamps the revision into the panel file before it measures
// and announces the file (SessionChains.cpp), so the engine's own stamp on the acknowledgement, which would
// change the file after its size went out, is not passed on.
class TQ4726SessionManager::TransportPanel : public TCommPanel {
public:
    explicit TransportPanel(TSessionPanel& panel) : m_panel(panel) {}
    TSessionPanel& panel() const { return m_panel; }

    TPanelType panelType() const override { return m_panel.panelType(); }
    QString password() const override { return m_panel.password(); }
    int panelId() const override { return m_panel.panelId(); }
    TConnectionType connectionType() const override { return m_panel.connectionType(); }
    QString revision() const override { return m_panel.revision(); }
    void setRevision(const QString&) override {}
    void setRevisionDate(const QString&) override {}
    void setRevisionTime(const QString&) override {}

private:
    TSessionPanel& m_panel;
};

TQ4726SessionManager::TQ4726SessionManager(QObject* owner) : QObject(owner) {
    // Coarse timers may fire 5 % early; the panel counts on the full intervals.
    m_keepAlive.setTimerType(Qt::PreciseTimer);
    m_waitPoll.setTimerType(Qt::PreciseTimer);
    m_keepAlive.setInterval(kKeepAliveInterval);
    connect(&m_keepAlive, &QTimer::timeout, this, [this] { keepAliveTick(); });
    connect(&m_waitPoll, &QTimer::timeout, this, [this] { waitPollTick(); });
}

TQ4726SessionManager::~TQ4726SessionManager() {
    m_keepAlive.stop();
    m_waitPoll.stop();
    for (const auto& transport : m_transports) {
        if (transport && transport.get() == g_currentTransport)
            g_currentTransport = nullptr;
    }
}

void TQ4726SessionManager::setMessageReceiver(QObject* receiver) {
    m_receiver = receiver;
    for (const auto& transport : m_transports) {
        if (transport)
            transport->setMessageReceiver(receiver);
    }
}

void TQ4726SessionManager::setFileTransfer(TFileTransfer* transfer) {
    m_transfer = transfer;
    for (const auto& transport : m_transports) {
        if (transport)
            transport->setFileTransfer(transfer);
    }
}

void TQ4726SessionManager::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    for (const auto& transport : m_transports) {
        if (transport)
            transport->setClock(m_clock);
    }
}

QDateTime TQ4726SessionManager::now() const {
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

int TQ4726SessionManager::OperationCode() const {
    return m_operation ? m_operation->code : 0;
}

void TQ4726SessionManager::ReleasePanel(TSessionPanel* panel) {
    if (!panel)
        return;
    if (m_panel == panel)
        m_panel = nullptr;
    if (m_transportPanel && &m_transportPanel->panel() == panel)
        forgetTransportPanel();
    // An operation asked for this panel must neither run nor complete on it any more.
    if (m_current) {
        if (const ChainStep* step = m_current->OnCommandDone.target<ChainStep>()) {
            if (step->chain->operation->panel == panel)
                m_current->OnCommandDone = nullptr;
        }
    }
    for (const auto& asked : m_asked) {
        if (const auto operation = asked.lock(); operation && operation->panel == panel)
            operation->panel = nullptr;
    }
}

// --- transports and logging ----------------------------------------------------------------------------

TQ4726BaseCommunication* TQ4726SessionManager::transportSlot(TConnectionType type) {
    std::unique_ptr<TQ4726BaseCommunication>& slot = m_transports.at(size_t(type));
    if (!slot) {
        slot = m_factory ? m_factory(type) : createSessionTransport(type);
        if (!slot)
            throw Error(QStringLiteral("No transport for connection type %1").arg(int(type)));
        slot->setMessageReceiver(m_receiver);
        slot->setFileTransfer(m_transfer);
        if (m_clock)
            slot->setClock(m_clock);
    }
    return slot.get();
}

void TQ4726SessionManager::SelectTransport() {
    TConnectionType type = TConnectionType::ctTcpIp;
    if (m_panel) {
        m_panel->setConnectionType(TConnectionType::ctTcpIp);
        type = m_panel->connectionType();
    }
    m_current = transportSlot(type);
    g_currentTransport = m_current;
}

void TQ4726SessionManager::forgetTransportPanel() {
    if (!m_transportPanel)
        return;
    for (const auto& transport : m_transports) {
        if (transport && transport->Panel() == m_transportPanel.get())
            transport->SetPanel(nullptr);
    }
    m_transportPanel.reset();
}

void TQ4726SessionManager::usePanel(TSessionPanel* panel) {
    if (!m_current)
        return;
    if (!panel) {
        m_current->SetPanel(nullptr);
        return;
    }
    if (!m_transportPanel || &m_transportPanel->panel() != panel) {
        forgetTransportPanel();
        m_transportPanel = std::make_unique<TransportPanel>(*panel);
    }
    m_current->SetPanel(m_transportPanel.get());
}

void TQ4726SessionManager::log(const QString& text, int flag) {
    // Nothing is logged while no transport exists: the log goes where the transport's log goes.
    if (m_current)
        m_current->DoLog(text, flag);
}

void TQ4726SessionManager::progress(int code) {
    if (OnProgress)
        OnProgress(this, code, 0);
}

void TQ4726SessionManager::postErrorOrCancel() {
    postCommMessage(m_receiver, CommMessage::ErrorOrCancel);
}

void TQ4726SessionManager::StatusWindowClosed() {
    if (OnStatusClosed)
        OnStatusClosed(this);
}

// --- asking and connecting ------------------------------------------------------------------------------

void TQ4726SessionManager::EnsureSession(Step step) {
    ask(m_panel, std::move(step));
}

void TQ4726SessionManager::ask(TSessionPanel* panel, Step step) {
    if (m_state == TSessionState::Open) {
        usePanel(panel);
        step();
        return;
    }
    if (m_windows.hideStatus)
        m_windows.hideStatus();
    const bool yes = askUser(m_prompter, TPromptKind::Information, QString(),
                             Translate(QStringLiteral("Não ligado ao painel, deseja estabelecer ligação?")),
                             pbYes | pbNo) == pbYes;
    if (!yes) {
        if (m_windows.hideStatus)
            m_windows.hideStatus();
        StatusWindowClosed();
        return;
    }
    if (m_state != TSessionState::Closed)
        return;
    progress(kProgressConnecting);
    Connect(panel, std::move(step));
}

void TQ4726SessionManager::Connect(TSessionPanel* panel, Step continuation) {
    if (m_windows.showStatus)
        m_windows.showStatus();
    if (!panel) {
        m_state = TSessionState::Closed;
        return;
    }
    // Checked before anything is kept: a session under way keeps its panel and its continuation.
    if (m_state != TSessionState::Closed) {
        askUser(m_prompter, TPromptKind::Information, QString(),
                Translate(QStringLiteral("Impossível apagar o painel enquanto ligado")), pbOk);
        return;
    }
    m_panel = panel;
    m_connectContinuation = std::move(continuation);
    SelectTransport();
    if (panel->connectionType() == TConnectionType::ctTcpIp)
        m_keepAlive.setInterval(m_keepAliveMs);

    TQ4726BaseCommunication* transport = m_current;
    if (m_windows.hookStatus)
        m_windows.hookStatus(transport);
    usePanel(panel);
    if (auto* tcp = dynamic_cast<TQ4726TcpIpTransport*>(transport))
        tcp->setTcpIpSettings(panel->tcpIpSettings());
    transport->SetOnLog(OnLog);
    log(Translate(QStringLiteral("Tentativa de ligação. Aguarde...")));
    transport->SetOnError([this](uint8_t code) { handleError(code); });
    m_state = TSessionState::Connecting;
    transport->SetOnConnected([this](QObject*) { transportConnected(); });
    transport->Connect();
}

void TQ4726SessionManager::transportConnected() {
    if (!m_current)
        return;
    m_current->SetOnSessionStarted([this](QObject*) { sessionStarted(); });
    try {
        m_current->StartSession();
    } catch (const Error& error) {
        // A login that cannot be built (a password that is no number) ends the attempt with its reason
        // instead of leaving the session connecting.
        log(error.message(), 1);
        ForceClose();
    }
}

void TQ4726SessionManager::sessionStarted() {
    progress(kProgressConnecting);
    log(Translate(QStringLiteral("Sessão Inicializada")));
    // The first keep-alive opens the session.
    m_current->SetOnCommandDone([this](const QByteArray&) { sessionOpened(); });
    m_current->SendHeartbeat();
}

void TQ4726SessionManager::sessionOpened() {
    m_state = TSessionState::Open;
    m_current->OnCommandDone = nullptr;
    const Step continuation = std::exchange(m_connectContinuation, nullptr);
    // The session is open whatever the continuation does: its error is passed on once the rest has run.
    std::exception_ptr failure;
    try {
        if (continuation)
            continuation();
    } catch (...) {
        failure = std::current_exception();
    }
    progress(kProgressSessionOpen);
    m_keepAlive.start();
    if (failure)
        std::rethrow_exception(failure);
}

// --- keep-alive and wait poll ---------------------------------------------------------------------------

void TQ4726SessionManager::keepAliveTick() {
    // Only an open session is kept alive: a timer never asks the user anything. The engine also skips the
    // keep-alive while a reply is awaited.
    if (m_state != TSessionState::Open || !m_current || m_current->commandPending())
        return;
    try {
        m_current->SendHeartbeat();
    } catch (const Error& error) {
        log(error.message(), 1);
    }
}

void TQ4726SessionManager::StartWaitPoll() {
    // A wait of 0 seconds still polls, once a second, or the deferred command would wait for ever.
    const int seconds = m_current ? std::max<int>(m_current->waitSeconds(), 1) : 1;
    m_waitPoll.setInterval(seconds * m_waitPollUnitMs);
    m_waitPoll.start();
}

void TQ4726SessionManager::StopWaitPoll() {
    m_waitPoll.setInterval(0);
    m_waitPoll.stop();
}

void TQ4726SessionManager::waitPollTick() {
    // A poll still awaiting its reply is left to the reply timer, which resends it and gives up in the end;
    // a new poll would restart that timer and a panel gone silent would never be noticed.
    if (!m_current || m_current->replyAwaited())
        return;
    try {
        m_current->SendWaitPoll();
    } catch (const Error& error) {
        log(error.message(), 1);
    }
}

void TQ4726SessionManager::HangUpAndListen() {
    if (m_current)
        m_current->HangUpAndListen();
}

void TQ4726SessionManager::HangUp() {
    if (m_current)
        m_current->HangUp();
}

// --- errors, closing and disconnecting -------------------------------------------------------------------

void TQ4726SessionManager::handleError(uint8_t code) {
    const auto error = [this](const char* text) { log(Translate(QString::fromUtf8(text)), 1); };
    switch (code) {
    case 0:
        // The engine has resent or given up already.
        return;
    case 1:
        error("Erro de comunicação");
        break;
    case 2:
        error("Erro ao desligar");
        break;
    case 3:
        log(Translate(QStringLiteral("Erro ao ligar")));
        log(Translate(QStringLiteral("Desligado...")));
        progress(kProgressForcedClosed);
        return;
    case 4:
        error("Erro de comunicação Marca de painel errada");
        break;
    case 5:
        error("Erro de comunicação Tipo de painel errado");
        ForceClose();
        break;
    case 6:
        error("Password errada");
        ForceClose();
        break;
    case 7:
        error("Erro sintáctico");
        break;
    case 8:
        error("Erro semântico");
        break;
    case 9:
        error("Sessão não iniciada");
        break;
    case 10:
        error("Erro de comunicação, ID de painel errado");
        ForceClose();
        break;
    case 11:
        error("Erro de comunicação. Impossível recuperar informação do painel a partir da BD");
        break;
    case 12:
        log(Translate(QStringLiteral("Nova tentativa falhada, comunicações abortadas")));
        ForceClose();
        return;
    default:
        break;
    }
    postErrorOrCancel();
}

void TQ4726SessionManager::ForceClose() {
    m_keepAlive.stop();
    m_waitPoll.stop();
    if (m_current)
        m_current->Disconnect();
    progress(kProgressForcedClosed);
    m_state = TSessionState::Closed;
}

void TQ4726SessionManager::CancelOperation() {
    if (m_current)
        m_current->OnCommandDone = nullptr;
    progress(kProgressControlsEnabled);
}

void TQ4726SessionManager::TransferFailed(const QString& message) {
    log(message, 1);
    CancelOperation();
}

void TQ4726SessionManager::Disconnect(Step continuation) {
    if (m_state == TSessionState::Closed || m_state == TSessionState::Closing)
        return;
    TQ4726BaseCommunication* transport = m_current;
    if (transport)
        transport->OnCommandDone = nullptr;
    progress(kProgressControlsEnabled);
    m_keepAlive.stop();
    m_waitPoll.stop();
    log(Translate(QStringLiteral("A tentar desligar. Aguarde...")));
    m_state = TSessionState::Closing;
    m_disconnectContinuation = std::move(continuation);
    if (transport)
        transport->SetOnCommandDone([this](const QByteArray&) { disconnectDone(); });
    if (m_panel && m_panel->connectionType() == TConnectionType::ctModem) {
        m_keepAlive.stop();
        log(Translate(QStringLiteral("Desligado...")));
    }
    m_state = TSessionState::Closed;
    progress(kProgressControlsEnabled);

    // A link that is not connected sends no logout and so gets no acknowledgement: the close completes now.
    bool completeNow = !transport || !transport->Connected();
    if (!completeNow) {
        try {
            transport->EndSession();
        } catch (...) {
            completeNow = true;
        }
    }
    if (completeNow)
        disconnectDone();
    if (m_windows.hideStatus && (!m_windows.statusVisible || m_windows.statusVisible()))
        m_windows.hideStatus();
}

void TQ4726SessionManager::disconnectDone() {
    if (m_current) {
        m_current->Disconnect();
        m_current->OnCommandDone = nullptr;
    }
    log(Translate(QStringLiteral("Desligado...")));
    progress(kProgressLoggedOut);
    const Step continuation = std::exchange(m_disconnectContinuation, nullptr);
    try {
        if (continuation)
            continuation();
    } catch (...) {
        // The continuation's errors do not stop the close.
    }
    m_state = TSessionState::Closed;
    progress(kProgressDisconnected);
}

} // namespace q4726
