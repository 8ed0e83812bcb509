/*
 * Builds the tables of the groups that have one row per object, such as inputs, outputs and zones.
 * Each table names its dataset and the key field matched against the object's element number, and
 * then gets its rules for an absent row. A group kept on the panel row ends in std::logic_error.
 */
#include <stdexcept>

#include "model/panel/PanelBinding.h"
#include "model/panel/PanelBindingConversions.h"
#include "platform/RowStore.h"

namespace q4726 {

namespace {

using Row = const Dataset&;

FieldBinding plain(const char* field) {
    return FieldBinding{QString::fromLatin1(field)};
}

// What the number means depends on the output's type, so both conversions read Type from the row
// they are given, which must already stand on the output.
FieldBinding activationGroup() {
    FieldBinding b = plain("ActGroup");
    // Type is read afresh each time, so the shown number changes with it and without a write: a
    // stored "4" reads "5" for a programmable output and "4" for another.
    b.read = [](Row row, const QString& s) {
        return outputGroupFromStored(row.field(QStringLiteral("Type")), s);
    };
    b.write = [](Row row, const QString&, const QString& v) {
        return outputGroupToStored(row.field(QStringLiteral("Type")), v);
    };
    return b;
}

// The two flags are easy to swap, as both are bool: first whether reading an absent row clears the
// text, then what writing to it answers.
GroupBinding withRows(GroupBinding group, bool absentReadClears, bool absentWrite) {
    group.absentReadClears = absentReadClears;
    group.absentWrite = absentWrite;
    return group;
}

} // namespace

GroupBinding rowGroupBinding(PanelGroup group) {
    switch (group) {
    case PanelGroup::DayNight:
        return withRows(makeGroup(SettingNames::DayNight,
                                  {
                                      {"Day_Time", plain("Day")},
                                      {"Night_Time", plain("Night")},
                                  },
                                  QStringLiteral("dsDayNight"), QStringLiteral("Id")),
                        true, false);
    case PanelGroup::SerialPort:
        // The one group here where a write to an absent row answers true, although nothing is
        // stored.
        return withRows(makeGroup(SettingNames::SerialPort, {{"Port_Type", plain("Type")}},
                                  QStringLiteral("dsSerialPorts"), QStringLiteral("PortNum")),
                        true, true);
    case PanelGroup::Input: {
        // The description has no field: a write counts as done and a read leaves the text as it
        // was, so it lives only in the object.
        FieldBinding description;
        description.unbound = FieldBinding::Unbound::Accepted;
        description.keepsText = true;
        return withRows(makeGroup(SettingNames::Input,
                                  {
                                      {"Description", description},
                                      {"Input_Type", plain("Type")},
                                      {"Fault_Return_Timeout", plain("FaultReturn")},
                                      {"Control", plain("Control")},
                                  },
                                  QStringLiteral("dsInputs"), QStringLiteral("Id")),
                        false, false);
    }
    case PanelGroup::Output:
        // A read of an absent row leaves the text unchanged, and a write to it answers false.
        return withRows(makeGroup(SettingNames::Output,
                                  {
                                      {"Supervision", plain("Supervision")},
                                      {"Output_Type", plain("Type")},
                                      {"Control", plain("Control")},
                                      {"Activation_Group", activationGroup()},
                                  },
                                  QStringLiteral("dsOutputs"), QStringLiteral("Id")),
                        false, false);
    case PanelGroup::Zone:
        // Zone_ID is bound to the key field itself, so writing it changes the number under which
        // the row is found afterwards.
        return withRows(makeGroup(SettingNames::Zone,
                                  {
                                      {"Zone_ID", plain("Id")},
                                      {"Description", plain("Desc")},
                                      {"Zone_Type", plain("Type")},
                                      {"Zone_Status", plain("Control")},
                                      {"Day_Night", plain("DayNight")},
                                  },
                                  QStringLiteral("dsZone"), QStringLiteral("Id")),
                        false, false);
    default:
        throw std::logic_error("not a group with rows");
    }
}

} // namespace q4726
