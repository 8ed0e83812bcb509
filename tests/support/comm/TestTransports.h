#pragma once

#include <QHostAddress>
#include <QSerialPort>
#include <QTcpSocket>

#include "comm/uQ4726TcpIpComm.h"
#include "support/comm/IoDevicePort.h"

namespace q4726::test {

// The links are members of a base that is built before the engine, which is given their port.
struct TcpLink {
    QTcpSocket linkSocket;
    IoDevicePort linkPort{&linkSocket};
};

struct SerialLink {
    QSerialPort linkSerial;
    IoDevicePort linkPort{&linkSerial};
};

// The TCP/IP packet form over a socket to 127.0.0.1:port. Connect is asynchronous: Connected() turns true
// (and OnConnected fires) once the socket is connected.
class TestTcpTransport : private TcpLink, public TQ4726TcpIpCommunication {
public:
    explicit TestTcpTransport(quint16 tcpPort, QObject* owner = nullptr);

    void Connect() override;
    QTcpSocket& socket() { return linkSocket; }
    IoDevicePort& testPort() { return TcpLink::linkPort; }

private:
    quint16 m_tcpPort;
};

// The framed form over a serial device (one end of a pseudo-terminal pair) at 115200 8N1.
class TestSerialTransport : private SerialLink, public TQ4726BaseCommunication {
public:
    explicit TestSerialTransport(QString device, QObject* owner = nullptr);

    void Connect() override;
    QSerialPort& serial() { return linkSerial; }

private:
    QString m_device;
};

} // namespace q4726::test
