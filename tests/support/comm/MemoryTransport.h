#pragma once

#include <QByteArray>
#include <QList>

#include "comm/CommPort.h"
#include "comm/uQ4726TcpIpComm.h"

namespace q4726::test {

// A port in memory: what the engine writes is kept, and a test hands it received bytes as one data event.
class MemoryPort : public TCommPort {
public:
    QList<QByteArray> writes;
    QByteArray inbox;
    bool open = true;
    bool rts = false;
    bool dtr = false;

    bool isOpen() const override { return open; }
    void close() override { open = false; }
    void write(const QByteArray& bytes) override { writes.append(bytes); }
    QByteArray read(qint64 count) override {
        const QByteArray taken = inbox.left(count);
        inbox.remove(0, count);
        return taken;
    }
    void setRequestToSend(bool on) override { rts = on; }
    void setDataTerminalReady(bool on) override { dtr = on; }

    void deliver(const QByteArray& bytes) {
        inbox += bytes;
        if (onDataAvailable)
            onDataAvailable(inbox.size());
    }
};

// A transport whose connect succeeds at once over a MemoryPort; `Base` chooses the packet form.
struct MemoryLink {
    MemoryPort linkMemory;
};

template <class Base>
class MemoryTransport : private MemoryLink, public Base {
public:
    MemoryTransport() : Base(&(MemoryLink::linkMemory)) {}

    void Connect() override {
        Base::Connect();
        linkMemory.open = true;
        Base::ConnectionOpened();
    }
    void permitRelogin() { Base::PermitRelogin(); }
    MemoryPort& memory() { return linkMemory; }
};

using MemoryTcpTransport = MemoryTransport<TQ4726TcpIpCommunication>;
using MemorySerialTransport = MemoryTransport<TQ4726BaseCommunication>;

} // namespace q4726::test
