// The second brand's panel model: lookups by record type, channel settings by name with their prefixes,
// operating modes per channel, the output group of sounder modules, zones and deletions.

#include <QPointer>

#include "BrandPanelFixture.h"
#include "model/devices/BRXChannels.h"
#include "model/panel/Panel4726_2_Brenlox.h"

using namespace q4726;

namespace {

// The values a user could choose for a setting: the names of its enumeration, in that order,
// without those the object hides at the moment. The setting has to be an enumeration, as the
// result of EnumInfoOf() is used unchecked.
QStringList offeredValues(TPropBase& object, const QString& setting) {
    QStringList offered;
    for (const QString& value : object.EnumInfoOf(setting)->names()) {
        if (!object.IsEnumValueHidden(setting, value))
            offered << value;
    }
    return offered;
}

} // namespace

// Each test function, and each row of a data-driven one, gets its own loaded panel from init(), so
// tests may write, delete and leave changes pending without disturbing the next one.
class TestPanelBrenlox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lookups_data();
    void lookups();
    void findDetectorOnModuleCreatesNothing();
    void existsByObjects();
    void reads_data();
    void reads();
    void writes_data();
    void writes();
    void channelSettingsThroughObjects();
    void opModesPerChannel_data();
    void opModesPerChannel();
    void sounderGroupFollowsStoredMode();
    void deviceZones();
    void leaveOutputGroup();
    void deletions();

private:
    // Owned by the test object and present only between init() and cleanup(); panel() may not be
    // called outside that span.
    BrandPanelFixture* m_fx = nullptr;
    TPanel4726_2& panel() { return *m_fx->panel; }
};

void TestPanelBrenlox::init() {
    m_fx = new BrandPanelFixture;
    // When the panel cannot be loaded, Qt Test skips the test function, so the tests need not
    // check the fixture again.
    QVERIFY(m_fx->loadBrx());
}

void TestPanelBrenlox::cleanup() {
    delete m_fx;
    m_fx = nullptr;
}

// An empty device text means that GetDevice() must return null.
void TestPanelBrenlox::lookups_data() {
    QTest::addColumn<int>("loop");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("device"); // GetDevice: "detector", "CI", "4I", "2I1O", "4I4O" or empty
    QTest::newRow("detector") << 1 << 1 << "detector";
    QTest::newRow("sounder SD") << 1 << 5 << "CI";
    QTest::newRow("1SO") << 1 << 6 << "CI";
    QTest::newRow("1SI") << 1 << 7 << "CI";
    QTest::newRow("4I") << 1 << 10 << "4I";
    QTest::newRow("2I1O") << 1 << 20 << "2I1O";
    QTest::newRow("4I4O") << 1 << 30 << "4I4O";
    // The file has a record at this address, but no class fits its type, so no object is made.
    QTest::newRow("unknown type") << 1 << 40 << "";
    // A record alone is not enough either: the address lies outside the range for detectors.
    QTest::newRow("detector record at 129") << 1 << 129 << "";
    QTest::newRow("free address") << 1 << 2 << "";
    QTest::newRow("loop 3 detector") << 3 << 2 << "detector";
    QTest::newRow("loop 3 module") << 3 << 3 << "CI";
    QTest::newRow("no loop 2") << 2 << 1 << "";
}

// Asks for the object's class instead of its stored type, so a record read as the wrong class
// fails even when its address is right.
void TestPanelBrenlox::lookups() {
    QFETCH(int, loop);
    QFETCH(int, address);
    QFETCH(QString, device);
    TPropDevice* found = panel().GetDevice(loop, address);
    QString kind;
    // A dynamic_cast of a null pointer gives null, so an address without a device falls through
    // the whole chain and leaves the kind empty, which is what those rows expect.
    if (dynamic_cast<TPropDetectorBRX*>(found))
        kind = QStringLiteral("detector");
    else if (dynamic_cast<TPropBRX_CI*>(found))
        kind = QStringLiteral("CI");
    else if (dynamic_cast<TPropBRX_4I4O*>(found))
        kind = QStringLiteral("4I4O");
    else if (dynamic_cast<TPropBRX_4I*>(found))
        kind = QStringLiteral("4I");
    else if (dynamic_cast<TPropBRX_2I1O*>(found))
        kind = QStringLiteral("2I1O");
    QCOMPARE(kind, device);
    if (found)
        QCOMPARE(found->Address(), address);
    // FindModule() must agree with GetDevice(): it finds something exactly when the object is
    // there and is not a detector.
    QCOMPARE(panel().FindModule(loop, address) != nullptr, !device.isEmpty() && device != "detector");
}

