/*
 * Registers a loop number and a device address as two plain integer settings.
 */
#include "model/groups/PropOutputGroupDevice.h"

namespace q4726 {

TPropOutputGroupDevice::TPropOutputGroupDevice(QObject* owner) : TPropBase(owner) {
    AddInteger(QStringLiteral("Loop"), &m_loop);
    AddInteger(QStringLiteral("Address"), &m_address);
}

} // namespace q4726
