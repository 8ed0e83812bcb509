/*
 * Binds the port type to its field, without captions or limits.
 */
#include "model/groups/PropSerialPort.h"

namespace q4726 {

TPropSerialPort::TPropSerialPort(QObject* owner) : TPropBase(owner) {
    AddEnum(QStringLiteral("Port_Type"), &m_portType);
}

} // namespace q4726
