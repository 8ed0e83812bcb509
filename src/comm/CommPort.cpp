/*
 * Relays readyRead to the port's callback, which is looked up at each signal and may be empty.
 */
#include "comm/CommPort.h"

namespace q4726 {

QMetaObject::Connection forwardReadyRead(QIODevice* device, TCommPort& port) {
    return QObject::connect(device, &QIODevice::readyRead, device, [device, &port] {
        if (port.onDataAvailable)
            port.onDataAvailable(device->bytesAvailable());
    });
}

} // namespace q4726
