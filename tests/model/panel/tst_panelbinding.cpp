/*
 * Checks that settings shown and edited through a panel's property objects reach the right fields
 * of the panel file and come back converted for display. The larger tests are tables: a _data
 * function lists rows, and the function of the same name runs once per row, after init() has
 * loaded the fixture. Edits go through SetPropText; the file is then read from disk into a flat
 * map and compared with its state before the edit. Other tests call OnRead and OnWrite directly to
 * fix their answers for unknown names, absent rows and a closed or failing store. The last ones
 * exercise the conversion functions alone, on plain texts.
 */
#include <QtTest>
#include <map>

#include "PanelFixture.h"
#include "model/groups/PropBanner.h"
#include "model/groups/PropBuzzer.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "model/panel/PanelBindingConversions.h"

using namespace q4726;

namespace {

using Flat = std::map<QString, QString>;

// Every field of every row of the dataset and of the datasets nested in it, by dataset, row path and field.
void flatten(RowStore& store, Dataset& rows, const QString& path, Flat& out) {
    // Rows are numbered by position, not by their Id, so the NodeId of the first panel row gets
    // the key "dsPanel[0].NodeId". A row inserted or removed in the middle would shift the keys of
    // all rows after it and show up as many differences.
    int index = 0;
    // The walk moves the dataset's own cursor, so the caller must not depend on the current row
    // afterwards.
    for (rows.first(); !rows.eof(); rows.next(), ++index) {
        const QString row = path + rows.name() + QStringLiteral("[%1]").arg(index);
        for (const QString& field : rows.fieldNames())
            out[row + QLatin1Char('.') + field] = rows.field(field);
        // The store lists its datasets flat, so the nesting is recovered by comparing each one's
        // master with the dataset being walked. The recursion has to happen here, while the master
        // stands on this row, and the row's path becomes the prefix of the nested keys.
        for (const auto& nested : store.datasets()) {
            if (nested->master() == &rows)
                flatten(store, *nested, row + QLatin1Char('/'), out);
        }
    }
}

// Opens a store of its own instead of using the fixture's. The result therefore shows what is on
// disk, not edits still pending in memory, and the walk leaves the cursors of the store under test
// where they were.
Flat flattenFile(const QString& path) {
    RowStore store(panelFileMapping());
    store.open(path);
    Flat out;
    flatten(store, store.dataset(QStringLiteral("dsPanel")), QString(), out);
    return out;
}

// Returns the keys whose value changed, that were added, or that were lost between two flattened
// files. An edit of one field gives one key, and identical files give an empty list. The keys are
// full paths, so a failing test can print them as its message.
QStringList differences(const Flat& before, const Flat& after) {
    QStringList keys;
    // This pass finds changed and added keys. A key that vanished cannot turn up here, which is
    // why the second pass over the earlier map is needed.
    for (const auto& [key, value] : after) {
        const auto it = before.find(key);
        if (it == before.end() || it->second != value)
            keys << key;
    }
    // Only missing keys are collected here; changed values were already reported above and would
    // otherwise be counted twice.
    for (const auto& [key, value] : before) {
        if (!after.count(key))
            keys << key;
    }
    return keys;
}

} // namespace

// One instance serves the whole run, so the fixture is a member that tests change freely and
// init() loads again. The private slots are what QtTest runs; target() stays outside them so that
// it is not taken for a test.
class TestPanelBinding : public QObject {
    Q_OBJECT

    PanelFixture f;

    // A named object, or the shared zone ("zone:N") or activation group ("group:Z:G") of the fixture.
    TPropBase* target(const QString& name) {
        // "group:3:7" splits into "group", "3" and "7", giving zone 3 and group 7. A plain name
        // such as "PANEL" yields a single part and falls through to the named objects. The numbers
        // after "zone" and "group" are required, since the parts are read without a length check.
        const QStringList parts = name.split(QLatin1Char(':'));
        if (parts.at(0) == QLatin1String("zone"))
            return f.panel->GetZone(parts.at(1).toInt());
        if (parts.at(0) == QLatin1String("group"))
            return f.panel->GetZoneActGroup(parts.at(1).toInt(), parts.at(2).toInt());
        return f.object(name);
    }

private slots:
    // QtTest calls this before each test function and before each row of a table, so an edit made
    // by one row is not the starting point of the next. If loading fails, the test itself is not
    // run.
    void init() { QVERIFY(f.load()); }

