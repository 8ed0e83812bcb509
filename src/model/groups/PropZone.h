#pragma once

#include "model/groups/PropSharedRow.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The zone the panel located last: one object per panel, rebound to each requested zone.
class TPropZone : public TPropSharedRow {
public:
    explicit TPropZone(QObject* owner = nullptr);

    // The zone index whose row the handlers read and write.
    int ZoneNumber = 0;

protected:
    void ResetToDefault(const QString& propName) override;

private:
    qint32 m_zoneId = 0;
    TZoneType m_zoneType{};
    TEnableDisable m_zoneStatus{};
    QString m_description;
};

} // namespace q4726
