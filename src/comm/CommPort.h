#pragma once

#include <QByteArray>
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

} // namespace q4726
