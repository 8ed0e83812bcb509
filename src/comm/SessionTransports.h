#pragma once

#include <memory>

#include "model/settings/GlobalTypes.h"

namespace q4726 {

class TQ4726BaseCommunication;

// The program's transport of a connection type: TCP/IP, serial port or modem, with their default settings.
std::unique_ptr<TQ4726BaseCommunication> createSessionTransport(TConnectionType type);

} // namespace q4726
