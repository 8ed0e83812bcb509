/*
 * Creates the transport object that matches a connection type and gives its ownership to the
 * caller.
 */
#include "comm/SessionTransports.h"

#include "comm/uQ4726DialerComm.h"
#include "comm/uQ4726SerialComm.h"
#include "comm/uQ4726TcpIpTransport.h"
#include "model/settings/PropertyComponent.h"

namespace q4726 {

std::unique_ptr<TQ4726BaseCommunication> createSessionTransport(TConnectionType type) {
    switch (type) {
    case TConnectionType::ctModem:
        return std::make_unique<TQ4726DialerCommunication>();
    case TConnectionType::ctComPort:
        return std::make_unique<TQ4726SerialCommunication>();
    case TConnectionType::ctTcpIp:
        return std::make_unique<TQ4726TcpIpTransport>();
    }
    // Reached for a value outside the three cases; the caller must test for null before using the
    // result.
    return nullptr;
}

} // namespace q4726
