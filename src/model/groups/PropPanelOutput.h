#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// One of the panel's 18 outputs. A programmable output belongs to one output group, its
// `Activation_Group` (1 to 52); the other types hold 0.
class TPropPanelOutput : public TPropBase {
public:
    explicit TPropPanelOutput(QObject* owner = nullptr);

    // The output number, 1 to 18, which finds its row.
    int ElementNumber = 0;

    TOutputType outputType();
    // Also sets `Activation_Group`: 1 for PRO, 0 for every other type.
    bool setOutputType(TOutputType value);
    qint32 activationGroup();
    bool setActivationGroup(qint32 value);

    // These read the stored values first.
    bool HasActivationGroup(qint32 group);
    bool IsInOtherGroup(qint32 group);
    qint32 ActivationGroup();
    // False when the group could not be stored.
    bool TrySetActivationGroup(qint32 group);
    // Memory only: nothing is stored, and the next read brings the stored group back.
    bool ClearActivationGroup();
    bool IsSounder();
    bool IsFireBrigade();
    bool IsProgrammable();

private:
    TOutputType m_outputType{};
    TEnableDisable m_control{};
    qint32 m_activationGroup = 0;
};

} // namespace q4726