// A module's record must not gain a detector object that counts and answers as one.
void TestPanelBrenlox::findDetectorOnModuleCreatesNothing() {
    const int detectors = panel().GetDetectorCount(1);
    // Addresses 5 and 10 hold modules, 40 a record of unknown type, and 50 has no record. The
    // count is compared afterwards, because a lookup that made an object on the way could still
    // return null.
    for (int address : {5, 10, 40, 50})
        QVERIFY(!panel().FindDetector(1, address));
    QCOMPARE(panel().GetDetectorCount(1), detectors);
    QVERIFY(!panel().DetectorExists(1, 5));
    // Both lookups must give the same object, not two objects for one record.
    QCOMPARE(panel().FindDetector(1, 1), panel().GetDevice(1, 1));
    QVERIFY(!panel().FindDetector(1, 129)); // out of range
}

void TestPanelBrenlox::existsByObjects() {
    QVERIFY(panel().DetectorExists(1, 1));
    QVERIFY(!panel().ModuleExists(1, 1));
    QVERIFY(panel().ModuleExists(1, 30));
    QVERIFY(!panel().ModuleExists(1, 40)); // a record, but no object for its type
    // An object without record counts; a record without object does not.
    panel().GetModuleProp(1, 50);
    QVERIFY(!panel().ModuleExists(1, 50)); // no record: no class to make
    // Called for its effect: unlike GetModuleProp() above, it makes a detector object although
    // there is no record at 50, and DetectorExists() then answers by that object.
    panel().GetDetectorProp(1, 50);
    QVERIFY(panel().DetectorExists(1, 50));
}

// Settings are named with the channel in front, as in I3_Zone. A name the device does not know, or
// a channel it does not have, must read as an empty text.
void TestPanelBrenlox::reads_data() {
    QTest::addColumn<bool>("detector");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("detector type") << true << 1 << "Device_Type"
                                   << "xdOD";
    QTest::newRow("detector address") << true << 1 << "Address"
                                      << "1";
    QTest::newRow("detector loop") << true << 1 << "Loop"
                                   << "1";
    QTest::newRow("detector protocol") << true << 1 << "Protocol"
                                       << "dev_Brenlox";
    QTest::newRow("detector channel id") << true << 1 << "C1_ID"
                                         << "C1";
    QTest::newRow("detector description") << true << 1 << "C1_Description"
                                          << "Átrio";
    QTest::newRow("detector day mode") << true << 1 << "C1_DayOpMode"
                                       << "3";
    // OP_Mode and DayOpMode are two names for the same stored field of a detector channel, so both
    // rows expect 3.
    QTest::newRow("detector OP_Mode is OpMode") << true << 1 << "C1_OP_Mode"
                                                << "3";
    QTest::newRow("detector night mode") << true << 1 << "C1_NightOpMode"
                                         << "2";
    QTest::newRow("detector has no group") << true << 1 << "C1_Activation_Group_1"
                                           << "";
    // The description belongs to the channel, so the name without a channel finds nothing, even
    // though C1 of the same detector has one.
    QTest::newRow("detector device-level description") << true << 1 << "Description"
                                                       << "";
    QTest::newRow("detector lacks the channel") << true << 1 << "I1_Zone"
                                                << "";
    QTest::newRow("module type") << false << 30 << "Device_Type"
                                 << "xm4I4O";
    QTest::newRow("input zone") << false << 10 << "I3_Zone"
                                << "7";
    QTest::newRow("no output on 4I") << false << 10 << "O1_Zone"
                                     << "";
    // The record holds LOGN; the prefix is added on reading so that the text is a name of the
    // enumeration. The writes remove it again.
    QTest::newRow("input mode with prefix") << false << 7 << "C1_OP_Mode"
                                            << "xoLOGN";
    QTest::newRow("input mode DET") << false << 10 << "I3_OP_Mode"
                                    << "xoDET";
    QTest::newRow("input control") << false << 7 << "C1_Control"
                                   << "DIS";
    QTest::newRow("output group") << false << 30 << "O3_Activation_Group_1"
                                  << "3";
    QTest::newRow("output group 2") << false << 30 << "O3_Activation_Group_2"
                                    << "0";
    QTest::newRow("output description") << false << 30 << "O4_Description"
                                        << "Saída 4";
    QTest::newRow("tone") << false << 30 << "O4_Mode_1"
                          << "On";
    QTest::newRow("module has no day mode") << false << 7 << "C1_DayOpMode"
                                            << "";
    // Differs from the working "input zone" row only in the letter case of the name.
    QTest::newRow("names compare exactly") << false << 10 << "I3_zone"
                                           << "";
    QTest::newRow("absent device") << false << 11 << "I1_Zone"
                                   << "";
}

