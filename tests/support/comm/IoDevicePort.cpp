/*
 * Adapts a QIODevice that it does not own to the port interface, passing readyRead on as
 * onDataAvailable.
 */
#include "support/comm/IoDevicePort.h"

#include <QSerialPort>

namespace q4726::test {

IoDevicePort::IoDevicePort(QIODevice* device) : m_device(device) {
    m_readyRead = QObject::connect(device, &QIODevice::readyRead, device, [this] {
        if (onDataAvailable)
            onDataAvailable(m_device->bytesAvailable());
    });
}

IoDevicePort::~IoDevicePort() {
    // The device may outlive the port, and its next readyRead would then run the lambda on a
    // destroyed object.
    QObject::disconnect(m_readyRead);
}

void IoDevicePort::write(const QByteArray& bytes) {
    // Counts calls, including those whose bytes are dropped because the device is closed.
    ++m_writes;
    if (m_device->isOpen())
        m_device->write(bytes);
}

void IoDevicePort::setRequestToSend(bool on) {
    if (auto* serial = qobject_cast<QSerialPort*>(m_device); serial && serial->isOpen())
        serial->setRequestToSend(on);
}

void IoDevicePort::setDataTerminalReady(bool on) {
    if (auto* serial = qobject_cast<QSerialPort*>(m_device); serial && serial->isOpen())
        serial->setDataTerminalReady(on);
}

} // namespace q4726::test
