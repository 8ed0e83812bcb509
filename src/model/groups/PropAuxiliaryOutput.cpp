/*
 * Registers two yes/no settings, each bound directly to its field, and sets the folder for their
 * help.
 */
#include "model/groups/PropAuxiliaryOutput.h"

namespace q4726 {

TPropAuxiliaryOutput::TPropAuxiliaryOutput(QObject* owner) : TPropBase(owner) {
    AddEnum(QStringLiteral("Resettable"), &m_resettable);
    AddEnum(QStringLiteral("Deactivate_On_Battery"), &m_deactivateOnBattery);
    HelpFolder = QStringLiteral("Panel_Output\\");
}

} // namespace q4726
