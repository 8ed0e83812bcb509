#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/settings/SettingNames.h"

namespace q4726 {

class Dataset;

// The setting groups of a panel, each with its own pair of read and write handlers.
enum class PanelGroup : uint8_t {
    Panel,
    Contact,
    Banner,
    Buzzer,
    Expansion,
    ZoneIndicator,
    RegionalModule,
    AuxiliaryOutput,
    RegionSetting,
    TcpIp,
    ModuleRevision,
    DayNight,
    Holiday,
    SerialPort,
    Input,
    Output,
    Zone,
};

// How one setting of a group is kept: its field of the group's row and the conversions on the way.
struct FieldBinding {
    // stored -> shown; row is the dataset on the setting's row.
    using ReadConversion = QString (*)(const Dataset& row, const QString& stored);
    // shown -> stored; stored is the field's value before the write.
    using WriteConversion = QString (*)(const Dataset& row, const QString& stored, const QString& shown);
    // What a setting without a field does: read empty and refuse the write, or read empty and report the
    // write as done without storing anything.
    enum class Unbound : uint8_t { Refused, Accepted };

    QString field; // empty: no field
    ReadConversion read = nullptr;
    WriteConversion write = nullptr;
    Unbound unbound = Unbound::Refused;
    // Without a field: a read leaves the text as it was instead of clearing it.
    bool keepsText = false;
    // Non-empty: a read that fails gives this text, and a write that fails is reported but answers True.
    QString failedReadText;
};

struct GroupBinding {
    SettingNames names;
    // By position in the name table; names without an entry have no field.
    std::vector<FieldBinding> fields;
    // Empty: the panel row. Otherwise the row whose key field holds the object's element number.
    QString dataset;
    QString keyField;
    // A read of an absent row clears the text (false: leaves it as it was).
    bool absentReadClears = true;
    // What a write to an absent row answers; nothing is stored.
    bool absentWrite = false;

    // The setting's entry, or null when the name table does not hold the name (compared exactly).
    const FieldBinding* find(const QString& propName) const;
};

// A group over the name table, with entries given by setting name. Throws std::logic_error for a name the
// table does not hold, so that a misspelt table fails at once.
GroupBinding makeGroup(SettingNames names,
                       std::initializer_list<std::pair<const char*, FieldBinding>> entries,
                       QString dataset = QString(), QString keyField = QString());

const GroupBinding& groupBinding(PanelGroup group);

// The groups, one file each.
const GroupBinding& panelSettingsBinding();
GroupBinding panelRowBinding(PanelGroup group);
GroupBinding rowGroupBinding(PanelGroup group);

} // namespace q4726
