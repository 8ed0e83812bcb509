#pragma once

#include <QIODevice>
#include <QMetaObject>

#include "comm/CommPort.h"

namespace q4726::test {

// A port over any QIODevice (a QTcpSocket, a QSerialPort): its readyRead is the data event. Line signals
// reach a QSerialPort only.
class IoDevicePort : public TCommPort {
public:
    explicit IoDevicePort(QIODevice* device);
    ~IoDevicePort() override;

    bool isOpen() const override { return m_device->isOpen(); }
    void close() override { m_device->close(); }
    void write(const QByteArray& bytes) override;
    QByteArray read(qint64 count) override { return m_device->read(count); }
    void setRequestToSend(bool on) override;
    void setDataTerminalReady(bool on) override;

    int writeCount() const { return m_writes; }

private:
    QIODevice* m_device;
    QMetaObject::Connection m_readyRead;
    int m_writes = 0;
};

} // namespace q4726::test
