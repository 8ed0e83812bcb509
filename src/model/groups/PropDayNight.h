#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The day and night start times of one week day or of the holidays. The two control settings are not
// stored: "24:00" as a time means that part of the day is disabled.
class TPropDayNight : public TPropBase {
public:
    explicit TPropDayNight(QObject* owner = nullptr);

    // 1 to 7 Monday to Sunday, 8 a panel's holidays, 0 the project-wide holidays.
    int ElementNumber = 0;

    QString dayTime();
    bool setDayTime(const QString& value);
    QString nightTime();
    bool setNightTime(const QString& value);
    // Reading a control also shows or hides its time row.
    TEnableDisable dayTimeControl();
    bool setDayTimeControl(TEnableDisable value);
    TEnableDisable nightTimeControl();
    bool setNightTimeControl(TEnableDisable value);

private:
    TEnableDisable controlOf(const QString& timeName);
    bool setControlOf(const QString& timeName, TEnableDisable value);

    QString m_dayTime = QStringLiteral("09:00");
    QString m_nightTime = QStringLiteral("17:00");
};

} // namespace q4726
