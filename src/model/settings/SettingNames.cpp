/*
 * Keeps the fixed lists of setting names and turns a name into its position within one list. A
 * caller picks the list with a SettingNames value, whose ordinal indexes the array built on first
 * use, and settingNameIndex searches that list from the front. Positions carry the meaning, so
 * inserting, removing or reordering a name shifts the result for the names behind it.
 */
#include "model/settings/SettingNames.h"

#include <array>

namespace q4726 {

namespace {

// Decodes as Latin-1, so the literals passed in must stay within that character set; the names
// below are plain ASCII.
QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    out.reserve(qsizetype(list.size()));
    for (const char* n : list)
        out.append(QString::fromLatin1(n));
    return out;
}

// The lists stand in the order of the SettingNames enumerators, and nothing checks that the two
// match. A list too many fails to compile, but one too few leaves an empty last list, in which no
// name is found.
const std::array<QStringList, kSettingNameTableCount>& tables() {
    // Built once, on the first call, and kept until the program ends, so the references handed out
    // stay valid.
    static const std::array<QStringList, kSettingNameTableCount> t{
        names({"ID", "User_Name", "User_Type", "Password"}),
        names({"ItemName", "Version", "Start_Date", "Contact_Name", "Company", "Address_Line_1",
               "Address_Line_2", "City", "State", "Postal_Code", "Country", "Phone", "Fax", "E_Mail_Address",
               "Comment", "Changes", "PanelCounter"}),
        names({"Localization", "Channel", "Protocol", "Language_1", "Language_2"}),
        names({"Regional_Mode", "Finnish_Fault"}),
        names({"Contact_Name", "Company", "Address", "Address_Line_2", "City", "State", "Country",
               "Postal_Code", "Phone", "Fax", "E_Mail_Address", "Comment"}),
        names({"Panel_ID",
               "Panel_Name",
               "Panel_Type",
               "Revision",
               "Revision_Date",
               "Revision_Time",
               "Firmware_Version",
               "Language",
               "Panel_Repeater",
               "___Panel_Repeater_Number",
               "Number_of_Loops",
               "Date_Format",
               "Daylight_Savings",
               "Resound_Sounder",
               "Key_Switch",
               "___Key_Switch_Configuration",
               "Loomvex",
               "___Allow_Control",
               "______Reset",
               "______Panel_Silence",
               "______Stop_Sounders_Resound",
               "______Override_Sounders_Delay",
               "______Override_Fire_Brigade_Delay",
               "Fault_Mask",
               "___Earth_Fault",
               "___Battery_FAULT",
               "Password",
               "___Resettable",
               "___Deactivate_On_Battery",
               "___Fire",
               "___Fault",
               "___Conditions",
               "Device_LED",
               "Network_Class",
               "Sounder_Delay",
               "Fire_Brigade_Delay",
               "Initial_Zone"}),
        names({"Line_1", "Line_2", "Alarm_Line_1", "Alarm_Line_2"}),
        names({"Loop_Controller", "Relay_Card", "Output_Modules", "Network_Manager"}),
        names({"Zone_Indicator", "Initial_Zone"}),
        names({"Group_ID", "Delay"}),
        names({"Regional"}),
        names({"Port_Type"}),
        names({"Mainboard_revision", "UI_Revision"}),
        names({"Day_Time", "Night_Time"}),
        names({"Description", "Input_Type", "Fault_Return_Timeout", "Control"}),
        names({"Supervision", "Output_Type", "Control", "Activation_Group"}),
        names({"Resettable", "Deactivate_On_Battery"}),
        names({"Buzzer", "Fire", "Fault", "Notifications", "Delayed_Sounders_Beep"}),
        names({"IP1", "IP2", "IP3", "IP4", "TCP_IP_Port", "External_Access", "Host_Name", "Gateway1",
               "Gateway2", "Gateway3", "Gateway4", "SubNetMask1", "SubNetMask2", "SubNetMask3",
               "SubNetMask4"}),
        names({"Zone_ID", "Description", "Zone_Type", "Zone_Status", "Day_Night"}),
    };
    return t;
}

} // namespace

const QStringList& settingNames(SettingNames table) {
    // The at() call throws std::out_of_range for a value cast from beyond the last enumerator.
    return tables().at(size_t(table));
}

// The same name can have different positions in different tables: Initial_Zone is 1 in
// ZoneIndicator but 36 in Panel. Leading underscores belong to the name, so in Panel ______Reset
// gives 18 while Reset gives -1.
int settingNameIndex(SettingNames table, const QString& name) {
    return int(settingNames(table).indexOf(name));
}

} // namespace q4726
