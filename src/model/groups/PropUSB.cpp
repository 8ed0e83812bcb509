/*
 * Binds the host and device options to their fields and sets the help folder.
 */
#include "model/groups/PropUSB.h"

namespace q4726 {

TPropUSB::TPropUSB(QObject* owner) : TPropBase(owner) {
    AddEnum(QStringLiteral("Host_Enable"), &m_hostEnable);
    AddEnum(QStringLiteral("Device_Enable"), &m_deviceEnable);
    HelpFolder = QStringLiteral("Communication\\");
}

} // namespace q4726
