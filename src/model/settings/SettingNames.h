#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace q4726 {

// The fixed setting-name tables in which an owner's read and write handlers look a setting name up; the
// position found chooses the stored field.
enum class SettingNames : uint8_t {
    Users,
    Project,
    ProjectSetting,
    Region,
    Contact,
    Panel,
    Banner,
    Expansion,
    ZoneIndicator,
    ActivationGroup,
    RegionalModule,
    SerialPort,
    ModuleRevision,
    DayNight,
    Input,
    Output,
    AuxiliaryOutput,
    Buzzer,
    TcpIp,
    Zone,
};
constexpr int kSettingNameTableCount = 20;

const QStringList& settingNames(SettingNames table);

// The position of name in the table, compared exactly (letter case matters, unlike metadata lookups); -1 when
// the table does not hold it.
int settingNameIndex(SettingNames table, const QString& name);

} // namespace q4726
