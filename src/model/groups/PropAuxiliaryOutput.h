#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The auxiliary output's options (object Auxiliary_Output); PANEL shows the same two stored values.
class TPropAuxiliaryOutput : public TPropBase {
public:
    explicit TPropAuxiliaryOutput(QObject* owner = nullptr);

private:
    TNoYes m_resettable{};
    TNoYes m_deactivateOnBattery{};
};

} // namespace q4726
