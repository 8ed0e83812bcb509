/*
 * Offers a day and a night start time, each with an enable control that is worked out from the
 * time's text. Reading a control compares its time with the disabled mark, and writing one
 * replaces the time where needed. Both paths also set the visibility of the time's row. The day
 * and night accessors share two helpers that take the name of the time.
 */
#include "model/groups/PropDayNight.h"

#include "model/settings/SettingAccessors.h"

namespace q4726 {

namespace {

const QString kDayTime = QStringLiteral("Day_Time");
const QString kNightTime = QStringLiteral("Night_Time");
// Compared as exact text, so another spelling of the same hour does not count as disabled.
const QString kDisabledTime = QStringLiteral("24:00");

} // namespace

TPropDayNight::TPropDayNight(QObject* owner) : TPropBase(owner) {
    const QString dayControl = QStringLiteral("Day_Time_Control");
    const QString nightControl = QStringLiteral("Night_Time_Control");
    // No field backs a control: its accessors work on the time itself, so the two cannot disagree.
    AddSetting(enumSetting<TEnableDisable>(
        dayControl, [this] { return dayTimeControl(); },
        [this](TEnableDisable v) { return setDayTimeControl(v); }));
    AddText(kDayTime, &m_dayTime);
    AddSetting(enumSetting<TEnableDisable>(
        nightControl, [this] { return nightTimeControl(); },
        [this](TEnableDisable v) { return setNightTimeControl(v); }));
    AddText(kNightTime, &m_nightTime);
    HelpFolder = QStringLiteral("Day_Night_Settings\\");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        for (const QString& control : {dayControl, nightControl}) {
            SetEnumCaption(control, QStringLiteral("DIS"), QStringLiteral("Desactiv."));
            SetEnumCaption(control, QStringLiteral("ENB"), QStringLiteral("Activar"));
        }
        SetEditorKind(kDayTime, ekTimeOfDay);
        SetEditorKind(kNightTime, ekTimeOfDay);
    }
}

QString TPropDayNight::dayTime() {
    return GetPropText(kDayTime);
}

bool TPropDayNight::setDayTime(const QString& value) {
    return SetPropText(kDayTime, value);
}

QString TPropDayNight::nightTime() {
    return GetPropText(kNightTime);
}

bool TPropDayNight::setNightTime(const QString& value) {
    return SetPropText(kNightTime, value);
}

TEnableDisable TPropDayNight::dayTimeControl() {
    return controlOf(kDayTime);
}

bool TPropDayNight::setDayTimeControl(TEnableDisable value) {
    return setControlOf(kDayTime, value);
}

TEnableDisable TPropDayNight::nightTimeControl() {
    return controlOf(kNightTime);
}

bool TPropDayNight::setNightTimeControl(TEnableDisable value) {
    return setControlOf(kNightTime, value);
}

TEnableDisable TPropDayNight::controlOf(const QString& timeName) {
    const bool disabled = GetPropText(timeName) == kDisabledTime;
    // Refreshed on reading too, since the time can change without its control being written, for
    // example through setDayTime().
    ShowProperty(timeName, !disabled);
    return disabled ? TEnableDisable::DIS : TEnableDisable::ENB;
}

// Disabling "09:00" stores "24:00" and hides the row; enabling it again stores "00:00" and shows
// the row. Enabling a time that is already enabled stores nothing and returns true.
bool TPropDayNight::setControlOf(const QString& timeName, TEnableDisable value) {
    bool result = true;
    if (value == TEnableDisable::DIS) {
        result = SetPropText(timeName, kDisabledTime);
    } else if (GetPropText(timeName) == kDisabledTime) {
        // A re-enabled time starts at midnight: the time it had before was not kept.
        result = SetPropText(timeName, QStringLiteral("00:00"));
    }
    ShowProperty(timeName, value != TEnableDisable::DIS);
    return result;
}

} // namespace q4726
