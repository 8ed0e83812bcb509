/*
 * Adapts a serial device to the port the protocol engine uses, and connects the engine over a
 * direct serial line. The port adapter acts on the device only while it is open. The transport
 * configures the device, opens it and then reports the connection, and a failure in opening or in
 * the login ends in one common path.
 */
#include "comm/uQ4726SerialComm.h"

#include "platform/Error.h"

namespace q4726 {

TSerialLinePort::TSerialLinePort(QSerialPort* serial)
    : m_serial(serial), m_readyRead(forwardReadyRead(serial, *this)) {}

TSerialLinePort::~TSerialLinePort() {
    // The device is not destroyed here, so its signal must stop being forwarded to this port.
    QObject::disconnect(m_readyRead);
}

void TSerialLinePort::close() {
    if (m_serial->isOpen())
        m_serial->close();
}

void TSerialLinePort::write(const QByteArray& bytes) {
    // On a closed device the bytes are dropped and the caller is not told.
    if (m_serial->isOpen())
        m_serial->write(bytes);
}

void TSerialLinePort::setRequestToSend(bool on) {
    // Refused while hardware flow control owns the line, and by devices without it; neither matters here.
    if (m_serial->isOpen() && m_serial->flowControl() != QSerialPort::HardwareControl)
        m_serial->setRequestToSend(on);
}

void TSerialLinePort::setDataTerminalReady(bool on) {
    if (m_serial->isOpen())
        m_serial->setDataTerminalReady(on);
}

bool TSerialLinePort::carrierDetect() const {
    // The pin signals can be read only from an open device; a closed one counts as having no
    // carrier.
    if (!m_serial->isOpen())
        return false;
    return (m_serial->pinoutSignals() & QSerialPort::DataCarrierDetectSignal) != 0;
}

TQ4726SerialCommunication::TQ4726SerialCommunication(QObject* owner)
    : TQ4726BaseCommunication(&(SerialPortLink::linkPort), owner) {}

void TQ4726SerialCommunication::ConfigurePort() {
    TQ4726BaseCommunication::ConfigurePort();
    // Set while the device is still closed; QSerialPort keeps the settings and applies them when
    // it opens.
    linkSerial.setPortName(m_devicePath);
    linkSerial.setBaudRate(QSerialPort::Baud115200);
    linkSerial.setDataBits(QSerialPort::Data8);
    linkSerial.setParity(QSerialPort::NoParity);
    linkSerial.setStopBits(QSerialPort::OneStop);
    linkSerial.setFlowControl(QSerialPort::NoFlowControl);
}

void TQ4726SerialCommunication::Connect() {
    TQ4726BaseCommunication::Connect();
    ConfigurePort();
    if (!linkSerial.open(QIODevice::ReadWrite)) {
        fail(linkSerial.errorString());
        return;
    }
    // The login that OnConnected sends throws for a password that is no number.
    try {
        ConnectionOpened();
    } catch (const Error& error) {
        fail(error.message());
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
}

void TQ4726SerialCommunication::fail(const QString& reason) {
    StatusText(reason);
    // Also reached when the open itself failed. The close comes before the error is raised, so it
    // cannot undo what an error handler starts.
    ClosePort();
    RaiseError(3);
}

} // namespace q4726