// Reads by name through the panel's own handlers, as opposed to the objects' GetPropText().
void TestPanelBrenlox::reads() {
    QFETCH(bool, detector);
    QFETCH(int, address);
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Set before reading because the "detector protocol" row reads this value back.
    panel().SetDeviceProtocol(TProtocol::Brenlox);
    // Starts with a text no row expects. A read that left the variable alone would otherwise pass
    // for the rows that expect an empty result.
    QString read = QStringLiteral("stale");
    if (detector)
        panel().DetectorRead(nullptr, 1, address, name, read);
    else
        panel().ModuleRead(nullptr, 1, address, name, read);
    QCOMPARE(read, text);
}

// Rows with an empty stored text are writes that must be ignored. For the others, channel tells
// which record to look in, and an empty channel means the device record.
void TestPanelBrenlox::writes_data() {
    QTest::addColumn<bool>("detector");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("channel"); // empty: the device record
    QTest::addColumn<QString>("stored");  // "Field=value"; empty: the file is unchanged
    QTest::newRow("module mode drops prefix") << false << 7 << "C1_OP_Mode"
                                              << "xoDET"
                                              << "C1"
                                              << "OpMode=DET";
    QTest::newRow("input description") << false << 10 << "I2_Description"
                                       << "Nova"
                                       << "I2"
                                       << "Desc=Nova";
    QTest::newRow("input zone") << false << 10 << "I2_Zone"
                                << "12"
                                << "I2"
                                << "Zone=12";
    QTest::newRow("output group") << false << 20 << "O1_Activation_Group_1"
                                  << "9"
                                  << "O1"
                                  << "ActGroup1=9";
    QTest::newRow("output group 2") << false << 20 << "O1_Activation_Group_2"
                                    << "8"
                                    << "O1"
                                    << "ActGroup2=8";
    QTest::newRow("output tone") << false << 20 << "O1_Mode_2"
                                 << "Tone_4"
                                 << "O1"
                                 << "Mode2=Tone_4";
    // The type is a field of the device record, so the channel is empty although the stored text
    // is not.
    QTest::newRow("module type drops prefix") << false << 30 << "Device_Type"
                                              << "xm4I"
                                              << ""
                                              << "Type=4I";
    // This row and the next write the same field under its two names; with night mode they show
    // that OpMode and NightOpMode are kept apart.
    QTest::newRow("detector day mode") << true << 1 << "C1_DayOpMode"
                                       << "5"
                                       << "C1"
                                       << "OpMode=5";
    QTest::newRow("detector OP_Mode") << true << 1 << "C1_OP_Mode"
                                      << "4"
                                      << "C1"
                                      << "OpMode=4";
    QTest::newRow("detector night mode") << true << 1 << "C1_NightOpMode"
                                         << "1"
                                         << "C1"
                                         << "NightOpMode=1";
    QTest::newRow("detector type") << true << 1 << "Device_Type"
                                   << "xdHD"
                                   << ""
                                   << "Type=HD";
    QTest::newRow("unknown channel") << false << 10 << "I9_Zone"
                                     << "3"
                                     << ""
                                     << "";
    QTest::newRow("module has no day mode") << false << 7 << "C1_DayOpMode"
                                            << "3"
                                            << ""
                                            << "";
    // There is no description field to fall back on at device level, so the text must not end up
    // in C1 either.
    QTest::newRow("device-level description") << false << 7 << "Description"
                                              << "X"
                                              << ""
                                              << "";
    QTest::newRow("absent device") << false << 11 << "C1_Description"
                                   << "X"
                                   << ""
                                   << "";
}

