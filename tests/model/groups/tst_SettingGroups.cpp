// The declared settings of every setting group as a new object shows them: order, visibility, captions,
// defaults, limits, lengths, editor kinds and error texts; value captions and help topics.
#include <QtTest>

#include "GroupFactory.h"
#include "model/ProgramValues.h"

using namespace q4726;

namespace {

constexpr qint32 kNoMinLength = -2147483647;

// What a new object says about one of its settings.
struct Expect {
    QString name;
    QString caption;
    QString value;
    bool visible = true;
    bool readOnly = false;
    bool marked = false;
    bool hasRange = false;
    qint32 minValue = 0;
    qint32 maxValue = 0;
    qint32 maxLength = -1; // -1: none
    qint32 minLength = kNoMinLength;
    uint8_t editorKind = 0;
    QString lengthError;
    QString belowError;
    QString aboveError;

    Expect& hidden() {
        visible = false;
        return *this;
    }
    Expect& ro() {
        readOnly = true;
        return *this;
    }
    Expect& sorted() {
        marked = true;
        return *this;
    }
    Expect& range(qint32 low, qint32 high) {
        hasRange = true;
        minValue = low;
        maxValue = high;
        return *this;
    }
    Expect& len(qint32 n) {
        maxLength = n;
        return *this;
    }
    Expect& lens(qint32 low, qint32 high) {
        minLength = low;
        maxLength = high;
        return *this;
    }
    Expect& kind(uint8_t k) {
        editorKind = k;
        return *this;
    }
    Expect& rangeErrors(const QString& text) {
        belowError = text;
        aboveError = text;
        return *this;
    }
    Expect& lengthErr(const QString& text) {
        lengthError = text;
        return *this;
    }
};

Expect S(const char* name, const QString& caption, const QString& value) {
    Expect e;
    e.name = QLatin1String(name);
    e.caption = caption;
    e.value = value;
    return e;
}

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

struct Group {
    QString className;
    QList<Expect> settings;
};

QList<Group> groups() {
    const QString panelIdRange = u8("Número de painel deve situar-se entre 1 e 32");
    const QString portRange = QStringLiteral("Porta deve situar-se entre 1025 e 65535");
    QList<Group> g;
    g.append({QStringLiteral("TPropPanel4726_2"),
              {
                  S("Panel_ID", "Panel ID", "1").range(1, 32).len(2).rangeErrors(panelIdRange),
                  S("Panel_Name", "Panel Name", "").len(30).kind(16),
                  S("Panel_Type", "Panel Type", "ptQZ_F1").ro(),
                  S("Revision", "Revision", "").ro(),
                  S("Language", "Language", "Lang_1"),
                  S("Password", "Password", "0473").lens(4, 4).lengthErr(u8("A password deve ter 4 dígitos")),
                  S("Initial_Zone", "Initial Zone", "0")
                      .range(1, 0)
                      .rangeErrors(QStringLiteral("Zona inicial deve situar-se entre 1 e 0")),
                  S("Resound_Sounder", "Resound Sounder", "No"),
                  S("Device_LED", "Device LED", "No"),
                  S("Network_Class", "Network Class", "A"),
                  S("Number_Of_Loops", "Number Of Loops", "nl0").ro(),
                  S("Key_Switch", "Key Switch", "None").hidden(),
                  S("___Key_Switch_Configuration", "   Key Switch Configuration", "Operator").hidden(),
                  S("Loomvex", "Loomvex", "Standalone"),
                  // Standalone, set by the constructor, hides it.
                  S("___Allow_Control", "   Allow Control", "Yes").hidden(),
                  S("Auxiliary", "Auxiliary", "").ro(),
                  S("___Resettable", "   Resettable", "No"),
                  S("___Deactivate_On_Battery", "   Deactivate On Battery", "No"),
                  S("Fault_Mask", "Fault Mask", "").ro(),
                  S("___Earth_Fault", "   Earth Fault", "No"),
                  S("___Battery_Fault", "   Battery Fault", "No"),
                  S("Buzzer", "Buzzer", "").ro(),
                  S("___Fire", "   Fire", "No"),
                  S("___Fault", "   Fault", "No"),
                  S("___Conditions", "   Conditions", "No"),
                  S("Connection_Type", "Connection Type", "ctModem").hidden(),
                  S("Old_Password", "Old Password", "").hidden(),
                  S("Revision_Date", "Revision Date", "").hidden(),
                  S("Revision_Time", "Revision Time", "").hidden(),
              }});
    g.append({QStringLiteral("TPropPanelContact"),
              {
                  S("Contact_Name", "Nome contacto", "").len(32),
                  S("Company", "Empresa", "").len(32),
                  S("Address", u8("Endereço"), "").len(32),
                  S("City", "Cid.", "").len(32),
                  S("State", u8("Estado/Província"), "").len(32),
                  S("Postal_Code", u8("Cód. postal"), "").len(10),
                  S("Country", u8("País"), "").len(32),
                  S("Phone", "Telef.", "").len(32),
                  S("Fax", "Fax", "").len(32),
                  S("E_Mail_Address", u8("Endereço e-mail"), "").len(32),
              }});
    g.append({QStringLiteral("TPropBanner"),
              {
                  S("Line_1", "Line 1", "TRV Fire Control").len(30),
                  S("Line_2", "Line 2", "Powered by WJ").len(30),
              }});
    g.append({QStringLiteral("TProp4726Banner"),
              {
                  S("Line_1", "Linha 1", "TRV Fire Control").len(30),
                  S("Line_2", "Linha 2", "Powered by WJ").len(30),
                  S("Alarm_Line_1", "Linha alarme 1", "").len(30),
                  S("Alarm_Line_2", "Linha alarme 2", "").len(30),
              }});
    g.append({QStringLiteral("TPropUser"),
              {
                  S("ID", "ID", "").ro(),
                  S("User_Name", "User Name", "").ro().len(32),
                  S("User_Type", "User Type", "Operator").ro(),
                  S("Password", "Password", "").kind(18),
              }});
    g.append({QStringLiteral("TPropStorageItem"),
              {
                  S("ItemName", "ItemName", ""),
                  S("Start_Date", "Start Date", ""),
                  S("Contact_Name", "Contact Name", ""),
                  S("Company", "Company", ""),
                  S("Address_Line_1", "Address Line 1", ""),
                  S("Address_Line_2", "Address Line 2", ""),
                  S("City", "City", ""),
                  S("State", "State", ""),
                  S("Postal_Code", "Postal Code", ""),
                  S("Country", "Country", "US"),
                  S("Phone", "Phone", ""),
                  S("Fax", "Fax", ""),
                  S("E_Mail_Address", u8("Endereço e-mail"), ""),
                  S("Comment", "Comment", ""),
              }});
    g.append({QStringLiteral("TPropTCPIP"),
              {
                  S("Host_Name", "Nome host", "").len(20),
                  S("IP1", "IP", "0").kind(8).len(3).range(0, 255),
                  S("IP2", "IP2", "0").hidden().len(3).range(0, 255),
                  S("IP3", "IP3", "0").hidden().len(3).range(0, 255),
                  S("IP4", "IP4", "0").hidden().len(3).range(0, 255),
                  S("SubnetMask1", "Subnet Mask", "255").kind(8).len(3).range(0, 255),
                  S("SubnetMask2", "SubnetMask2", "255").hidden().len(3).range(0, 255),
                  S("SubnetMask3", "SubnetMask3", "255").hidden().len(3).range(0, 255),
                  S("SubnetMask4", "SubnetMask4", "0").hidden().len(3).range(0, 255),
                  S("Gateway1", "Gateway", "0").kind(8).len(3).range(0, 255),
                  S("Gateway2", "Gateway2", "0").hidden().len(3).range(0, 255),
                  S("Gateway3", "Gateway3", "0").hidden().len(3).range(0, 255),
                  S("Gateway4", "Gateway4", "0").hidden().len(3).range(0, 255),
                  S("TCP_IP_Port", "PORTO TCP/IP", "2505").range(1025, 65535).len(5).rangeErrors(portRange),
              }});
    g.append({QStringLiteral("TPropDayNight"),
              {
                  S("Day_Time_Control", "Day Time Control", "ENB"),
                  S("Day_Time", "Day Time", "09:00").kind(6),
                  S("Night_Time_Control", "Night Time Control", "ENB"),
                  S("Night_Time", "Night Time", "17:00").kind(6),
              }});
    g.append({QStringLiteral("TPropExpansionModules"),
              {
                  S("Loop_Controller", "Loop Controller", "No"),
                  S("Output_Modules", "Output Modules", "No"),
                  S("Network_Manager", "Network Manager", "No"),
              }});
    g.append(
        {QStringLiteral("TPropPanelInput"),
         {
             S("Input_Type", "Input Type", "UKSB"),
             S("Control", "Control", "ENB"),
             S("Fault_Return_Timeout", "Fault Return Timeout", "0")
                 .hidden()
                 .range(0, 10)
                 .len(2)
                 .rangeErrors(QStringLiteral("O temp. esgotado de retorno de falha deve ser entre 0 e 10")),
         }});
    g.append({QStringLiteral("TPropPanelOutput"),
              {
                  S("Output_Type", "Output Type", "FIR"),
                  S("Control", "Control", "ENB"),
                  S("Activation_Group", "Activation Group", "0")
                      .hidden()
                      .range(1, 53)
                      .rangeErrors(u8("Valor do grupo activação deve situar-se entre 1 e 53")),
              }});
    g.append({QStringLiteral("TPropAuxiliaryOutput"),
              {
                  S("Resettable", "Resettable", "No"),
                  S("Deactivate_On_Battery", "Deactivate On Battery", "No"),
              }});
    g.append({QStringLiteral("TPropModuleRevision"),
              {
                  S("Mainboard_Revision", "Mainboard Revision", "1.0").ro(),
                  S("UI_Revision", "UI Revision", "1.0").ro(),
              }});
    g.append({QStringLiteral("TPropProjectSetting"),
              {
                  S("Channel", "Channel", "Brenlox").ro(),
                  S("Localization", "Localization", "loEN54"),
                  S("Protocol", "Protocol", "Dalvor").ro(),
                  S("Language_1", "Language 1", "Spanish").sorted(),
                  S("Language_2", "Language 2", "French").sorted(),
              }});
    g.append({QStringLiteral("TPropRegionSetting"), {S("Regional_Mode", "Modo regional", "EN54")}});
    g.append({QStringLiteral("TPropBuzzer"),
              {
                  S("Buzzer", "Buzzer", "Yes"),
                  S("Fire", "Fire", "No"),
                  S("Fault", "Fault", "No"),
                  S("Notifications", "Notifications", "No"),
              }});
    g.append({QStringLiteral("TPropZone"),
              {
                  S("Zone_ID", "Zone ID", "0").hidden(),
                  S("Zone_Type", "Zone Type", "NCON").ro(),
                  S("Zone_Status", "Zone Status", "ENB"),
                  S("Description", "Description", "").len(30),
              }});
    g.append({QStringLiteral("TPropZoneIndicator"), {S("Zone_Indicator", "Zone Indicator", "ZONE_NONE")}});
    g.append({QStringLiteral("TPropSerialPort"), {S("Port_Type", "Port Type", "None")}});
    g.append({QStringLiteral("TPropRegionalModule"), {S("Regional", "Regional", "rmNone")}});
    g.append({QStringLiteral("TPropUSB"),
              {
                  S("Host_Enable", "Host Enable", "No"),
                  S("Device_Enable", "Device Enable", "No"),
              }});
    g.append({QStringLiteral("TPropOutputGroupDevice"),
              {
                  S("Loop", "Loop", "0"),
                  S("Address", "Address", "0"),
              }});
    g.append({QStringLiteral("TPropZoneAlarmActGroup"),
              {
                  S("Group_Name", "Group Name", ""),
                  S("Group_ID", "Group ID", "0"),
                  S("Delay", "Delay", "0"),
              }});
    return g;
}

} // namespace

