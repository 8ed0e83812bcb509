#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The regional mode of the project or of a panel (Region_Setting, Panel_Region_Setting).
class TPropRegionSetting : public TPropBase {
public:
    explicit TPropRegionSetting(QObject* owner = nullptr);

private:
    TRegionalMode m_regionalMode{};
};

} // namespace q4726