void TestPanelBrenlox::writes() {
    QFETCH(bool, detector);
    QFETCH(int, address);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, channel);
    QFETCH(QString, stored);
    // Taken before the write, for the rows that must leave the file as it was.
    const QByteArray before = fileBytes(m_fx->panelPath());
    if (detector)
        panel().DetectorWrite(nullptr, 1, address, name, text);
    else
        panel().ModuleWrite(nullptr, 1, address, name, text);
    if (stored.isEmpty()) {
        // Compares the whole file, so a write that went to another device or channel is noticed as
        // well.
        QCOMPARE(fileBytes(m_fx->panelPath()), before);
        return;
    }
    // Split into whole fields before looking. A search in the joined text would take OpMode=1 as
    // present in NightOpMode=1, or Zone=12 in Zone=120.
    const QStringList fields = m_fx->recordOnDisk(1, address, "dsDevice", channel).split(QLatin1Char(';'));
    QVERIFY2(fields.contains(stored), qPrintable(fields.join(';')));
}

// The same settings, this time through the objects: a change made there has to reach the file, and
// the channel getters have to show it.
void TestPanelBrenlox::channelSettingsThroughObjects() {
    TPropDevice* module = panel().GetDevice(1, 10);
    // The zone an input receives when its new mode needs one; the record below shows Zone=65 after
    // the change to MCP.
    module->DefaultZone = 65;
    QVERIFY(module->SetPropText("I2_OP_Mode", "xoMCP"));
    // The input's zone follows the mode.
    QCOMPARE(m_fx->recordOnDisk(1, 10, "dsDevice", "I2"),
             QStringLiteral("Id=I2;Desc=Porta 2;Zone=65;Control=ENB;OpMode=MCP;Mode1=On;Mode2=On;ActGroup1=0;"
                            "ActGroup2=0"));
    QCOMPARE(module->GetChannelZone("I2"), 65);
    // I3 keeps its own mode, so the change of I2 stayed within its channel. The getter returns the
    // ordinal as an int.
    QCOMPARE(module->GetChannelOpMode("I3"), int(TModuleOpModeBRX::xoDET));
    TPropDevice* detector = panel().GetDevice(1, 1);
    // An ampersand and letters outside ASCII have to come back unchanged from both the object and
    // the XML file.
    QVERIFY(detector->SetPropText("C1_Description", "Sala & Cª"));
    QCOMPARE(detector->GetPropText("C1_Description"), QStringLiteral("Sala & Cª"));
    QVERIFY(m_fx->recordOnDisk(1, 1, "dsDevice", "C1").contains("Desc=Sala & Cª"));
    QVERIFY(m_fx->messages.isEmpty());
}

