#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// One of the panel's two inputs (Panel_Input_1, Panel_Input_2).
class TPropPanelInput : public TPropBase {
public:
    explicit TPropPanelInput(QObject* owner = nullptr);

    // The input number, 1 or 2, which finds its row.
    int ElementNumber = 0;

private:
    TPanelInput m_inputType{};
    TEnableDisable m_control{};
    qint32 m_faultReturnTimeout = 0;
};

} // namespace q4726
