#pragma once

#include <QByteArray>
#include <QIODevice>
#include <functional>

namespace q4726 {

// The byte link a transport talks through (a TCP socket, a serial device, a modem line). The transport sets
// `onDataAvailable`; the port calls it with the number of bytes it holds, and the transport reads them.
class TCommPort {
public:
    virtual ~TCommPort() = default;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Writes the bytes as one piece.
    virtual void write(const QByteArray& bytes) = 0;
    // Reads up to `count` of the bytes held.
    virtual QByteArray read(qint64 count) = 0;
    // Line signals; a port without them ignores the calls.
    virtual void setRequestToSend(bool on) = 0;
    virtual void setDataTerminalReady(bool on) = 0;

    std::function<void(qint64 count)> onDataAvailable;
};

// Makes the device's readyRead call the port's onDataAvailable with the bytes the device holds; the port
// disconnects the returned connection before it goes.
QMetaObject::Connection forwardReadyRead(QIODevice* device, TCommPort& port);

} // namespace q4726
