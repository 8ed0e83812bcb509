/*
 * Registers one event type on first use and posts messages under it; the event queue owns each
 * posted event.
 */
#include "comm/CommMessages.h"

#include <QCoreApplication>

namespace q4726 {

QEvent::Type CommMessageEvent::eventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void postCommMessage(QObject* receiver, CommMessage message) {
    if (receiver)
        QCoreApplication::postEvent(receiver, new CommMessageEvent(message));
}

} // namespace q4726