Q_DECLARE_METATYPE(Expect)

class TestSettingGroups : public QObject {
    Q_OBJECT

private slots:
    void declaredOrder_data();
    void declaredOrder();
    void settings_data();
    void settings();
    void valueCaptions_data();
    void valueCaptions();
    void helpTopics_data();
    void helpTopics();
};

void TestSettingGroups::declaredOrder_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("published");
    QTest::addColumn<QStringList>("visible");
    for (const Group& group : groups()) {
        QStringList published;
        QStringList visible;
        for (const Expect& e : group.settings) {
            published.append(e.name);
            if (e.visible)
                visible.append(e.name);
        }
        QTest::newRow(qPrintable(group.className)) << group.className << published << visible;
    }
}

void TestSettingGroups::declaredOrder() {
    QFETCH(QString, className);
    QFETCH(QStringList, published);
    QFETCH(QStringList, visible);
    const auto object = makeGroup(className);
    QVERIFY(object);
    QCOMPARE(object->GetPublishedNames(), published);
    QStringList shown;
    for (int i = 0; i < object->VisibleCount(); ++i)
        shown.append(object->VisibleName(i));
    QCOMPARE(shown, visible);
}

void TestSettingGroups::settings_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<Expect>("expect");
    for (const Group& group : groups()) {
        for (const Expect& e : group.settings)
            QTest::newRow(qPrintable(group.className + QLatin1Char('.') + e.name)) << group.className << e;
    }
}

