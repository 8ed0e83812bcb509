/*
 * Installs itself as the engine's message receiver and event handlers, and writes what arrives
 * both to a list or counter of its kind and to the common trail. Messages come through event,
 * which passes ReplyReady back to the engine, so handlers may add to the trail while a message is
 * still being handled. m_engine is a QPointer and turns null when the engine is destroyed, hence
 * the checks before each later use.
 */
#include "support/comm/EngineProbe.h"

#include "comm/uQ4726Communication.h"
#include "platform/Error.h"

namespace q4726::test {

EngineProbe::EngineProbe(TQ4726BaseCommunication* engine) : m_engine(engine) {
    engine->setMessageReceiver(this);
    // The handlers capture this, so the probe has to live as long as the engine can call them.
    engine->OnError = [this](uint8_t code) {
        errors.append(code);
        trail.append(QStringLiteral("error %1").arg(code));
        // Restarts a running timer with the real interval, counted from the resend just made.
        if (code == 0 && m_shortTimeOuts > 0 && --m_shortTimeOuts == 0 && m_engine)
            m_engine->setReplyInterval(TQ4726BaseCommunication::kDefaultReplyInterval);
    };
    engine->OnErrorText = [this](QObject*, int code, const QString& text) {
        errorTexts.append({code, text});
        trail.append(QStringLiteral("errortext %1 %2").arg(code).arg(text));
    };
    engine->OnStatusText = [this](QObject*, const QString& text) {
        statusTexts.append(text);
        trail.append(QStringLiteral("status ") + text);
    };
    engine->OnLog = [this](const QString& text, int) {
        logs.append(text);
        trail.append(QStringLiteral("log ") + text);
    };
    engine->OnConnected = [this](QObject*) {
        ++connected;
        trail.append(QStringLiteral("connected"));
    };
    engine->OnDisconnected = [this](QObject*) {
        ++disconnected;
        trail.append(QStringLiteral("disconnected"));
    };
    engine->OnSessionStarted = [this](QObject*) {
        ++sessionsStarted;
        trail.append(QStringLiteral("session started"));
    };
}

// Only error code 0 counts down. After expectTimeOuts(2, 50) the first one leaves 1 and the second
// reaches 0, which restores the default interval; a count of 0 restores it at once.
void EngineProbe::expectTimeOuts(int count, int shortMs) {
    m_shortTimeOuts = count;
    if (m_engine)
        m_engine->setReplyInterval(count > 0 ? shortMs : TQ4726BaseCommunication::kDefaultReplyInterval);
}

bool EngineProbe::event(QEvent* e) {
    if (e->type() != CommMessageEvent::eventType())
        return QObject::event(e);
    const CommMessage message = static_cast<CommMessageEvent*>(e)->message();
    // Recorded before the reply is handled, so the trail shows the message ahead of whatever its
    // handling causes.
    messages.append(message);
    trail.append(QStringLiteral("message 0x") + QString::number(int(message), 16));
    if (message == CommMessage::ReplyReady && m_engine) {
        // As the main window does: an error never crosses the event loop.
        try {
            m_engine->HandleReply();
        } catch (const Error& error) {
            // Only Error is caught here; another exception type would leave event.
            thrown.append(error.message());
            trail.append(QStringLiteral("thrown ") + error.message());
        }
    }
    if (onMessage)
        onMessage(message);
    return true;
}

} // namespace q4726::test
