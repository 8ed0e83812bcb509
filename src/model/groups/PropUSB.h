#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The panel's USB options (object USB). The panel installs no handlers: the values live in memory.
class TPropUSB : public TPropBase {
public:
    explicit TPropUSB(QObject* owner = nullptr);

private:
    TNoYes m_hostEnable{};
    TNoYes m_deviceEnable{};
};

} // namespace q4726
