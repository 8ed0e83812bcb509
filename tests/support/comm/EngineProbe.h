#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "comm/CommMessages.h"

namespace q4726 {
class TQ4726BaseCommunication;
}

namespace q4726::test {

// Listens to an engine as its users do: every event handler but OnCommandDone (which the operations own),
// and the main window's part of the messages, handing each "reply ready" back to the engine. It records all
// of it, in order, in `trail`.
class EngineProbe : public QObject {
public:
    explicit EngineProbe(TQ4726BaseCommunication* engine);

    QStringList trail;
    QList<int> errors;
    QList<QPair<int, QString>> errorTexts;
    QStringList statusTexts;
    QStringList logs;
    QList<CommMessage> messages;
    QStringList thrown; // q4726::Error messages that a reply's handling raised
    int connected = 0;
    int disconnected = 0;
    int sessionsStarted = 0;
    // Runs after each message was recorded and handled: a test's stand-in for the session manager.
    std::function<void(CommMessage)> onMessage;

    int count(CommMessage message) const { return int(messages.count(message)); }
    int countStatus(const QString& text) const { return int(statusTexts.count(text)); }

    // For a test about time-outs: the engine's next `count` time-outs come after `shortMs`, and the exchanges
    // after them have the real reply interval again, so that a slow answer cannot add a time-out of its own.
    void expectTimeOuts(int count, int shortMs);

protected:
    bool event(QEvent* e) override;

private:
    QPointer<TQ4726BaseCommunication> m_engine;
    int m_shortTimeOuts = 0;
};

} // namespace q4726::test