// The input column also serves the single-channel types, outputs such as 1SO included, because the
// test sorts channels by their first letter and C1 does not start with O.
void TestPanelBrenlox::opModesPerChannel_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QStringList>("inputModes");
    QTest::addColumn<QStringList>("outputModes");
    const QStringList inputs = {"xoLOG", "xoLOGN", "xoMCP", "xoDET", "xoRRST", "xoEXTFLT"};
    const QStringList pro = {"xoPRO"};
    QTest::newRow("xm1ZM") << int(TModuleTypeBRX::xm1ZM) << QStringList{"C1"} << QStringList{"xoMCP", "xoZMU"}
                           << QStringList();
    QTest::newRow("xmMCP") << int(TModuleTypeBRX::xmMCP) << QStringList{"C1"}
                           << QStringList{"xoMCP", "xoMCPW"} << QStringList();
    QTest::newRow("xm1SO") << int(TModuleTypeBRX::xm1SO) << QStringList{"C1"} << QStringList{"xoSND", "xoPRO"}
                           << QStringList();
    QTest::newRow("xmSD") << int(TModuleTypeBRX::xmSD) << QStringList{"C1"} << QStringList{"xoSND", "xoPRO"}
                          << QStringList();
    QTest::newRow("xm1SI") << int(TModuleTypeBRX::xm1SI) << QStringList{"C1"} << inputs << QStringList();
    QTest::newRow("xm4I") << int(TModuleTypeBRX::xm4I) << QStringList{"I1", "I2", "I3", "I4"} << inputs
                          << QStringList();
    QTest::newRow("xm2I1O") << int(TModuleTypeBRX::xm2I1O) << QStringList{"I1", "I2", "O1"} << inputs << pro;
    QTest::newRow("xm2I2O") << int(TModuleTypeBRX::xm2I2O) << QStringList{"I1", "I2", "O1", "O2"} << inputs
                            << pro;
    QTest::newRow("xm4I4O") << int(TModuleTypeBRX::xm4I4O)
                            << QStringList{"I1", "I2", "I3", "I4", "O1", "O2", "O3", "O4"} << inputs << pro;
}

// Builds a new module of each type and compares the modes offered on each of its channels, so a
// restriction put on the wrong channel shows up.
void TestPanelBrenlox::opModesPerChannel() {
    QFETCH(int, type);
    QFETCH(QStringList, channels);
    QFETCH(QStringList, inputModes);
    QFETCH(QStringList, outputModes);
    panel().AddModule(1, 100, type);
    TPropModule* module = panel().GetModuleProp(1, 100);
    QVERIFY(module);
    QStringList names;
    // Channels are counted from 1, so the last index is the count itself.
    for (int i = 1; i <= module->GetChannelCount(); ++i)
        names << module->GetChannelName(i);
    QCOMPARE(names, channels);
    // Ordered as the enumeration lists them.
    auto ordered = [](QStringList modes) {
        // The table lists modes in any order, for example xoSND before xoPRO, while
        // offeredValues() follows the enumeration. Sorting by index lets the lists be compared
        // without depending on how a row is written.
        const EnumInfo& info = enumInfo<TModuleOpModeBRX>();
        std::sort(modes.begin(), modes.end(),
                  [&](const QString& a, const QString& b) { return info.indexOf(a) < info.indexOf(b); });
        return modes;
    };
    for (const QString& channel : channels) {
        const bool output = channel.startsWith(QLatin1Char('O'));
        QCOMPARE(offeredValues(*module, channel + "_OP_Mode"), ordered(output ? outputModes : inputModes));
    }
}

// Fetching shows the sounder module's output group by the mode the record holds.
void TestPanelBrenlox::sounderGroupFollowsStoredMode() {
    const QString group = QStringLiteral("C1_Activation_Group_1");
    TPropModule* sounder = panel().GetModuleProp(1, 5);      // SND
    TPropModule* programmable = panel().GetModuleProp(1, 6); // PRO, group 3
    QVERIFY(sounder->IsHidden(group));
    QVERIFY(!programmable->IsHidden(group));
    QCOMPARE(programmable->GetPropText(group), QStringLiteral("3"));

    // Leaving SND puts the module into group 1, which the record must show together with the new
    // mode.
    QVERIFY(sounder->SetPropText("C1_OP_Mode", "xoPRO"));
    QVERIFY(m_fx->recordOnDisk(1, 5, "dsDevice", "C1").contains("OpMode=PRO;Mode1=On;Mode2=On;ActGroup1=1"));
    // Fetching again returns the same object and sets the visibility anew, so the group must still
    // be shown afterwards.
    QCOMPARE(panel().GetModuleProp(1, 5), sounder);
    QVERIFY(!sounder->IsHidden(group));
}

