/*
 * Registers three yes/no settings for the panel's expansion modules, each bound directly to its
 * own field.
 */
#include "model/groups/PropExpansionModules.h"

namespace q4726 {

TPropExpansionModules::TPropExpansionModules(QObject* owner) : TPropBase(owner) {
    AddEnum(QStringLiteral("Loop_Controller"), &m_loopController);
    AddEnum(QStringLiteral("Output_Modules"), &m_outputModules);
    AddEnum(QStringLiteral("Network_Manager"), &m_networkManager);
}

} // namespace q4726
