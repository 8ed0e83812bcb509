#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The zone indicator expansion (object Zone_Indicator).
class TPropZoneIndicator : public TPropBase {
public:
    explicit TPropZoneIndicator(QObject* owner = nullptr);

private:
    TZoneIndicator m_zoneIndicator{};
};

} // namespace q4726