// Setting a zone only posts the change, while clearing one also applies. The test checks both
// halves, since callers that set zones depend on a later apply to save them.
void TestPanelBrenlox::deviceZones() {
    const QByteArray before = fileBytes(m_fx->panelPath());
    QVERIFY(panel().SetDeviceZone(80, 1, 10, "I2"));
    QVERIFY(panel().SetDeviceZone(81, 1, 1, "C1"));
    QCOMPARE(fileBytes(m_fx->panelPath()), before); // posted, not applied
    // The object already shows the posted value although the file does not have it yet.
    QCOMPARE(panel().GetDevice(1, 10)->GetChannelZone("I2"), 80);
    // An output has no zone to set, and there is no device at 11; both are refused by returning
    // false.
    QVERIFY(!panel().SetDeviceZone(80, 1, 10, "O1"));
    QVERIFY(!panel().SetDeviceZone(80, 1, 11, "C1"));

    // The apply made here covers everything pending, so the zones 80 and 81 posted above reach the
    // file along with the cleared one.
    panel().ClearDeviceZone(99, 1, 20, "I2");
    QVERIFY(m_fx->recordOnDisk(1, 20, "dsDevice", "I2").contains("Zone=0"));
    QVERIFY(m_fx->recordOnDisk(1, 10, "dsDevice", "I2").contains("Zone=80"));
    QVERIFY(m_fx->recordOnDisk(1, 1, "dsDevice", "C1").contains("Zone=81"));
}

// The return value tells whether the channel was in the group. Nothing may be taken out when the
// number does not match.
void TestPanelBrenlox::leaveOutputGroup() {
    panel().SetDeviceProtocol(TProtocol::Brenlox);
    QVERIFY(!panel().RemoveFromOutputGroup(4, 1, 6, "C1")); // not in group 4
    // The channel held group 3 in its first field; that field becomes 0 and the second stays 0.
    QVERIFY(panel().RemoveFromOutputGroup(3, 1, 6, "C1"));
    QVERIFY(m_fx->recordOnDisk(1, 6, "dsDevice", "C1").contains("ActGroup1=0;ActGroup2=0"));
    // Only the named channel leaves its group: O3 of the same module keeps group 3.
    QVERIFY(panel().RemoveFromOutputGroup(2, 1, 30, "O2"));
    QVERIFY(m_fx->recordOnDisk(1, 30, "dsDevice", "O2").contains("ActGroup1=0"));
    QVERIFY(m_fx->recordOnDisk(1, 30, "dsDevice", "O3").contains("ActGroup1=3"));
    QVERIFY(!panel().RemoveFromOutputGroup(3, 1, 1, "C1")); // a detector
}

// Deleting has to remove the record and the object together and lower the count; a record without
// an object is not touched.
void TestPanelBrenlox::deletions() {
    const QByteArray before = fileBytes(m_fx->panelPath());
    const int devices = panel().GetDeviceCount(1);
    panel().DeleteDevice(1, 40); // unknown type: left alone
    QCOMPARE(fileBytes(m_fx->panelPath()), before);
    QCOMPARE(panel().GetDeviceCount(1), devices);

    // A QPointer turns null when its object is destroyed. Checking it right after the call shows
    // that the object is gone at once, not at some later turn of an event loop.
    QPointer<TPropDevice> module = panel().GetDevice(1, 30);
    panel().DeleteModule(1, 30);
    QVERIFY(module.isNull());
    QCOMPARE(m_fx->recordOnDisk(1, 30, "dsDevice"), QString());
    // Searches the raw file, because the record lookup above tells only about the device record
    // and not about text left behind in channel records.
    QVERIFY(!fileBytes(m_fx->panelPath()).contains("Entrada 1"));
    QVERIFY(!panel().ModuleExists(1, 30));

    QPointer<TPropDevice> detector = panel().GetDevice(1, 1);
    panel().DeleteDetector(1, 1);
    QVERIFY(detector.isNull());
    QCOMPARE(m_fx->recordOnDisk(1, 1, "dsDevice"), QString());
    // One module and one detector are gone; the refused deletion at 40 must not have counted.
    QCOMPARE(panel().GetDeviceCount(1), devices - 2);
    QVERIFY(m_fx->messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestPanelBrenlox)
#include "tst_panel_brenlox.moc"
