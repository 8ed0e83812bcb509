#pragma once

#include <QEvent>

class QObject;

namespace q4726 {

// Messages the communication layer posts to the main window; they are handled in order, after the handler
// that posted them has returned.
enum class CommMessage : int {
    WrongPanelType = 0x40A,
    ErrorOrCancel = 0x40B,
    ReplyReady = 0x40C,
    SessionEnded = 0x40D,
    WaitRequested = 0x40E,
    WaitOver = 0x40F,
    TransferConfirmed = 0x410,
};

class CommMessageEvent : public QEvent {
public:
    explicit CommMessageEvent(CommMessage message) : QEvent(eventType()), m_message(message) {}

    static QEvent::Type eventType();
    CommMessage message() const { return m_message; }

private:
    CommMessage m_message;
};

// Posts `message` to `receiver`; nothing happens without a receiver.
void postCommMessage(QObject* receiver, CommMessage message);

} // namespace q4726