void TestSettingGroups::settings() {
    QFETCH(QString, className);
    QFETCH(Expect, expect);
    const auto object = makeGroup(className);
    QVERIFY(object);
    const QString& n = expect.name;
    QCOMPARE(object->GetPropText(n), expect.value);
    QCOMPARE(object->GetCaption(n), expect.caption);
    QCOMPARE(object->IsHidden(n), !expect.visible);
    QCOMPARE(object->IsReadOnly(n), expect.readOnly);
    QCOMPARE(object->IsMarked(n), expect.marked);
    QCOMPARE(object->HasRange(n), expect.hasRange);
    QCOMPARE(object->GetMinValue(n), expect.minValue);
    QCOMPARE(object->GetMaxValue(n), expect.maxValue);
    QCOMPARE(object->GetMaxLength(n, -1), expect.maxLength);
    QCOMPARE(object->HasMaxLength(n), expect.maxLength != -1);
    QCOMPARE(object->GetMinLength(n), expect.minLength);
    QCOMPARE(int(object->GetEditorKind(n)), int(expect.editorKind));
    QString text;
    object->GetErrorText(n, ecLength, text);
    QCOMPARE(text, expect.lengthError);
    object->GetErrorText(n, ecBelowMin, text);
    QCOMPARE(text, expect.belowError);
    object->GetErrorText(n, ecAboveMax, text);
    QCOMPARE(text, expect.aboveError);
    object->GetErrorText(n, ecCustom, text);
    QCOMPARE(text, QString());
}

