#pragma once

#include <QSerialPort>
#include <QString>

#include "comm/CommPort.h"
#include "comm/uQ4726Communication.h"

namespace q4726 {

// A port over a serial device: its readyRead is the data event, and it drives the line signals.
class TSerialLinePort : public TCommPort {
public:
    explicit TSerialLinePort(QSerialPort* serial);
    ~TSerialLinePort() override;

    bool isOpen() const override { return m_serial->isOpen(); }
    void close() override;
    // Bytes for a closed device are dropped; the reply timer finds out.
    void write(const QByteArray& bytes) override;
    QByteArray read(qint64 count) override { return m_serial->read(count); }
    void setRequestToSend(bool on) override;
    void setDataTerminalReady(bool on) override;
    // The carrier-detect line of an open device; false when the device cannot tell (a pseudo-terminal).
    bool carrierDetect() const;

private:
    QSerialPort* m_serial;
    QMetaObject::Connection m_readyRead;
};

// Built before the engine, which is given its port.
struct SerialPortLink {
    QSerialPort linkSerial;
    TSerialLinePort linkPort{&linkSerial};
};

// The serial transport: the framed packet form over a serial device at 115200 baud, 8 data bits, no parity,
// 1 stop bit. Which device is a setting of the program; none is chosen here.
class TQ4726SerialCommunication : private SerialPortLink, public TQ4726BaseCommunication {
public:
    explicit TQ4726SerialCommunication(QObject* owner = nullptr);

    void setDevicePath(const QString& path) { m_devicePath = path; }
    QString devicePath() const { return m_devicePath; }

    // Opens the device. A device that cannot be opened gives its reason as a status text, then error 3.
    void Connect() override;
    void ConfigurePort() override;
    int ConnectionType() const override { return 1; }

    QSerialPort& serialPort() { return linkSerial; }

private:
    void fail(const QString& reason);

    QString m_devicePath;
};

} // namespace q4726
