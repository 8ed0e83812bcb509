#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// Which expansion modules the panel has (object Expansion_Modules).
class TPropExpansionModules : public TPropBase {
public:
    explicit TPropExpansionModules(QObject* owner = nullptr);

private:
    TNoYes m_loopController{};
    TNoYes m_outputModules{};
    TNoYes m_networkManager{};
};

} // namespace q4726