void TestSettingGroups::valueCaptions_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    struct Row {
        const char* className;
        const char* setting;
        const char* value;
        const char* caption;
    };
    const Row rows[] = {
        {"TPropPanel4726_2", "Panel_Type", "ptQZ_F1", "QZ-F1"},
        {"TPropPanel4726_2", "Panel_Type", "ptQMH_AF1", "QMH-AF1"},
        {"TPropPanel4726_2", "Panel_Type", "ptQMH_AFR_SCFB", "QMH-AFR-SCFB"},
        {"TPropPanel4726_2", "Language", "Lang_1", "Árabe"},
        {"TPropPanel4726_2", "Language", "Lang_5", "Inglês"},
        {"TPropPanel4726_2", "Language", "Lang_34", "Esloveno"},
        {"TPropPanel4726_2", "Loomvex", "Standalone", "Stand Alone"},
        {"TPropPanel4726_2", "Loomvex", "Networked", "Em rede"},
        {"TPropPanel4726_2", "Loomvex", "LocalRepeater", "Repetidor local"},
        {"TPropPanel4726_2", "Number_Of_Loops", "nl0", "0"},
        {"TPropPanel4726_2", "Number_Of_Loops", "nl4", "4"},
        {"TPropPanel4726_2", "Key_Switch", "Key_Switch", "Key Switch"},
        {"TPropUser", "User_Type", "Operator", "Operador"},
        {"TPropUser", "User_Type", "Maintenance", "Manutenção"},
        {"TPropUser", "User_Type", "Installer", "Instalador"},
        {"TPropDayNight", "Day_Time_Control", "DIS", "Desactiv."},
        {"TPropDayNight", "Day_Time_Control", "ENB", "Activar"},
        {"TPropDayNight", "Night_Time_Control", "DIS", "Desactiv."},
        {"TPropDayNight", "Night_Time_Control", "ENB", "Activar"},
        {"TPropPanelInput", "Input_Type", "UKSB", "Camp. esc. RU"},
        {"TPropPanelInput", "Input_Type", "RRST", "Reset Remoto"},
        {"TPropPanelInput", "Input_Type", "LOGN", "Alarme Técnico"},
        {"TPropPanelInput", "Input_Type", "LOG", "Log"},
        {"TPropPanelInput", "Input_Type", "EFLT", "Falha Externa"},
        {"TPropPanelInput", "Control", "ENB", "Activar"},
        {"TPropPanelInput", "Control", "DIS", "Desactiv."},
        {"TPropPanelOutput", "Output_Type", "FIR", "Out. Alarme Incêndio"},
        {"TPropPanelOutput", "Output_Type", "FLT", "Output Falha"},
        {"TPropPanelOutput", "Output_Type", "FB", "Bombeiros"},
        {"TPropPanelOutput", "Output_Type", "SND", "Sirene"},
        {"TPropPanelOutput", "Output_Type", "PRO", "Programável"},
        {"TPropPanelOutput", "Control", "ENB", "Activar"},
        {"TPropPanelOutput", "Control", "DIS", "Desactiv."},
        {"TPropProjectSetting", "Localization", "loEN54", "EN54 sem bombeiros"},
        {"TPropProjectSetting", "Localization", "loEN54FB", "EN54 com bombeiros"},
        {"TPropProjectSetting", "Localization", "loGerman", "Alemão"},
        {"TPropProjectSetting", "Localization", "loFrench", "Francês"},
        {"TPropProjectSetting", "Localization", "loDutchEva", "Evacuação Holandesa"},
        {"TPropProjectSetting", "Localization", "loScandinavian", "Escandinavo"},
        {"TPropProjectSetting", "Localization", "loBlackBox", "Caixa cega"},
        {"TPropRegionSetting", "Regional_Mode", "NBN", "Belga NBNS21-100"},
        {"TPropRegionSetting", "Regional_Mode", "EN54_Evacuation", "EN54 Evacuação"},
        {"TPropRegionSetting", "Regional_Mode", "EN54", "EN54"},
        {"TPropZone", "Zone_Type", "NCON", "Não confirmado"},
        {"TPropZone", "Zone_Type", "CNA1", "Confirmado tipo A 1"},
        {"TPropZone", "Zone_Type", "CNA2", "Confirmado tipo A 2"},
        {"TPropZone", "Zone_Type", "CNB1", "Confirmado tipo B 1"},
        {"TPropZone", "Zone_Type", "CNB2", "Confirmado tipo B 2"},
        {"TPropZone", "Zone_Type", "CNC1", "Confirmado tipo C 1"},
        {"TPropZone", "Zone_Type", "CNC2", "Confirmado tipo C 2"},
        {"TPropZone", "Zone_Status", "ENB", "Activar"},
        {"TPropZone", "Zone_Status", "DIS", "Desactiv."},
        // Registered as Zone_None, Zone_20, Zone_40: the lookup ignores case.
        {"TPropZoneIndicator", "Zone_Indicator", "ZONE_NONE", "Sem zona"},
        {"TPropZoneIndicator", "Zone_Indicator", "ZONE_20", "20 zonas"},
        {"TPropZoneIndicator", "Zone_Indicator", "ZONE_40", "40 zonas"},
        {"TPropRegionalModule", "Regional", "rmNone", "Nada"},
        {"TPropRegionalModule", "Regional", "rmVDS", "VDS"},
        {"TPropRegionalModule", "Regional", "rmCMSI", "CMSI"},
        {"TPropRegionalModule", "Regional", "rmDutchEvac", "EvacHol"},
        {"TPropRegionalModule", "Regional", "rmDialer", "Comunic."},
        {"TPropSerialPort", "Port_Type", "Modem", "Modem"},
    };
    for (const Row& r : rows) {
        QTest::newRow(qPrintable(
            QStringLiteral("%1.%2.%3")
                .arg(QLatin1String(r.className), QLatin1String(r.setting), QLatin1String(r.value))))
            << QString::fromLatin1(r.className) << QString::fromLatin1(r.setting)
            << QString::fromLatin1(r.value) << QString::fromUtf8(r.caption);
    }
}

