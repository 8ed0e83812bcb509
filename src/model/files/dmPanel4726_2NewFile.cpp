/*
 * Builds a complete new panel file in memory and returns its bytes. The panel type picks a loop
 * count and a version from a table; rows are then added to an empty store, one dataset after
 * another, from the panel row through users, times, inputs, outputs, ports and zones to the loops.
 * Panel name, id and passwords are parameters, and the remaining values are fixed defaults. The
 * store is local to the call, so nothing carries over from one file to the next.
 */
#include "model/files/dmPanel4726_2NewFile.h"

#include <initializer_list>
#include <iterator>
#include <utility>

#include "model/files/NewFileRows.h"
#include "model/files/PanelFileMapping.h"
#include "platform/RowStore.h"

namespace q4726 {

namespace {

struct NewFileType {
    // Has to parse as a decimal integer: toInt() gives 0 for other text, and the file would then
    // get no loop rows.
    const char* loops;
    const char* version;
};

// Loop count and revision version of a new file, by panel type in ordinal order.
constexpr NewFileType kNewFileTypes[] = {
    {"1", "01.01.00"}, {"2", "01.01.00"}, {"0", "01.01.00"}, // ptQZ_F1, ptQZ_F2, ptQZ_FR
    {"1", "01.01.00"}, {"2", "01.01.00"}, {"0", "01.01.00"}, // ..._FB
    {"1", "01.01.00"}, {"2", "01.01.00"}, {"0", "01.01.00"}, // ..._SC
    {"1", "01.00.00"}, {"1", "01.00.00"}, {"1", "01.00.00"}, // ..._SCFB
    {"1", "01.00.00"}, {"2", "01.00.00"}, {"0", "01.00.00"}, // ptQMH_AF1, ptQMH_AF2, ptQMH_AFR
    {"1", "01.00.00"}, {"2", "01.00.00"}, {"0", "01.00.00"}, // ..._FB
    {"1", "01.00.00"}, {"2", "01.00.00"}, {"0", "01.00.00"}, // ..._SC
    {"1", "01.00.00"}, {"1", "01.00.00"}, {"1", "01.00.00"}, // ..._SCFB
};

// Decodes one byte per character, so a literal passed here must be Latin-1; an accented letter
// encoded as UTF-8 would turn into two characters.
QString text(const char* s) {
    return QString::fromLatin1(s);
}

} // namespace

QByteArray NewPanelXml(const QString& panelName, const QString& panelId, TPanelType panelType,
                       const DefaultPasswords& passwords) {
    // The type serves as an array index, so its ordinal must be below 24, the length of the table.
    // A negative value converts to a huge size_t and fails the same test. The throw comes before
    // the store is created. A new panel type needs a table entry at its own ordinal.
    if (size_t(panelType) >= std::size(kNewFileTypes))
        throw Error(QStringLiteral("Tipo de painel desconhecido: %1.").arg(int(panelType)));
    const NewFileType& type = kNewFileTypes[size_t(panelType)];

    RowStore store(panelFileMapping());
    store.openEmpty(QStringLiteral("windows-1252"));
    const QString yes = QStringLiteral("Yes");
    const QString no = QStringLiteral("No");
    const QString enb = QStringLiteral("ENB");

    // A single row holds the panel-wide settings. PanelType drops the first two characters of the
    // type's text, so "ptQZ_F1" is stored as "QZ_F1". NumberLoops is the same table text that sets
    // the number of dsLoops rows at the end, which keeps the two in step.
    addNewFileRow(store.dataset(QStringLiteral("dsPanel")),
                  {
                      {"Version", text(type.version)},
                      {"Revision", text("1")},
                      {"Date", text("02/02/2009")},
                      {"Time", text("11:00")},
                      {"RegionalMode", text("EN54")},
                      {"FinnishFault", no},
                      {"Day", text("9:00")},
                      {"Night", text("19:00")},
                      {"PanelName", panelName},
                      {"PanelType", PanelTypeToText(panelType).mid(2)},
                      {"NumberLoops", text(type.loops)},
                      {"CurrentLanguage", text("5")},
                      {"UserInputLanguage", text("Spanish")},
                      {"FaultMask_Use", yes},
                      {"Earth", no},
                      {"Battery", yes},
                      {"Buzzer_Use", yes},
                      {"Fire", yes},
                      {"Buzzer_Fault", yes},
                      {"Notifications", yes},
                      {"DelayedSoundersBeep", no},
                      {"KeySwitchType", text("None")},
                      {"KeySwitchLevel", text("Operator")},
                      {"SndResound", yes},
                      {"CUPassword", passwords.controlUnit},
                      {"DeviceLED", yes},
                      {"SounderDelay", no},
                      {"FireBrigadeDelay", no},
                      {"DateFormat", text("DDMMYYYY")},
                      {"DaylightSavings", no},
                      {"Address2", text(kNewPanelAddress)},
                      {"Mask", text("255.255.255.0")},
                      {"Gateway", text("0.0.0.0")},
                      {"Port", text("2505")},
                      {"ExternalAccess", yes},
                      {"Hostname", text(kNewPanelHostName)},
                      {"Host", yes},
                      {"Device", yes},
                      {"NodeId", panelId},
                      {"NetworkMode", text("Standalone")},
                      {"AllowControl", yes},
                      {"NetworkClass", text("A")},
                      {"Alarm", yes},
                      {"EventFilter_Fault", yes},
                      {"Notification", yes},
                      {"Reset", yes},
                      {"SilencePanel", yes},
                      {"StartStopSnd", yes},
                      {"OvrDelaySnd", yes},
                      {"OvrDelayFB", yes},
                      {"ConfiguredNodes", QString(32, QLatin1Char('0'))},
                      {"RepeatedNodes", QString(32, QLatin1Char('0'))},
                      {"Resettable", no},
                      {"DeactivateOnBattery", no},
                      {"LoopController_Present", no},
                      {"RelayCard_Present", no},
                      {"OutputModule_Present", no},
                      {"NetworkManager_Present", no},
                      {"ZoneIndicator_Type", text("Zone_None")},
                      {"InitialZone", text("1")},
                      {"RegionalModule_Type", text("None")},
                      {"Initial", text("1")},
                  });

    // Three users with ids 1 to 3 share one name and differ in type and password; each password
    // comes from its own member of DefaultPasswords.
    Dataset& users = store.dataset(QStringLiteral("dsUsers"));
    addNewFileRow(users, {{"Id", text("1")},
                          {"Name", text("UserName")},
                          {"Type", text("Operator")},
                          {"Pwd", passwords.operatorUser}});
    addNewFileRow(users, {{"Id", text("2")},
                          {"Name", text("UserName")},
                          {"Type", text("Maintenance")},
                          {"Pwd", passwords.maintenance}});
    addNewFileRow(users, {{"Id", text("3")},
                          {"Name", text("UserName")},
                          {"Type", text("Installer")},
                          {"Pwd", passwords.installer}});

    Dataset& week = store.dataset(QStringLiteral("dsDayNight"));
    // Ids 1 to 7 match the week days of TPropDayNight. Both times start at "00:00" and not at
    // "24:00", which that class reads as disabled.
    for (int day = 1; day <= 7; ++day)
        addNewFileRow(week, {{"Id", QString::number(day)}, {"Day", text("00:00")}, {"Night", text("00:00")}});

    Dataset& inputs = store.dataset(QStringLiteral("dsInputs"));
    for (int i = 1; i <= 2; ++i)
        addNewFileRow(inputs, {{"Id", QString::number(i)},
                               {"Type", text("LOGN")},
                               {"FaultReturn", text("1")},
                               {"Control", enb}});

    Dataset& outputs = store.dataset(QStringLiteral("dsOutputs"));
    for (int i = 1; i <= 18; ++i) {
        // The id alone decides the type: 1 is FIR, 2 is FLT, 3 to 10 are SND and 11 to 18 are PRO.
        // The tests depend on their order, as i <= 10 is also true for 1 and 2.
        const char* kind = i == 1 ? "FIR" : i == 2 ? "FLT" : i <= 10 ? "SND" : "PRO";
        addNewFileRow(outputs, {{"Id", QString::number(i)},
                                {"Supervision", yes},
                                {"Type", text(kind)},
                                {"Control", enb},
                                {"ActGroup", text("0")}});
    }

    Dataset& ports = store.dataset(QStringLiteral("dsSerialPorts"));
    addNewFileRow(ports, {{"PortNum", text("0")}, {"Type", text("None")}});
    addNewFileRow(ports, {{"PortNum", text("1")}, {"Type", text("Modem")}});
    addNewFileRow(ports, {{"PortNum", text("2")}, {"Type", text("Printer")}});

    Dataset& zones = store.dataset(QStringLiteral("dsZone"));
    Dataset& groups = store.dataset(QStringLiteral("dsZoneActGroup"));
    // Each zone row is followed at once by its two group rows, ids 1 and 3, which makes 256 zone
    // rows and 512 group rows. The group rows name no zone, so the order of these calls is the
    // only tie to the zone given here; a separate loop for the groups would lose it.
    for (int zone = 1; zone <= 256; ++zone) {
        addNewFileRow(zones, {{"Id", QString::number(zone)},
                              {"Desc", QString()},
                              {"Type", text("NCON")},
                              {"Control", enb},
                              {"DayNight", yes}});
        addNewFileRow(groups, {{"Id", text("1")}, {"Delay", text("0")}});
        addNewFileRow(groups, {{"Id", text("3")}, {"Delay", text("0")}});
    }

    Dataset& loops = store.dataset(QStringLiteral("dsLoops"));
    // A count of "2" adds LoopNum 1 and 2; with "0" the loop body never runs and no row is added.
    const int loopCount = QString::fromLatin1(type.loops).toInt();
    for (int loop = 1; loop <= loopCount; ++loop)
        addNewFileRow(loops, {{"LoopNum", QString::number(loop)}, {"LoopClass", text("A")}});

    return store.toXml();
}

} // namespace q4726
