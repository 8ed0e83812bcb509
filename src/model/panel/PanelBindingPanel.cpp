/*
 * Builds the table that ties the panel's own settings to fields of the panel row, with a pair of
 * conversions where stored and shown text differ. The table is made on first use and then shared
 * by reference. It names no dataset, which is what places the group on the panel row.
 */
#include "model/panel/PanelBinding.h"
#include "model/panel/PanelBindingConversions.h"
#include "model/settings/GlobalTypes.h"

namespace q4726 {

namespace {

using Row = const Dataset&;

FieldBinding plain(const char* field) {
    // The braces fill the members in order, so the field name must stay the first member of
    // FieldBinding. Both conversions stay null.
    return FieldBinding{QString::fromLatin1(field)};
}

// The conversions are plain function pointers, so the lambdas passed here cannot capture anything.
// What they need has to arrive as the row, the stored text or the shown text.
FieldBinding converted(const char* field, FieldBinding::ReadConversion read,
                       FieldBinding::WriteConversion write) {
    FieldBinding b = plain(field);
    b.read = read;
    b.write = write;
    return b;
}

// The fields Fire, Buzzer_Fault, Notifications, Resettable and DeactivateOnBattery are bound a
// second time by the buzzer and auxiliary output groups, on the same row. A value written through
// one group therefore shows in the other, and a renamed field has to be changed in both tables.
// The order of the entries is free, because each one is placed by its setting name.
GroupBinding build() {
    return makeGroup(
        SettingNames::Panel,
        {
            {"Panel_ID", plain("NodeID")},
            {"Panel_Name", plain("PanelName")},
            {"Panel_Type", converted(
                               "PanelType", [](Row, const QString& s) { return panelTypeFromStored(s); },
                               [](Row, const QString&, const QString& v) { return panelTypeToStored(v); })},
            {"Revision", plain("Revision")},
            {"Revision_Date", plain("Date")},
            {"Revision_Time", plain("Time")},
            {"Firmware_Version", plain("Version")},
            {"Language",
             converted(
                 "CurrentLanguage", [](Row, const QString& s) { return currentLanguageFromStored(s); },
                 [](Row, const QString&, const QString& v) { return currentLanguageToStored(v); })},
            // PanelRepeated is no field of the panel file: these two fail as any unknown field does.
            {"Panel_Repeater",
             converted(
                 "PanelRepeated", [](Row, const QString& s) { return panelRepeaterFromStored(s); },
                 [](Row, const QString& s, const QString& v) { return panelRepeaterToStored(v, s); })},
            {"___Panel_Repeater_Number", plain("PanelRepeated")},
            {"Number_of_Loops",
             converted(
                 "NumberLoops", [](Row, const QString& s) { return numLoopFromStored(s); },
                 [](Row, const QString&, const QString& v) { return numLoopToStored(v); })},
            {"Date_Format", plain("DateFormat")},
            {"Daylight_Savings", plain("DaylightSavings")},
            {"Resound_Sounder", plain("SndResound")},
            {"Key_Switch", plain("KeySwitchType")},
            {"___Key_Switch_Configuration", plain("KeySwitchLevel")},
            {"Loomvex", plain("NetworkMode")},
            {"___Allow_Control", plain("AllowControl")},
            {"______Reset", plain("Reset")},
            {"______Panel_Silence", plain("SilencePanel")},
            {"______Stop_Sounders_Resound", plain("StartStopSnd")},
            {"______Override_Sounders_Delay", plain("OvrDelaySnd")},
            {"______Override_Fire_Brigade_Delay", plain("OvrDelayFB")},
            {"Fault_Mask", plain("FaultMask_Use")},
            {"___Earth_Fault", plain("Earth")},
            {"___Battery_FAULT", plain("Battery")},
            {"Password", plain("CUPassword")},
            {"___Resettable", plain("Resettable")},
            {"___Deactivate_On_Battery", plain("DeactivateOnBattery")},
            {"___Fire", plain("Fire")},
            {"___Fault", plain("Buzzer_Fault")},
            {"___Conditions", plain("Notifications")},
            {"Device_LED", converted(
                               "DeviceLED", [](Row, const QString& s) { return invertedYesNo(s); },
                               [](Row, const QString&, const QString& v) { return invertedYesNo(v); })},
            {"Network_Class", plain("NetworkClass")},
            {"Sounder_Delay", plain("SounderDelay")},
            {"Fire_Brigade_Delay", plain("FireBrigadeDelay")},
            {"Initial_Zone", plain("Initial")},
        });
}

} // namespace

const GroupBinding& panelSettingsBinding() {
    // A local static is built once, and C++ makes other threads wait for a first call in progress.
    // If building throws, nothing is kept and the next call tries again.
    static const GroupBinding binding = build();
    return binding;
}

} // namespace q4726