void TestSettingGroups::valueCaptions() {
    QFETCH(QString, className);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QString, caption);
    const auto object = makeGroup(className);
    QVERIFY(object);
    QVERIFY(object->EnumInfoOf(setting));
    QVERIFY(object->EnumInfoOf(setting)->indexOf(value) >= 0);
    QCOMPARE(object->GetEnumCaption(setting, value), caption);
}

void TestSettingGroups::helpTopics_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("page");
    QTest::newRow("panel") << "TPropPanel4726_2"
                           << "Panel_ID"
                           << "Panel\\Panel_ID.HTM";
    QTest::newRow("contact") << "TPropPanelContact"
                             << "City"
                             << "COMMON\\Panel_Contact_City.HTM";
    QTest::newRow("banner") << "TPropBanner"
                            << "Line_1"
                            << "BANNER_Line_1.HTM";
    QTest::newRow("4726 banner") << "TProp4726Banner"
                                 << "Alarm_Line_1"
                                 << "Banner\\BANNER_Alarm_Line_1.HTM";
    QTest::newRow("user") << "TPropUser"
                          << "Password"
                          << "UserPassword.HTM";
    QTest::newRow("storage item") << "TPropStorageItem"
                                  << "City"
                                  << "City.HTM";
    QTest::newRow("tcp/ip") << "TPropTCPIP"
                            << "IP1"
                            << "Communication\\TCPIP_IP1.HTM";
    QTest::newRow("day/night") << "TPropDayNight"
                               << "Day_Time"
                               << "Day_Night_Settings\\Day_Time.HTM";
    QTest::newRow("expansion") << "TPropExpansionModules"
                               << "Loop_Controller"
                               << "Loop_Controller.HTM";
    QTest::newRow("input") << "TPropPanelInput"
                           << "Control"
                           << "Panel_Input\\Control.HTM";
    QTest::newRow("output") << "TPropPanelOutput"
                            << "Control"
                            << "Panel_Output\\Control.HTM";
    QTest::newRow("auxiliary") << "TPropAuxiliaryOutput"
                               << "Resettable"
                               << "Panel_Output\\Resettable.HTM";
    QTest::newRow("buzzer") << "TPropBuzzer"
                            << "Fire"
                            << "Panel_Output\\Fire.HTM";
    QTest::newRow("zone") << "TPropZone"
                          << "Description"
                          << "Zone\\Description.HTM";
    QTest::newRow("zone indicator") << "TPropZoneIndicator"
                                    << "Zone_Indicator"
                                    << "Expansion_Modules\\Zone_Indicator.HTM";
    QTest::newRow("usb") << "TPropUSB"
                         << "Host_Enable"
                         << "Communication\\Host_Enable.HTM";
    QTest::newRow("serial port") << "TPropSerialPort"
                                 << "Port_Type"
                                 << "Port_Type.HTM";
}

void TestSettingGroups::helpTopics() {
    QFETCH(QString, className);
    QFETCH(QString, setting);
    QFETCH(QString, page);
    ProgramValues& pv = programValues();
    const ProgramValues saved = pv;
    pv.programFolder = QStringLiteral("/opt/q/");
    pv.languagePrefix = QStringLiteral("EN_GB_");
    pv.helpTopicPrefix = QStringLiteral("help.chm::\\Embedded_Topics\\");
    const auto object = makeGroup(className);
    QVERIFY(object);
    QString url;
    object->GetHelpTopic(setting, url);
    pv = saved;
    QCOMPARE(url, QStringLiteral("its:/opt/q/EN_GB_help.chm::\\Embedded_Topics\\") + page);
}

QTEST_GUILESS_MAIN(TestSettingGroups)
#include "tst_SettingGroups.moc"
