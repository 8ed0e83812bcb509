#include "comm/uQ4726TcpIpComm.h"
#include "model/text/ResStrings.h"

#include "comm/CommPort.h"
#include "comm/PacketCodec.h"

namespace q4726 {

TQ4726TcpIpCommunication::TQ4726TcpIpCommunication(TCommPort* port, QObject* owner)
    : TQ4726BaseCommunication(port, owner) {}

void TQ4726TcpIpCommunication::Connect() {
    TQ4726BaseCommunication::Connect();
    m_receive.clear();
}

void TQ4726TcpIpCommunication::FramePacket() {
    m_outgoing = m_body;
}

void TQ4726TcpIpCommunication::PrepareResend() {
    m_lastSequence = NextSequence(m_lastSequence);
    m_outgoing[kSequenceOffset] = char(m_lastSequence);
    // A reply that declared more than it carried would take the next reply's bytes as its own, and
    // everything after them would be cut at the wrong places: the resend starts the stream afresh.
    m_receive.clear();
}

void TQ4726TcpIpCommunication::DataAvailable(qint64 count) {
    if (!port())
        return;
    const QByteArray bytes = port()->read(count);
    for (const TcpReassembler::Item& item : m_receive.feed(bytes)) {
        if (!item.lengthError)
            ProcessPacket(item.packet);
        else if (Connected())
            RaiseErrorText(4, Translate(QStringLiteral("Erro de tam. pacote")));
    }
}

void TQ4726TcpIpCommunication::ProcessPacket(const QByteArray& bytes) {
    // The bare body needs no unframing.
    TakePacket(m_receivedBody, bytes);
}

bool TQ4726TcpIpCommunication::ValidatePacket() {
    // The bare body is all there is to check.
    return CheckReceivedBody();
}

} // namespace q4726
