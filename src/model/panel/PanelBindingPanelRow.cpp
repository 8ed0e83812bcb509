/*
 * Builds the tables of the groups that share the panel row but are shown as objects of their own,
 * such as contact, banner and network address. The group value selects a table, which is built
 * anew and returned by value on each call. Small helpers make the entries: a plain field, no
 * field, a text with escaped quotes, or one octet of an address. No table here names a dataset or
 * a key field, so a lookup by element number plays no part.
 */
#include <stdexcept>

#include "model/panel/PanelBinding.h"
#include "model/panel/PanelBindingConversions.h"
#include "model/settings/PropertyType.h"
#include "model/settings/XmlQuotes.h"

namespace q4726 {

namespace {

using Row = const Dataset&;

FieldBinding plain(const char* field) {
    return FieldBinding{QString::fromLatin1(field)};
}

// The empty field name is what marks the setting as having no place in the row. The first argument
// decides whether a write is refused or reported as done, the second whether a read clears the
// text or leaves it.
FieldBinding noField(FieldBinding::Unbound unbound, bool keepsText = false) {
    FieldBinding b;
    b.unbound = unbound;
    b.keepsText = keepsText;
    return b;
}

// The two conversions undo each other: the object deals in plain quotes while the row holds the
// escaped form. Changing only one side would alter a text each time it is read and written back.
FieldBinding escaped(const char* field) {
    FieldBinding b = plain(field);
    b.read = [](Row, const QString& s) { return XmlUnescapeQuotes(s); };
    b.write = [](Row, const QString&, const QString& v) { return XmlEscapeQuotes(v); };
    return b;
}

// The octet number is a template parameter because a lambda that captured it could not become a
// plain function pointer. Each number gets its own pair of functions.
template <int N>
FieldBinding octet(const char* field) {
    FieldBinding b = plain(field);
    b.read = [](Row, const QString& s) { return addressOctet(s, N); };
    b.write = [](Row, const QString& s, const QString& v) { return withAddressOctet(s, N, v); };
    return b;
}

// Two settings have no field and differ on writing: the second address line is refused, so the
// caller learns that it was not kept, while a comment is reported as written. Both read as empty.
GroupBinding contact() {
    return makeGroup(SettingNames::Contact, {
                                                {"Contact_Name", plain("Name")},
                                                {"Company", plain("Company")},
                                                {"Address", plain("Address1")},
                                                {"Address_Line_2", noField(FieldBinding::Unbound::Refused)},
                                                {"City", plain("City")},
                                                {"State", plain("State")},
                                                {"Country", plain("Country")},
                                                {"Postal_Code", plain("PostalCode")},
                                                {"Phone", plain("Phone")},
                                                {"Fax", plain("Fax")},
                                                {"E_Mail_Address", plain("Email")},
                                                {"Comment", noField(FieldBinding::Unbound::Accepted)},
                                            });
}

GroupBinding banner() {
    // The banner object passes its texts unescaped; the quotes are escaped here, as the base would.
    return makeGroup(SettingNames::Banner, {
                                               {"Line_1", escaped("Quiscent1")},
                                               {"Line_2", escaped("Quiscent2")},
                                               {"Alarm_Line_1", escaped("Alarm1")},
                                               {"Alarm_Line_2", escaped("Alarm2")},
                                           });
}

GroupBinding zoneIndicator() {
    FieldBinding initialZone = plain("InitialZone");
    // Changes how failures are handled in both directions: a failed read shows "1", and a failed
    // write is reported but still answers True.
    initialZone.failedReadText = QStringLiteral("1");
    return makeGroup(SettingNames::ZoneIndicator, {
                                                      {"Zone_Indicator", plain("ZoneIndicator_Type")},
                                                      {"Initial_Zone", initialZone},
                                                  });
}

GroupBinding regionalModule() {
    // Copied into the entry with both conversions set, because the stored and shown texts of this
    // field differ.
    FieldBinding regional = plain("RegionalModule_Type");
    regional.read = [](Row, const QString& s) { return regionalModuleFromStored(s); };
    regional.write = [](Row, const QString&, const QString& v) { return regionalModuleToStored(v); };
    return makeGroup(SettingNames::RegionalModule, {{"Regional", regional}});
}

// Each address field is spread over four settings, one per octet, while the port, access and host
// name have a field each. Address1, on the same row, belongs to the contact group, so it must not
// be confused with Address2.
GroupBinding tcpIp() {
    return makeGroup(SettingNames::TcpIp, {
                                              {"IP1", octet<1>("Address2")},
                                              {"IP2", octet<2>("Address2")},
                                              {"IP3", octet<3>("Address2")},
                                              {"IP4", octet<4>("Address2")},
                                              {"TCP_IP_Port", plain("Port")},
                                              {"External_Access", plain("ExternalAccess")},
                                              {"Host_Name", plain("Hostname")},
                                              {"Gateway1", octet<1>("Gateway")},
                                              {"Gateway2", octet<2>("Gateway")},
                                              {"Gateway3", octet<3>("Gateway")},
                                              {"Gateway4", octet<4>("Gateway")},
                                              {"SubNetMask1", octet<1>("Mask")},
                                              {"SubNetMask2", octet<2>("Mask")},
                                              {"SubNetMask3", octet<3>("Mask")},
                                              {"SubNetMask4", octet<4>("Mask")},
                                          });
}

} // namespace

// The caller owns the returned table. A setting name that the group's name table lacks makes the
// call throw std::logic_error as well.
GroupBinding panelRowBinding(PanelGroup group) {
    switch (group) {
    case PanelGroup::Contact:
        return contact();
    case PanelGroup::Banner:
        return banner();
    // Setting and field names do not match one to one here: Fault is kept in Buzzer_Fault, while
    // Fire has no prefix.
    case PanelGroup::Buzzer:
        return makeGroup(SettingNames::Buzzer, {
                                                   {"Buzzer", plain("Buzzer_Use")},
                                                   {"Fire", plain("Fire")},
                                                   {"Fault", plain("Buzzer_Fault")},
                                                   {"Notifications", plain("Notifications")},
                                                   {"Delayed_Sounders_Beep", plain("DelayedSoundersBeep")},
                                               });
    case PanelGroup::Expansion:
        return makeGroup(SettingNames::Expansion, {
                                                      {"Loop_Controller", plain("LoopController_Present")},
                                                      {"Relay_Card", plain("RelayCard_Present")},
                                                      {"Output_Modules", plain("OutputModule_Present")},
                                                      {"Network_Manager", plain("NetworkManager_Present")},
                                                  });
    case PanelGroup::ZoneIndicator:
        return zoneIndicator();
    case PanelGroup::RegionalModule:
        return regionalModule();
    case PanelGroup::AuxiliaryOutput:
        return makeGroup(SettingNames::AuxiliaryOutput,
                         {
                             {"Resettable", plain("Resettable")},
                             {"Deactivate_On_Battery", plain("DeactivateOnBattery")},
                         });
    case PanelGroup::RegionSetting:
        return makeGroup(SettingNames::Region, {
                                                   {"Regional_Mode", plain("RegionalMode")},
                                                   {"Finnish_Fault", plain("FinnishFault")},
                                               });
    case PanelGroup::TcpIp:
        return tcpIp();
    // Reads must leave the text alone: with nothing stored, clearing it would lose the revision
    // that the object holds.
    case PanelGroup::ModuleRevision:
        // The panel file keeps no board revisions: they are taken and dropped.
        return makeGroup(SettingNames::ModuleRevision,
                         {
                             {"Mainboard_revision", noField(FieldBinding::Unbound::Accepted, true)},
                             {"UI_Revision", noField(FieldBinding::Unbound::Accepted, true)},
                         });
    // Shares its name table with the DayNight group, so the same two setting names lead to the
    // panel row here and to a row of dsDayNight there.
    case PanelGroup::Holiday:
        // The panel's holiday times: the file keeps them beside the holiday dates, not among the week days.
        return makeGroup(SettingNames::DayNight, {
                                                     {"Day_Time", plain("Day")},
                                                     {"Night_Time", plain("Night")},
                                                 });
    // Reached for Panel, which has a function of its own, and for the groups kept in separate
    // rows: DayNight, SerialPort, Input, Output and Zone. Because of this label, a group added to
    // the enumeration without a case fails at run time, not with a compiler warning.
    default:
        throw std::logic_error("not a group of the panel row");
    }
}

} // namespace q4726