    // A loaded file: every group reads the fields its settings are kept in, converted for showing.
    void readsEveryGroup_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("shown");
        // The expected texts are the shown forms, which often differ from the stored ones. Out1
        // shows group 5 for a stored 4 because its type is PRO, while Out2 shows its stored 5
        // unchanged. "DIS" for a day or night time control stands for a stored time of "24:00".
        // Old_Password and Mainboard_Revision show an empty text because no field answers to those
        // names.
        const QList<QStringList> rows = {
            {"PANEL", "Panel_ID", "7"},
            {"PANEL", "Panel_Name", "Edifício Norte"},
            {"PANEL", "Panel_Type", "ptQMH_AF2_FB"},
            {"PANEL", "Revision", "4"},
            {"PANEL", "Revision_Date", "03/04/2012"},
            {"PANEL", "Revision_Time", "10:15"},
            {"PANEL", "Language", "Lang_16"},
            {"PANEL", "Number_Of_Loops", "nl2"},
            {"PANEL", "Resound_Sounder", "No"},
            {"PANEL", "Key_Switch", "Key_Switch"},
            {"PANEL", "___Key_Switch_Configuration", "Maintenance"},
            {"PANEL", "Loomvex", "Networked"},
            {"PANEL", "___Allow_Control", "No"},
            {"PANEL", "___Earth_Fault", "No"},
            {"PANEL", "___Battery_Fault", "Yes"},
            {"PANEL", "Password", "0746"},
            {"PANEL", "___Resettable", "Yes"},
            {"PANEL", "___Deactivate_On_Battery", "No"},
            {"PANEL", "___Fire", "No"},
            {"PANEL", "___Fault", "Yes"},
            {"PANEL", "___Conditions", "No"},
            {"PANEL", "Device_LED", "Yes"},
            {"PANEL", "Network_Class", "B"},
            {"PANEL", "Initial_Zone", "65"},
            {"PANEL", "Old_Password", ""},
            {"Panel_Contact", "Contact_Name", "Ana Silva"},
            {"Panel_Contact", "Company", "Fogo Lda"},
            {"Panel_Contact", "Address", "Rua Direita 1"},
            {"Panel_Contact", "City", "Lisboa"},
            {"Panel_Contact", "State", "Lx"},
            {"Panel_Contact", "Postal_Code", "1100-001"},
            {"Panel_Contact", "Country", "Portugal"},
            {"Panel_Contact", "Phone", "210000000"},
            {"Panel_Contact", "Fax", "210000001"},
            {"Panel_Contact", "E_Mail_Address", "ana@example.pt"},
            {"Banner", "Line_1", "Bem-vindo"},
            {"Banner", "Line_2", "O'Neil \"Lda\""},
            {"Banner", "Alarm_Line_1", "ALARME"},
            {"Banner", "Alarm_Line_2", "Sair já"},
            {"Buzzer", "Buzzer", "Yes"},
            {"Buzzer", "Fire", "No"},
            {"Buzzer", "Fault", "Yes"},
            {"Buzzer", "Notifications", "No"},
            {"Expansion_Modules", "Loop_Controller", "No"},
            {"Expansion_Modules", "Output_Modules", "Yes"},
            {"Expansion_Modules", "Network_Manager", "No"},
            {"Zone_Indicator", "Zone_Indicator", "ZONE_40"},
            {"Regional_Module", "Regional", "rmCMSI"},
            {"Auxiliary_Output", "Resettable", "Yes"},
            {"Auxiliary_Output", "Deactivate_On_Battery", "No"},
            {"Panel_Region_Setting", "Regional_Mode", "NBN"},
            {"TCP_IP", "IP1", "192"},
            {"TCP_IP", "IP2", "168"},
            {"TCP_IP", "IP3", "1"},
            {"TCP_IP", "IP4", "10"},
            {"TCP_IP", "SubnetMask3", "254"},
            {"TCP_IP", "SubnetMask4", "0"},
            {"TCP_IP", "Gateway4", "1"},
            {"TCP_IP", "TCP_IP_Port", "2506"},
            {"TCP_IP", "Host_Name", "norte"},
            {"Day_Night_Monday", "Day_Time", "07:01"},
            {"Day_Night_Friday", "Night_Time", "20:05"},
            {"Day_Night_Saturday", "Day_Time_Control", "DIS"},
            {"Day_Night_Sunday", "Night_Time_Control", "DIS"},
            {"Day_Night_Sunday", "Day_Time_Control", "ENB"},
            {"Day_Night_Holiday", "Day_Time", "9:00"},
            {"Day_Night_Holiday", "Night_Time", "19:00"},
            {"Serial_Port_0", "Port_Type", "None"},
            {"Serial_Port_1", "Port_Type", "Modem"},
            {"Serial_Port_2", "Port_Type", "Printer"},
            {"Panel_Input_1", "Input_Type", "RRST"},
            {"Panel_Input_1", "Fault_Return_Timeout", "12"},
            {"Panel_Input_2", "Control", "DIS"},
            {"Fire_Output", "Output_Type", "FIR"},
            {"Fault_Output", "Control", "ENB"},
            {"Out1", "Output_Type", "PRO"},
            {"Out1", "Activation_Group", "5"},
            {"Out2", "Activation_Group", "5"},
            {"Out2", "Control", "DIS"},
            {"Relay_2", "Activation_Group", "2"},
            {"Relay_8", "Activation_Group", "52"},
            {"Module_Revision", "Mainboard_Revision", ""},
            {"zone:3", "Description", "Escadas"},
            {"zone:3", "Zone_Type", "CNA2"},
            {"zone:2", "Zone_Status", "DIS"},
            {"zone:1", "Description", "Átrio"},
            {"group:3:7", "Delay", "25"},
            {"group:3:3", "Group_ID", "3"},
        };
        // The tag joins object and setting, as in "Banner.Line_1", so a failure names the setting
        // that was read wrongly.
        for (const QStringList& r : rows)
            QTest::newRow(qPrintable(r[0] + "." + r[1])) << r[0] << r[1] << r[2];
    }
    void readsEveryGroup() {
        QFETCH(QString, object);
        QFETCH(QString, setting);
        QFETCH(QString, shown);
        TPropBase* o = target(object);
        // QVERIFY leaves the function on failure, so an unknown object name is reported here
        // instead of being dereferenced on the next line.
        QVERIFY(o);
        QCOMPARE(o->GetPropText(setting), shown);
    }

    // An edit through each group reaches its own field of the file, and no other.
    void editReachesItsField_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        // Dataset, key and field say where in the file the edit must arrive. The key is empty for
        // the panel row, an Id or port number for a row below it, and a path such as "3:7" for
        // group 7 of zone 3.
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        // The raw text expected in the file, which the conversion may have made different from the
        // value typed in.
        QTest::addColumn<QString>("stored");
        // How many fields of the whole file may differ after the edit, so that an unwanted side
        // effect fails the row even when the intended field is right.
        QTest::addColumn<int>("changes");
        // A plain aggregate lets each row mix texts with the integer count, which the string lists
        // used for the reading table could not hold.
        struct Row {
            const char *object, *setting, *value, *dataset, *key, *field, *stored;
            int changes;
        };
        const Row rows[] = {
            {"PANEL", "Panel_ID", "9", "dsPanel", "", "NodeId", "9", 1},
            {"PANEL", "Panel_Name", "Edifício Sul", "dsPanel", "", "PanelName", "Edifício Sul", 1},
            {"PANEL", "Panel_Type", "ptQMH_AF1_SC", "dsPanel", "", "PanelType", "QMH-AF1-SC", 1},
            {"PANEL", "Revision", "7", "dsPanel", "", "Revision", "7", 1},
            {"PANEL", "Revision_Date", "05/05/2015", "dsPanel", "", "Date", "05/05/2015", 1},
            {"PANEL", "Revision_Time", "08:00", "dsPanel", "", "Time", "08:00", 1},
            {"PANEL", "Language", "Lang_5", "dsPanel", "", "CurrentLanguage", "5", 1},
            {"PANEL", "Number_Of_Loops", "nl4", "dsPanel", "", "NumberLoops", "4", 1},
            {"PANEL", "Resound_Sounder", "Yes", "dsPanel", "", "SndResound", "Yes", 1},
            {"PANEL", "Key_Switch", "Scandinavian", "dsPanel", "", "KeySwitchType", "Scandinavian", 1},
            {"PANEL", "___Key_Switch_Configuration", "Operator", "dsPanel", "", "KeySwitchLevel", "Operator",
             1},
            {"PANEL", "Loomvex", "LocalRepeater", "dsPanel", "", "NetworkMode", "LocalRepeater", 1},
            {"PANEL", "___Allow_Control", "Yes", "dsPanel", "", "AllowControl", "Yes", 1},
            {"PANEL", "___Earth_Fault", "Yes", "dsPanel", "", "Earth", "Yes", 1},
            {"PANEL", "___Battery_Fault", "No", "dsPanel", "", "Battery", "No", 1},
            {"PANEL", "Password", "1234", "dsPanel", "", "CUPassword", "1234", 1},
            {"PANEL", "___Resettable", "No", "dsPanel", "", "Resettable", "No", 1},
            {"PANEL", "___Deactivate_On_Battery", "Yes", "dsPanel", "", "DeactivateOnBattery", "Yes", 1},
            {"PANEL", "___Fire", "Yes", "dsPanel", "", "Fire", "Yes", 1},
            {"PANEL", "___Fault", "No", "dsPanel", "", "Buzzer_Fault", "No", 1},
            {"PANEL", "___Conditions", "Yes", "dsPanel", "", "Notifications", "Yes", 1},
            {"PANEL", "Device_LED", "No", "dsPanel", "", "DeviceLED", "Yes", 1},
            {"PANEL", "Network_Class", "A", "dsPanel", "", "NetworkClass", "A", 1},
            {"PANEL", "Initial_Zone", "129", "dsPanel", "", "Initial", "129", 1},
            {"Panel_Contact", "Contact_Name", "Rita", "dsPanel", "", "Name", "Rita", 1},
            {"Panel_Contact", "Company", "Luz SA", "dsPanel", "", "Company", "Luz SA", 1},
            {"Panel_Contact", "Address", "Av. Nova 2", "dsPanel", "", "Address1", "Av. Nova 2", 1},
            {"Panel_Contact", "City", "Porto", "dsPanel", "", "City", "Porto", 1},
            {"Panel_Contact", "State", "Pt", "dsPanel", "", "State", "Pt", 1},
            {"Panel_Contact", "Postal_Code", "4000", "dsPanel", "", "PostalCode", "4000", 1},
            {"Panel_Contact", "Country", "España", "dsPanel", "", "Country", "España", 1},
            {"Panel_Contact", "Phone", "220", "dsPanel", "", "Phone", "220", 1},
            {"Panel_Contact", "Fax", "221", "dsPanel", "", "Fax", "221", 1},
            {"Panel_Contact", "E_Mail_Address", "r@x.pt", "dsPanel", "", "Email", "r@x.pt", 1},
            {"Banner", "Line_1", "D'Ouro", "dsPanel", "", "Quiscent1", "D&#39;Ouro", 1},
            {"Banner", "Line_2", "Dois", "dsPanel", "", "Quiscent2", "Dois", 1},
            {"Banner", "Alarm_Line_1", "Fogo", "dsPanel", "", "Alarm1", "Fogo", 1},
            {"Banner", "Alarm_Line_2", "\"Sair\"", "dsPanel", "", "Alarm2", "&#34;Sair&#34;", 1},
            {"Buzzer", "Buzzer", "No", "dsPanel", "", "Buzzer_Use", "No", 1},
            {"Buzzer", "Fire", "Yes", "dsPanel", "", "Fire", "Yes", 1},
            {"Buzzer", "Fault", "No", "dsPanel", "", "Buzzer_Fault", "No", 1},
            {"Buzzer", "Notifications", "Yes", "dsPanel", "", "Notifications", "Yes", 1},
            {"Expansion_Modules", "Loop_Controller", "Yes", "dsPanel", "", "LoopController_Present", "Yes",
             1},
            {"Expansion_Modules", "Output_Modules", "No", "dsPanel", "", "OutputModule_Present", "No", 1},
            {"Expansion_Modules", "Network_Manager", "Yes", "dsPanel", "", "NetworkManager_Present", "Yes",
             1},
            {"Zone_Indicator", "Zone_Indicator", "ZONE_20", "dsPanel", "", "ZoneIndicator_Type", "ZONE_20",
             1},
            {"Regional_Module", "Regional", "rmDutchEvac", "dsPanel", "", "RegionalModule_Type", "DutchEvac",
             1},
            {"Auxiliary_Output", "Resettable", "No", "dsPanel", "", "Resettable", "No", 1},
            {"Auxiliary_Output", "Deactivate_On_Battery", "Yes", "dsPanel", "", "DeactivateOnBattery", "Yes",
             1},
            {"Panel_Region_Setting", "Regional_Mode", "EN54_Evacuation", "dsPanel", "", "RegionalMode",
             "EN54_Evacuation", 1},
            {"TCP_IP", "IP3", "20", "dsPanel", "", "Address2", "192.168.20.10", 1},
            {"TCP_IP", "IP1", "10", "dsPanel", "", "Address2", "10.168.1.10", 1},
            {"TCP_IP", "SubnetMask3", "255", "dsPanel", "", "Mask", "255.255.255.0", 1},
            {"TCP_IP", "Gateway4", "254", "dsPanel", "", "Gateway", "192.168.1.254", 1},
            {"TCP_IP", "TCP_IP_Port", "3000", "dsPanel", "", "Port", "3000", 1},
            {"TCP_IP", "Host_Name", "sul", "dsPanel", "", "Hostname", "sul", 1},
            {"Day_Night_Wednesday", "Day_Time", "08:30", "dsDayNight", "3", "Day", "08:30", 1},
            {"Day_Night_Sunday", "Night_Time", "21:00", "dsDayNight", "7", "Night", "21:00", 1},
            {"Day_Night_Monday", "Night_Time_Control", "DIS", "dsDayNight", "1", "Night", "24:00", 1},
            {"Day_Night_Holiday", "Day_Time", "10:00", "dsPanel", "", "Day", "10:00", 1},
            {"Day_Night_Holiday", "Night_Time", "18:30", "dsPanel", "", "Night", "18:30", 1},
            {"Serial_Port_1", "Port_Type", "Printer", "dsSerialPorts", "1", "Type", "Printer", 1},
            {"Serial_Port_2", "Port_Type", "None", "dsSerialPorts", "2", "Type", "None", 1},
            {"Panel_Input_2", "Input_Type", "LOG", "dsInputs", "2", "Type", "LOG", 1},
            {"Panel_Input_1", "Fault_Return_Timeout", "45", "dsInputs", "1", "FaultReturn", "45", 1},
            {"Panel_Input_2", "Control", "ENB", "dsInputs", "2", "Control", "ENB", 1},
            {"Fault_Output", "Control", "DIS", "dsOutputs", "2", "Control", "DIS", 1},
            {"Out1", "Activation_Group", "7", "dsOutputs", "3", "ActGroup", "6", 1},
            {"Out2", "Activation_Group", "9", "dsOutputs", "4", "ActGroup", "9", 1},
            {"Out3", "Output_Type", "PRO", "dsOutputs", "5", "Type", "PRO", 1},
            {"Out1", "Output_Type", "SND", "dsOutputs", "3", "ActGroup", "0", 2},
            {"Relay_8", "Activation_Group", "1", "dsOutputs", "18", "ActGroup", "0", 1},
            {"zone:3", "Description", "Escadas B", "dsZone", "3", "Desc", "Escadas B", 1},
            {"zone:2", "Zone_Status", "ENB", "dsZone", "2", "Control", "ENB", 1},
            {"zone:67", "Zone_Type", "CNC1", "dsZone", "67", "Type", "CNC1", 1},
            {"group:3:7", "Delay", "35", "dsZoneActGroup", "3:7", "Delay", "35", 1},
            {"group:67:2", "Delay", "0", "dsZoneActGroup", "67:2", "Delay", "0", 1},
        };
        for (const Row& r : rows) {
            // The texts are decoded as UTF-8 because some values, such as "Edifício Sul", contain
            // accented letters. The tag also carries the value, so a failure shows the complete
            // edit.
            QTest::newRow(qPrintable(QString::fromUtf8(r.object) + "." + r.setting + "=" + r.value))
                << QString::fromUtf8(r.object) << QString::fromUtf8(r.setting) << QString::fromUtf8(r.value)
                << QString::fromUtf8(r.dataset) << QString::fromUtf8(r.key) << QString::fromUtf8(r.field)
                << QString::fromUtf8(r.stored) << r.changes;
        }
    }
    void editReachesItsField() {
        QFETCH(QString, object);
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(QString, dataset);
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(int, changes);
        // Taken from disk before the edit; together with the second reading below it isolates what
        // this one edit did to the file.
        const Flat before = flattenFile(f.panelPath());
        TPropBase* o = target(object);
        QVERIFY(o);
        QVERIFY(o->SetPropText(setting, value));
        // An edit that succeeds must be silent. If a message did arrive, its text is printed,
        // which usually explains the failure better than the comparisons that follow.
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
        // No change may be left pending: the edit has to be in the file by the time SetPropText
        // returns, without a separate save.
        QCOMPARE(f.dm->panelStore().changeCount(), 0);
        QCOMPARE(f.fileField(dataset, key, field), stored);
        const QStringList changed = differences(before, flattenFile(f.panelPath()));
        // The count catches edits that spill into other fields, which the check of the stored
        // value alone would miss.
        QVERIFY2(changed.size() == changes, qPrintable(changed.join(", ")));
        // The count does not say which field changed, so the expected one must be among the keys
        // exactly once. The leading dot ties the match to the start of the field name: ".Type"
        // does not match a key ending in ".PanelType".
        QVERIFY2(changed.filter(QLatin1Char('.') + field).size() == 1, qPrintable(changed.join(", ")));
        // What is shown after the edit is what the file gives back.
        QCOMPARE(target(object)->GetPropText(setting), value);
    }

    // Panel, buzzer and auxiliary output show some of the same fields under different names; for
    // example "___Fault" and the buzzer's "Fault" are both Buzzer_Fault. A write through one
    // object must be visible through the other at once, with no reload between them. Each value
    // written differs from the loaded one, so a stale value would be noticed.
    void panelAndBuzzerShareFields() {
        TPropBase* panel = f.object("PANEL");
        TPropBase* buzzer = f.object("Buzzer");
        TPropBase* auxiliary = f.object("Auxiliary_Output");
        QVERIFY(panel->SetPropText("___Fire", "Yes"));
        QCOMPARE(buzzer->GetPropText("Fire"), QStringLiteral("Yes"));
        QVERIFY(buzzer->SetPropText("Fault", "No"));
        QCOMPARE(panel->GetPropText("___Fault"), QStringLiteral("No"));
        QVERIFY(auxiliary->SetPropText("Deactivate_On_Battery", "Yes"));
        QCOMPARE(panel->GetPropText("___Deactivate_On_Battery"), QStringLiteral("Yes"));
    }

    // Names a group's table does not list, and names it lists without a field.
    void namesWithoutField_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        // The answer of OnWrite. True here does not mean that something was stored: the test
        // demands an unchanged file for both answers.
        QTest::addColumn<bool>("written");
        // An empty text means OnRead cleared what it was given, and "kept" means it left the text
        // alone. Handing in a non-empty text is what makes the two cases distinguishable.
        QTest::addColumn<QString>("readGives"); // from a text "kept" handed in
        QTest::newRow("PANEL Old_Password") << "PANEL"
                                            << "Old_Password" << false << "";
        // Names are matched with their case: "Panel_Name" is a setting, while "Panel_name" is
        // treated as unknown.
        QTest::newRow("PANEL wrong case") << "PANEL"
                                          << "Panel_name" << false << "";
        QTest::newRow("contact Address_Line_2") << "Panel_Contact"
                                                << "Address_Line_2" << false << "";
        // Unlike Address_Line_2 above, this name is accepted by the write, yet it has no field, so
        // the value is dropped and reading gives an empty text.
        QTest::newRow("contact Comment") << "Panel_Contact"
                                         << "Comment" << true << "";
        // The spelling with a small r is the listed one. It accepts writes without storing them
        // and leaves the text untouched on reading, while the spelling with a capital R, two rows
        // below, is refused and read as empty.
        QTest::newRow("revision Mainboard") << "Module_Revision"
                                            << "Mainboard_revision" << true << "kept";
        QTest::newRow("revision UI") << "Module_Revision"
                                     << "UI_Revision" << true << "kept";
        QTest::newRow("revision other") << "Module_Revision"
                                        << "Mainboard_Revision" << false << "";
        QTest::newRow("input Description") << "Panel_Input_1"
                                           << "Description" << true << "kept";
        QTest::newRow("buzzer unknown") << "Buzzer"
                                        << "Volume" << false << "";
    }
    void namesWithoutField() {
        QFETCH(QString, object);
        QFETCH(QString, name);
        QFETCH(bool, written);
        QFETCH(QString, readGives);
        TPropBase* o = f.object(object);
        // The raw bytes are compared instead of the flattened fields, so even a rewrite of the
        // file with the same values but another layout would fail.
        const QByteArray before = fileBytes(f.panelPath());
        // The handler is called directly, because its own answer is under test and not what
        // SetPropText makes of it.
        QCOMPARE(o->OnWrite(o, name, QStringLiteral("x")), written);
        QCOMPARE(fileBytes(f.panelPath()), before);
        QCOMPARE(f.dm->panelStore().changeCount(), 0);
        QString text = QStringLiteral("kept");
        o->OnRead(o, name, text);
        QCOMPARE(text, readGives);
    }

    // Each row names a file row to delete and an object whose setting lives in it. The answers
    // differ between groups: a missing serial port still answers true to a write, the others
    // false; a missing input or output leaves the text alone on reading, while a missing week day
    // or serial port clears it.
    void absentRows_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("readGives"); // from a text "kept" handed in
        QTest::newRow("week day") << "dsDayNight"
                                  << "7"
                                  << "Day_Night_Sunday"
                                  << "Day_Time" << false << "";
        QTest::newRow("serial port") << "dsSerialPorts"
                                     << "2"
                                     << "Serial_Port_2"
                                     << "Port_Type" << true << "";
        QTest::newRow("input") << "dsInputs"
                               << "2"
                               << "Panel_Input_2"
                               << "Input_Type" << false << "kept";
        QTest::newRow("output") << "dsOutputs"
                                << "18"
                                << "Relay_8"
                                << "Control" << false << "kept";
    }
    void absentRows() {
        QFETCH(QString, dataset);
        QFETCH(QString, key);
        QFETCH(QString, object);
        QFETCH(QString, name);
        QFETCH(bool, written);
        QFETCH(QString, readGives);
        Dataset& rows = f.dm->panelStore().dataset(dataset);
        // Serial ports are found by PortNum, the other datasets used here by Id. The check also
        // protects the deletion: if the row were not found, deleteRow would act on whatever row
        // happened to be current.
        QVERIFY(rows.locate(dataset == "dsSerialPorts" ? "PortNum" : "Id", key));
        rows.deleteRow();
        // The deletion must be in the file before its bytes are taken below. Otherwise it would
        // still be pending, and a later write could carry it out and look like an effect of
        // OnWrite.
        f.dm->panelStore().applyUpdates();
        const QByteArray before = fileBytes(f.panelPath());
        TPropBase* o = f.object(object);
        QCOMPARE(o->OnWrite(o, name, QStringLiteral("DIS")), written);
        QCOMPARE(fileBytes(f.panelPath()), before);
        QString text = QStringLiteral("kept");
        o->OnRead(o, name, text);
        QCOMPARE(text, readGives);
    }

    // The zone object finds its row through ZoneNumber at the time of the write, not when GetZone
    // returned it. With a number that has no row, the write must be refused and must not fall back
    // on the row of zone 3, which the object showed before.
    void zoneOfAbsentRowIsNotWritten() {
        TPropZone* zone = f.panel->GetZone(3);
        QVERIFY(zone);
        zone->ZoneNumber = 99; // no such zone row
        const QByteArray before = fileBytes(f.panelPath());
        QVERIFY(!zone->OnWrite(zone, QStringLiteral("Description"), QStringLiteral("x")));
        QCOMPARE(fileBytes(f.panelPath()), before);
    }

    // Both the reading and the writing of the repeater settings end in a RowStoreError, which
    // passes through the handlers to the caller. The refused write must not leave a pending change
    // that a later successful write would carry along.
    void panelRepeaterHasNoFieldInTheFile() {
        TPropBase* panel = f.object("PANEL");
        QString text;
        QVERIFY_THROWS_EXCEPTION(RowStoreError, panel->OnRead(panel, QStringLiteral("Panel_Repeater"), text));
        QVERIFY_THROWS_EXCEPTION(RowStoreError,
                                 panel->OnWrite(panel, QStringLiteral("___Panel_Repeater_Number"), "3"));
        QCOMPARE(f.dm->panelStore().changeCount(), 0);
    }

    // This Initial_Zone is kept in the field InitialZone, apart from the panel's setting of the
    // same name, which is kept in Initial. That is why 3 is expected here while the panel shows
    // 65.
    void zoneIndicatorInitialZone() {
        TPropBase* indicator = f.object("Zone_Indicator");
        QString text;
        indicator->OnRead(indicator, QStringLiteral("Initial_Zone"), text);
        QCOMPARE(text, QStringLiteral("3"));
        QVERIFY(indicator->OnWrite(indicator, QStringLiteral("Initial_Zone"), QStringLiteral("5")));
        QCOMPARE(f.fileField("dsPanel", "", "InitialZone"), QStringLiteral("5"));
        f.dm->SetActive(false);
        // The text still holds "3" from the first read, so getting "1" proves that the handler
        // sets a default of its own when the panel is closed instead of leaving the text alone.
        indicator->OnRead(indicator, QStringLiteral("Initial_Zone"), text);
        QCOMPARE(text, QStringLiteral("1"));
        // A failing write still answers True, but is told.
        QVERIFY(indicator->OnWrite(indicator, QStringLiteral("Initial_Zone"), QStringLiteral("6")));
        QCOMPARE(f.messages.size(), 1);
    }

    // A write that cannot reach the file is told through the panel's message event; the edit stays pending
    // and reaches the file with the next write that succeeds.
    void failedWriteReachesTheUser() {
        RowStore& store = f.dm->panelStore();
        const QByteArray before = fileBytes(f.panelPath());
        // Replaces the step that puts the bytes on disk with one that throws, so the failure comes
        // after the edit has been made in memory.
        store.setWriter(
            [](const QString&, const QByteArray&) { throw Error(QStringLiteral("disco cheio")); });
        TPropBase* contact = f.object("Panel_Contact");
        QVERIFY(!contact->SetPropText("City", "Faro"));
        QVERIFY2(f.messages.size() == 1, qPrintable(f.messages.join("\n")));
        // The writer's own error text must be part of the message, so that the user learns the
        // cause and not just that saving failed.
        QVERIFY2(f.messages.at(0).contains(QStringLiteral("disco cheio")), qPrintable(f.messages.at(0)));
        QCOMPARE(fileBytes(f.panelPath()), before);
        // The new city is kept as one pending change. It is neither rolled back nor written, which
        // the unchanged bytes above confirm.
        QCOMPARE(store.changeCount(), 1);

        // The real writer has to be put back before the next edit; with the throwing one still in
        // place that edit would fail as well.
        store.setWriter(&RowStore::writeAtomically);
        QVERIFY(contact->SetPropText("Phone", "289"));
        // Writing the phone also brought the earlier city to the file, although the city was not
        // set again.
        QCOMPARE(f.fileField("dsPanel", "", "City"), QStringLiteral("Faro"));
        QCOMPARE(f.fileField("dsPanel", "", "Phone"), QStringLiteral("289"));
        // Still the single message of the failed write: the late arrival of the city is not
        // announced.
        QCOMPARE(f.messages.size(), 1);
    }

    // Here the edit goes through SetPropText and is answered with false as well as a message. The
    // zone indicator's OnWrite differs on a closed panel: it gives the message but answers true.
    void editOnClosedPanelIsTold() {
        f.dm->SetActive(false);
        QVERIFY(!f.object("Banner")->SetPropText("Line_1", "x"));
        QVERIFY2(f.messages.size() == 1, qPrintable(f.messages.join("\n")));
    }

    void unchangedValueLeavesTheFileAlone() {
        int writes = 0;
        // Counts the writes and still passes the bytes on, so the last edit of this test really
        // succeeds.
        f.dm->panelStore().setWriter([&writes](const QString& path, const QByteArray& bytes) {
            ++writes;
            RowStore::writeAtomically(path, bytes);
        });
        TPropBase* panel = f.object("PANEL");
        // Writing back the text just shown counts as success, but nothing differs, so the writer
        // must not be called.
        QVERIFY(panel->SetPropText("Panel_Name", panel->GetPropText("Panel_Name")));
        // Fetching a group must not cause a write either; it is covered by the same count of zero.
        QVERIFY(f.panel->GetZoneActGroup(3, 7));
        QCOMPARE(writes, 0);
        // A real change shows that the counter works, and that one edit causes exactly one write.
        // Without it, the zero above could just mean that the writer was not in use.
        QVERIFY(panel->SetPropText("Panel_Name", "Outro"));
        QCOMPARE(writes, 1);
    }

    // The typed accessors of the panel must write to the file at once, like the settings by name.
    // The type is stored as text without its prefix and with a dash for the underscore: ptQZ_F1
    // becomes "QZ-F1".
    void panelNameAndType() {
        f.panel->SetPanelName(QStringLiteral("Torre"));
        QCOMPARE(f.fileField("dsPanel", "", "PanelName"), QStringLiteral("Torre"));
        QCOMPARE(f.panel->GetPanelName(), QStringLiteral("Torre"));
        f.panel->SetPanelType(TPanelType::ptQZ_F1);
        QCOMPARE(f.fileField("dsPanel", "", "PanelType"), QStringLiteral("QZ-F1"));
        QCOMPARE(f.panel->GetPanelType(), TPanelType::ptQZ_F1);
    }

    // --- the conversions ---------------------------------------------------------------------------------

    void addressOctets_data() {
        QTest::addColumn<QString>("address");
        // Octets are counted from 1, starting at the left.
        QTest::addColumn<int>("octet");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("written"); // the address after writing "20" into the octet
        QTest::newRow("octet 3") << "192.168.1.10" << 3 << "1"
                                 << "192.168.20.10";
        QTest::newRow("octet 4") << "192.168.1.10" << 4 << "10"
                                 << "192.168.1.20";
        QTest::newRow("octet 1") << "192.168.1.10" << 1 << "192"
                                 << "20.168.1.10";
        // An octet that is present but empty is read as empty. "0" is given just for octets the
        // address lacks, as the last two rows show.
        QTest::newRow("empty octet kept") << "1..3.4" << 2 << ""
                                          << "1.20.3.4";
        // The fourth octet is everything after the third dot, so it reads "4.5", and writing
        // replaces that whole remainder.
        QTest::newRow("fourth runs to the end") << "1.2.3.4.5" << 4 << "4.5"
                                                << "1.2.3.20";
        // Writing into an address that is too short fills the missing octets with 0, so the result
        // has four parts again.
        QTest::newRow("empty address") << "" << 2 << "0"
                                       << "0.20.0.0";
        QTest::newRow("two dots") << "10.1.2" << 4 << "0"
                                  << "10.1.2.20";
    }
    void addressOctets() {
        QFETCH(QString, address);
        QFETCH(int, octet);
        QFETCH(QString, read);
        QFETCH(QString, written);
        QCOMPARE(addressOctet(address, octet), read);
        QCOMPARE(withAddressOctet(address, octet, QStringLiteral("20")), written);
    }

    // The file keeps a number, the setting shows Yes or No: 0 is No, and 7 is Yes. Writing No
    // stores 0 in any letter case. Writing Yes keeps a number that is already there and turns 0
    // into 1, so confirming Yes does not lose the 7.
    void panelRepeater_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("yes keeps the number") << "7"
                                              << "Yes"
                                              << "Yes"
                                              << "7";
        QTest::newRow("no stores 0") << "7"
                                     << "Yes"
                                     << "No"
                                     << "0";
        QTest::newRow("no in any case") << "7"
                                        << "Yes"
                                        << "nO"
                                        << "0";
        QTest::newRow("yes from 0") << "0"
                                    << "No"
                                    << "Yes"
                                    << "1";
    }
    void panelRepeater() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, write);
        QFETCH(QString, storedAfter);
        QCOMPARE(panelRepeaterFromStored(stored), shown);
        // The stored number is passed in together with the new text because Yes alone does not
        // tell whether to keep an existing number.
        QCOMPARE(panelRepeaterToStored(write, stored), storedAfter);
    }

    // Groups of a PRO output are stored one lower than shown, so a stored 0 is shown as 1 and a
    // shown 5 is stored as 4. For SND the number passes unchanged both ways.
    void outputGroups() {
        QCOMPARE(outputGroupFromStored("PRO", "0"), QStringLiteral("1"));
        QCOMPARE(outputGroupToStored("PRO", "5"), QStringLiteral("4"));
        QCOMPARE(outputGroupFromStored("SND", "5"), QStringLiteral("5"));
        QCOMPARE(outputGroupToStored("SND", "5"), QStringLiteral("5"));
        // The shift by one needs a number, so a text that is not one raises an error instead of
        // being shown as it is.
        QVERIFY_THROWS_EXCEPTION(Error, outputGroupFromStored("PRO", "x"));
        QCOMPARE(invertedYesNo("Yes"), QStringLiteral("No"));
        QCOMPARE(invertedYesNo("No"), QStringLiteral("Yes"));
        // An empty stored value is inverted to Yes, the same result as for No.
        QCOMPARE(invertedYesNo(""), QStringLiteral("Yes"));
    }
};

// The tests need no window, so this main creates an application object without the GUI. The moc
// output is included after it because a class with Q_OBJECT defined in a source file needs its
// generated code in the same unit.
QTEST_GUILESS_MAIN(TestPanelBinding)
#include "tst_panelbinding.moc"
