#pragma once

#include "comm/uQ4726Communication.h"

namespace q4726 {

// The TCP/IP transport's packet form: bare bodies, cut by their length, with no CRC.
class TQ4726TcpIpCommunication : public TQ4726BaseCommunication {
public:
    explicit TQ4726TcpIpCommunication(TCommPort* port, QObject* owner = nullptr);

    void PrepareResend() override;
    // Clears the receive buffer; the port itself is opened by the transport's own connect.
    void Connect() override;
    int ConnectionType() const override { return 2; }
    void FramePacket() override;
    bool ValidatePacket() override;
    void ProcessPacket(const QByteArray& bytes) override;
    void DataAvailable(qint64 count) override;

    qsizetype receiveBuffered() const { return m_receive.buffered(); }

private:
    TcpReassembler m_receive;
};

} // namespace q4726
