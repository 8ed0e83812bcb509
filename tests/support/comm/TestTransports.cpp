/*
 * Runs the engine's two packet forms over a local TCP socket and a serial device. Each Connect
 * calls the base class first and reports success through ConnectionOpened, directly for serial and
 * from the socket's connected signal for TCP.
 */
#include "support/comm/TestTransports.h"

namespace q4726::test {

TestTcpTransport::TestTcpTransport(quint16 tcpPort, QObject* owner)
    : TQ4726TcpIpCommunication(&(TcpLink::linkPort), owner), m_tcpPort(tcpPort) {
    // Made once here, so repeated Connect calls do not add further handlers.
    QObject::connect(&linkSocket, &QTcpSocket::connected, this, [this] { ConnectionOpened(); });
    setHostAddress(QStringLiteral("127.0.0.1"));
}

void TestTcpTransport::Connect() {
    TQ4726TcpIpCommunication::Connect();
    // Drops an earlier connection at once, because connectToHost needs an unconnected socket.
    linkSocket.abort();
    linkSocket.connectToHost(QHostAddress::LocalHost, m_tcpPort);
}

TestSerialTransport::TestSerialTransport(QString device, QObject* owner)
    : TQ4726BaseCommunication(&(SerialLink::linkPort), owner), m_device(std::move(device)) {}

void TestSerialTransport::Connect() {
    TQ4726BaseCommunication::Connect();
    linkSerial.setPortName(m_device);
    linkSerial.setBaudRate(QSerialPort::Baud115200);
    linkSerial.setDataBits(QSerialPort::Data8);
    linkSerial.setParity(QSerialPort::NoParity);
    linkSerial.setStopBits(QSerialPort::OneStop);
    if (!linkSerial.open(QIODevice::ReadWrite)) {
        if (OnStatusText)
            OnStatusText(this, linkSerial.errorString());
        // The device's own error text goes out before the code, and ConnectionOpened is not
        // reached.
        RaiseError(3);
        return;
    }
    ConnectionOpened();
}

} // namespace q4726::test
