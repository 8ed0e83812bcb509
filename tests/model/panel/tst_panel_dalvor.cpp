// The first brand's panel model: address ranges, operating-mode restrictions by module type, the settings
// by name with their prefixes, zones, deletions and write failures.

#include <QPointer>

#include "BrandPanelFixture.h"
#include "model/devices/DevicesWOD.h"
#include "model/panel/Panel4726_2_Dalvor.h"

using namespace q4726;

namespace {

// Gives the enumeration's names in their order, leaving out the ones hidden at the moment. An
// empty list therefore means that the object offers no value at all, which some module types do
// for OpMode.
QStringList offeredValues(TPropBase& object, const QString& setting) {
    QStringList offered;
    for (const QString& value : object.EnumInfoOf(setting)->names()) {
        if (!object.IsEnumValueHidden(setting, value))
            offered << value;
    }
    return offered;
}

} // namespace

// The fixture is made anew for each function and each data row. Several tests leave posted changes
// or a failing writer behind, and these go with the fixture.
class TestPanelDalvor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lookups_data();
    void lookups();
    void opModeRestrictions_data();
    void opModeRestrictions();
    void restrictionsOnOpening_data();
    void restrictionsOnOpening();
    void reads_data();
    void reads();
    void writes_data();
    void writes();
    void opModeChangeWritesThrough();
    void deviceZones();
    void leaveOutputGroup();
    void deletions();
    void writeFailureIsReported();

private:
    // Owned here; set by init() and deleted by cleanup(), which also resets it so that no stale
    // pointer stays between two tests.
    BrandPanelFixture* m_fx = nullptr;
    TPanel4726_2& panel() { return *m_fx->panel; }
};

void TestPanelDalvor::init() {
    m_fx = new BrandPanelFixture;
    QVERIFY(m_fx->loadWod());
}

void TestPanelDalvor::cleanup() {
    delete m_fx;
    m_fx = nullptr;
}

// Columns hold object names, with an empty text for null. Several rows have a record in the file
// at an address outside the range of its kind: the record exists, but no object may be found for
// it.
void TestPanelDalvor::lookups_data() {
    QTest::addColumn<int>("loop");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("detector"); // FindDetector
    QTest::addColumn<QString>("module");   // FindModule
    QTest::newRow("detector") << 1 << 17 << "Detector_17"
                              << "Detector_17"
                              << "";
    QTest::newRow("last detector address") << 1 << 120 << "Detector_120"
                                           << "Detector_120"
                                           << "";
    // A detector's record beyond the detector addresses, the highest one found being 120.
    // DetectorExists() still answers true for it, as it looks at the records.
    QTest::newRow("detector record at 126") << 1 << 126 << ""
                                            << ""
                                            << "";
    QTest::newRow("127") << 1 << 127 << ""
                         << ""
                         << "";
    QTest::newRow("module") << 1 << 128 << "Module_128"
                            << ""
                            << "Module_128";
    // The opposite case, a module's record down among the detector addresses: neither lookup may
    // return an object.
    QTest::newRow("module record at 100") << 1 << 100 << ""
                                          << ""
                                          << "";
    // Above the module range, so the record is ignored in the same way.
    QTest::newRow("module record at 253") << 1 << 253 << ""
                                          << ""
                                          << "";
    QTest::newRow("free detector address") << 1 << 4 << ""
                                           << ""
                                           << "";
    QTest::newRow("loop 3") << 3 << 200 << "Module_200"
                            << ""
                            << "Module_200";
    QTest::newRow("no loop 2") << 2 << 17 << ""
                               << ""
                               << "";
}

// Runs three lookups on one address, so that an object found by GetDevice() must also be found by
// exactly one of the two narrower lookups.
void TestPanelDalvor::lookups() {
    QFETCH(int, loop);
    QFETCH(int, address);
    QFETCH(QString, device);
    QFETCH(QString, detector);
    QFETCH(QString, module);
    // Turns null into an empty text, so found and not found go through the same comparison.
    auto name = [](TPropDevice* d) { return d ? d->Name() : QString(); };
    QCOMPARE(name(panel().GetDevice(loop, address)), device);
    QCOMPARE(name(panel().FindDetector(loop, address)), detector);
    QCOMPARE(name(panel().FindModule(loop, address)), module);
    // By the records, whatever the address range.
    QCOMPARE(panel().DetectorExists(loop, address),
             loop == 1 && (address == 17 || address == 120 || address == 126));
}

// The modes are written in the order of the enumeration, because the lists are compared without
// sorting. Zone is hidden for the output types, whose modes need no zone.
void TestPanelDalvor::opModeRestrictions_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("zoneHidden");
    QTest::newRow("qm1ZM") << int(TModuleTypeWOD::qm1ZM) << QStringList{"opMCP", "opZMU"} << false;
    QTest::newRow("qmMCP") << int(TModuleTypeWOD::qmMCP) << QStringList{"opMCP", "opMCPW"} << false;
    QTest::newRow("qm1O") << int(TModuleTypeWOD::qm1O) << QStringList{"opPRO"} << true;
    QTest::newRow("qm1SO") << int(TModuleTypeWOD::qm1SO) << QStringList{"opSND", "opPRO"} << true;
    QTest::newRow("qmSD") << int(TModuleTypeWOD::qmSD) << QStringList{"opSND", "opPRO"} << true;
    QTest::newRow("qm1SI") << int(TModuleTypeWOD::qm1SI)
                           << QStringList{"opLOG", "opLOGN", "opMCP", "opDET", "opRRST", "opEXTFLT"} << false;
    QTest::newRow("qm1I1O") << int(TModuleTypeWOD::qm1I1O) << QStringList{"opPRO"} << true;
    QTest::newRow("qmQVA") << int(TModuleTypeWOD::qmQVA) << QStringList{"opFPROT"} << true;
    // The two four-way types offer no mode at all, yet their Zone stays visible.
    QTest::newRow("qm4O") << int(TModuleTypeWOD::qm4O) << QStringList() << false;
    QTest::newRow("qm4ZM") << int(TModuleTypeWOD::qm4ZM) << QStringList() << false;
}

// Adds the type at a free module address and looks at what its object offers, hides and locks.
void TestPanelDalvor::opModeRestrictions() {
    QFETCH(int, type);
    QFETCH(QStringList, modes);
    QFETCH(bool, zoneHidden);
    panel().AddModule(1, 210, type);
    TPropModule* module = panel().GetModuleProp(1, 210);
    QVERIFY(module);
    int layoutChanges = 0;
    // Set after the first fetch, so the counter sees only what the second fetch does. It must stay
    // at 0: fetching again may set the same restrictions but must not report a changed layout.
    module->OnLayoutChanged = [&](TPropBase*) { ++layoutChanges; };
    // Fetched again, as every grid build does: the same narrowing, and no new recount for the inspector.
    QCOMPARE(panel().GetModuleProp(1, 210), module);
    QCOMPARE(layoutChanges, 0);
    QCOMPARE(offeredValues(*module, "OpMode"), modes);
    QCOMPARE(module->IsHidden("Zone"), zoneHidden);
    // Of these types only QVA has its control locked.
    QCOMPARE(module->IsReadOnly("Control"), type == int(TModuleTypeWOD::qmQVA));
}

// Opened from its file, a module is narrowed as a fetched one is: by the type its record holds, read as the
// object reads it (letter case aside); a record naming no type leaves a new object's own type.
void TestPanelDalvor::restrictionsOnOpening_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("zoneHidden");
    // These are the modes of a 1ZM, the type a new object starts with. Rows whose stored text
    // names no type expect the same list, because nothing replaces that starting type.
    const QStringList zoneModes{"opMCP", "opZMU"};
    QTest::newRow("1ZM") << "1ZM" << zoneModes << false;
    QTest::newRow("MCP") << "MCP" << QStringList{"opMCP", "opMCPW"} << false;
    QTest::newRow("1O") << "1O" << QStringList{"opPRO"} << true;
    QTest::newRow("1SO") << "1SO" << QStringList{"opSND", "opPRO"} << true;
    QTest::newRow("SD") << "SD" << QStringList{"opSND", "opPRO"} << true;
    QTest::newRow("1SI") << "1SI" << QStringList{"opLOG", "opLOGN", "opMCP", "opDET", "opRRST", "opEXTFLT"}
                         << false;
    QTest::newRow("1I1O") << "1I1O" << QStringList{"opPRO"} << true;
    QTest::newRow("QVA") << "QVA" << QStringList{"opFPROT"} << true;
    QTest::newRow("4O") << "4O" << QStringList() << false;
    QTest::newRow("4ZM") << "4ZM" << QStringList() << false;
    // Letter case does not matter for the type in the record, so this row expects the same as
    // "QVA".
    QTest::newRow("small letters") << "qva" << QStringList{"opFPROT"} << true;
    QTest::newRow("no such type") << "9XX" << zoneModes << false;
    QTest::newRow("empty") << "" << zoneModes << false;
    // The record is meant to hold the type without its prefix. With the prefix put in front once
    // more, the text matches no type, and the starting type stays.
    QTest::newRow("the prefix twice") << "qmSD" << zoneModes << false;
}

// Changes the type directly in the file and opens the panel again, so the restrictions can come
// only from the loading and not from AddModule().
void TestPanelDalvor::restrictionsOnOpening() {
    QFETCH(QString, stored);
    QFETCH(QStringList, modes);
    QFETCH(bool, zoneHidden);
    // Added as 1O, which offers opPRO alone and hides Zone. The rows that fall back to the
    // starting type expect something else, so a type left over from this object would be noticed.
    panel().AddModule(1, 210, int(TModuleTypeWOD::qm1O));
    {
        // A second store, separate from the panel's own, rewrites the file. The block ends its
        // life before the panel loads that file again.
        RowStore store(panelFileMapping());
        store.open(m_fx->panelPath());
        // Both lookups are checked, because the edit below works on the current record and would
        // otherwise change a different one.
        QVERIFY(store.dataset("dsLoops").locateNumber("LoopNum", 1));
        Dataset& modules = store.dataset("dsModule");
        QVERIFY(modules.locateNumber("Add", 210));
        modules.edit();
        modules.setField("Type", stored);
        // Posting finishes the edit in memory; only applyUpdates() takes it to the file, so both
        // calls are needed, in this order.
        modules.post();
        store.applyUpdates();
    }
    QVERIFY(panel().LoadFromFile(m_fx->work, QStringLiteral("PANEL01.XML")));
    TPropModule* opened = nullptr;
    // Looks the module up by index, counted from 1, and not through GetModuleProp(). That call
    // narrows the object itself and would hide a loading that had not done so.
    for (int n = 1; n <= panel().GetModuleCount(1); ++n) {
        if (panel().GetModuleByIndex(1, n)->Address() == 210)
            opened = panel().GetModuleByIndex(1, n);
    }
    QVERIFY(opened);
    QCOMPARE(offeredValues(*opened, "OpMode"), modes);
    QCOMPARE(opened->IsHidden("Zone"), zoneHidden);
    // The QVA rows are recognised by their only mode, opFPROT, which no other row has.
    QCOMPARE(opened->IsReadOnly("Control"), modes == QStringList{"opFPROT"});
    // Fetched as the grid fetches it: nothing moves.
    QCOMPARE(panel().GetModuleProp(1, 210), opened);
    QCOMPARE(offeredValues(*opened, "OpMode"), modes);
}

// The protocol column matters for the prefixes: the same record reads as qm1SI and opLOGN under
// one protocol and as xm1SI and xoLOGN under the other.
void TestPanelDalvor::reads_data() {
    QTest::addColumn<bool>("detector");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const int dalvor = int(TProtocol::Dalvor);
    const int brenlox = int(TProtocol::Brenlox);
    QTest::newRow("detector type") << true << 17 << dalvor << "Device_Type"
                                   << "qdOHD";
    // The detector's day mode is stored in the field OpMode. The setting named OpMode belongs to
    // modules, so for a detector it reads as empty, two rows below.
    QTest::newRow("detector day mode from OpMode") << true << 17 << dalvor << "DayOpMode"
                                                   << "4";
    QTest::newRow("detector night mode") << true << 17 << dalvor << "NightOpMode"
                                         << "1";
    QTest::newRow("detector has no OpMode") << true << 17 << dalvor << "OpMode"
                                            << "";
    QTest::newRow("detector has no group") << true << 17 << dalvor << "Activation_Group_1"
                                           << "";
    QTest::newRow("detector description") << true << 17 << dalvor << "Description"
                                          << "Sala";
    QTest::newRow("detector zone") << true << 17 << dalvor << "Zone"
                                   << "66";
    QTest::newRow("detector control") << true << 17 << dalvor << "Control"
                                      << "DIS";
    QTest::newRow("detector address") << true << 17 << dalvor << "Address"
                                      << "17";
    QTest::newRow("detector loop") << true << 17 << dalvor << "Loop"
                                   << "1";
    QTest::newRow("detector protocol") << true << 17 << dalvor << "Protocol"
                                       << "dev_Dalvor";
    QTest::newRow("names compare exactly") << true << 17 << dalvor << "description"
                                           << "";
    // The absent-device rows must give an empty text as well, not leave the caller's variable as
    // it was.
    QTest::newRow("absent detector") << true << 18 << dalvor << "Description"
                                     << "";
    QTest::newRow("module type") << false << 128 << dalvor << "Device_Type"
                                 << "qm1SI";
    QTest::newRow("module type, protocol 1") << false << 128 << brenlox << "Device_Type"
                                             << "xm1SI";
    QTest::newRow("module mode") << false << 128 << dalvor << "OpMode"
                                 << "opLOGN";
    QTest::newRow("module mode, protocol 1") << false << 128 << brenlox << "OpMode"
                                             << "xoLOGN";
    QTest::newRow("module protocol 1") << false << 128 << brenlox << "Protocol"
                                       << "dev_Brenlox";
    QTest::newRow("module has no day mode") << false << 128 << dalvor << "DayOpMode"
                                            << "";
    QTest::newRow("module group 1") << false << 150 << dalvor << "Activation_Group_1"
                                    << "4";
    // Module 150 holds two different groups, 4 and 7, so a mix-up of the two fields would show.
    QTest::newRow("module group 2") << false << 150 << dalvor << "Activation_Group_2"
                                    << "7";
    QTest::newRow("module tone 2") << false << 130 << dalvor << "Mode_2"
                                   << "Tone_3";
    QTest::newRow("module tone 1") << false << 130 << dalvor << "Mode_1"
                                   << "On";
    QTest::newRow("module description") << false << 140 << dalvor << "Description"
                                        << "Extinção";
    QTest::newRow("absent module") << false << 129 << dalvor << "Description"
                                   << "";
}

// Sets the protocol first, because the text of types and modes depends on it.
void TestPanelDalvor::reads() {
    QFETCH(bool, detector);
    QFETCH(int, address);
    QFETCH(int, protocol);
    QFETCH(QString, name);
    QFETCH(QString, text);
    panel().SetDeviceProtocol(TProtocol(protocol));
    // A text that no row expects, so a read that does not touch the variable fails even where the
    // expected result is empty.
    QString read = QStringLiteral("stale");
    if (detector)
        panel().DetectorRead(nullptr, 1, address, name, read);
    else
        panel().ModuleRead(nullptr, 1, address, name, read);
    QCOMPARE(read, text);
}

// Each row gives one setting and the field it must change. The stored field often has another
// name, as with Activation_Group_1 and ActGroup1, and types and modes lose their prefix on the
// way.
void TestPanelDalvor::writes_data() {
    QTest::addColumn<bool>("detector");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // "Field=value" in the record on disk; empty: the file is unchanged
    QTest::newRow("detector day mode") << true << 17 << "DayOpMode"
                                       << "5"
                                       << "OpMode=5";
    QTest::newRow("detector night mode") << true << 17 << "NightOpMode"
                                         << "3"
                                         << "NightOpMode=3";
    QTest::newRow("detector type drops prefix") << true << 17 << "Device_Type"
                                                << "qdHD"
                                                << "Type=HD";
    // Quote, ampersand and angle brackets have a meaning in XML, so they must be escaped in the
    // file and come back as typed.
    QTest::newRow("detector description") << true << 17 << "Description"
                                          << "O'Neil & <Cª>"
                                          << "Desc=O'Neil & <Cª>";
    QTest::newRow("detector zone") << true << 17 << "Zone"
                                   << "70"
                                   << "Zone=70";
    QTest::newRow("detector control") << true << 17 << "Control"
                                      << "ENB"
                                      << "Control=ENB";
    // The name matches a field of the record, but for a detector that field is reached only
    // through DayOpMode. Writing opMCP here would otherwise overwrite the day mode.
    QTest::newRow("detector OpMode is no detector setting") << true << 17 << "OpMode"
                                                            << "opMCP"
                                                            << "";
    QTest::newRow("detector loop is not stored") << true << 17 << "Loop"
                                                 << "2"
                                                 << "";
    QTest::newRow("module mode drops prefix") << false << 128 << "OpMode"
                                              << "opDET"
                                              << "OpMode=DET";
    QTest::newRow("module type drops prefix") << false << 128 << "Device_Type"
                                              << "qmMCP"
                                              << "Type=MCP";
    QTest::newRow("module group 1") << false << 128 << "Activation_Group_1"
                                    << "12"
                                    << "ActGroup1=12";
    QTest::newRow("module group 2") << false << 128 << "Activation_Group_2"
                                    << "13"
                                    << "ActGroup2=13";
    QTest::newRow("module tone 1") << false << 130 << "Mode_1"
                                   << "Tone_2"
                                   << "Mode1=Tone_2";
    QTest::newRow("module tone 2") << false << 130 << "Mode_2"
                                   << "On"
                                   << "Mode2=On";
    QTest::newRow("module day mode is no module setting") << false << 128 << "DayOpMode"
                                                          << "3"
                                                          << "";
    QTest::newRow("absent module") << false << 129 << "Description"
                                   << "X"
                                   << "";
}

void TestPanelDalvor::writes() {
    QFETCH(bool, detector);
    QFETCH(int, address);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // The rows without an expected field compare against these bytes, so any change anywhere in
    // the file fails them.
    const QByteArray before = fileBytes(m_fx->panelPath());
    const QString dataset = detector ? QStringLiteral("dsDetector") : QStringLiteral("dsModule");
    if (detector)
        panel().DetectorWrite(nullptr, 1, address, name, text);
    else
        panel().ModuleWrite(nullptr, 1, address, name, text);
    if (stored.isEmpty()) {
        QCOMPARE(fileBytes(m_fx->panelPath()), before);
        return;
    }
    // The field is looked for as a whole, since OpMode=5 would otherwise also be found inside
    // NightOpMode=5.
    const QStringList fields = m_fx->recordOnDisk(1, address, dataset).split(QLatin1Char(';'));
    QVERIFY2(fields.contains(stored), qPrintable(fields.join(';')));
}

// The mode and its effects reach the record; the detector's DayOpMode goes to OpMode.
void TestPanelDalvor::opModeChangeWritesThrough() {
    // SetOpMode() takes the enumeration of this brand, so the object is needed as its own class
    // and not as the general module.
    auto* input = dynamic_cast<TPropModuleWOD*>(panel().GetModuleProp(1, 128));
    // Changing the input to MCP leaves it with zone 65 and no output group; the full record is
    // compared to show that the other fields stay as they were.
    QVERIFY(input->SetOpMode(TModuleOpModeWOD::opMCP));
    QCOMPARE(
        m_fx->recordOnDisk(1, 128, "dsModule"),
        QStringLiteral("Add=128;Type=1SI;Desc=Entrada;Zone=65;Control=ENB;OpMode=MCP;ActGroup1=0;ActGroup2=0;"
                       "Mode1=On;Mode2=On"));
    auto* sounder = dynamic_cast<TPropModuleWOD*>(panel().GetModuleProp(1, 130));
    // A sounder that becomes PRO gets group 1 and has zone 0, as an output in the table of new
    // records does.
    QVERIFY(sounder->SetOpMode(TModuleOpModeWOD::opPRO));
    QVERIFY(m_fx->recordOnDisk(1, 130, "dsModule").contains("Zone=0;Control=ENB;OpMode=PRO;ActGroup1=1"));
    TPropDetector* detector = panel().GetDetectorProp(1, 3);
    // The day mode lands in OpMode while NightOpMode keeps its 2. Both are searched for together,
    // so the first match cannot be the tail of the night field.
    QVERIFY(detector->SetPropText("DayOpMode", "1"));
    QVERIFY(m_fx->recordOnDisk(1, 3, "dsDetector").contains("OpMode=1;NightOpMode=2"));
    QCOMPARE(detector->GetPropText("DayOpMode"), QStringLiteral("1"));
    QVERIFY(m_fx->messages.isEmpty());
}

// The channel is an empty text throughout, as this brand stores the zone in the device's own
// record.
void TestPanelDalvor::deviceZones() {
    const QByteArray before = fileBytes(m_fx->panelPath());
    // Posted, not applied: the next apply takes it to the file.
    QVERIFY(panel().SetDeviceZone(80, 1, 17, QString()));
    QVERIFY(panel().SetDeviceZone(81, 1, 128, QString()));
    QCOMPARE(fileBytes(m_fx->panelPath()), before);
    // The object reads the posted zone before the file has it.
    QCOMPARE(panel().GetDetectorProp(1, 17)->Zone(), 80);
    // No detector at 18, and in the next line no loop 2: both must return false and not add a
    // record.
    QVERIFY(!panel().SetDeviceZone(80, 1, 18, QString()));
    QVERIFY(!panel().SetDeviceZone(80, 2, 17, QString()));

    // Clearing applies, and with it everything still pending, so the zones posted for 17 and 128
    // are in the file afterwards too.
    panel().ClearDeviceZone(99, 1, 3, QString());
    QVERIFY(m_fx->recordOnDisk(1, 3, "dsDetector").contains("Zone=0"));
    QVERIFY(m_fx->recordOnDisk(1, 17, "dsDetector").contains("Zone=80"));
    QVERIFY(m_fx->recordOnDisk(1, 128, "dsModule").contains("Zone=81"));
}

void TestPanelDalvor::leaveOutputGroup() {
    // Module 150 is in groups 4 and 7, so asking for 5 changes nothing and returns false.
    QVERIFY(!panel().RemoveFromOutputGroup(5, 1, 150, QString()));
    // Only the matching field is set to 0. Group 4 stays in the first one and is not moved.
    QVERIFY(panel().RemoveFromOutputGroup(7, 1, 150, QString()));
    QVERIFY(m_fx->recordOnDisk(1, 150, "dsModule").contains("ActGroup1=4;ActGroup2=0"));
    QVERIFY(!panel().RemoveFromOutputGroup(4, 1, 17, QString()));  // a detector
    QVERIFY(!panel().RemoveFromOutputGroup(4, 1, 151, QString())); // no module
}

// The two specific deletions must respect the kind of the device, while DeleteDevice() takes
// whatever is at the address. Object, record and count are checked for each.
void TestPanelDalvor::deletions() {
    // The QPointers watch the objects without owning them, and turn null at the moment the panel
    // destroys them.
    QPointer<TPropDevice> sounder = panel().GetDevice(1, 130);
    QPointer<TPropDevice> detector = panel().GetDevice(1, 17);
    const int modules = panel().GetModuleCount(1);

    panel().DeleteDetector(1, 130); // a module's address: nothing
    QVERIFY(sounder);
    // The record is checked as well as the object, since a wrong deletion could remove one and
    // leave the other.
    QVERIFY(!m_fx->recordOnDisk(1, 130, "dsModule").isEmpty());

    panel().DeleteDevice(1, 130);
    QVERIFY(sounder.isNull());
    QCOMPARE(panel().GetModuleCount(1), modules - 1);
    QCOMPARE(m_fx->recordOnDisk(1, 130, "dsModule"), QString());
    QVERIFY(!panel().ModuleExists(1, 130));

    panel().DeleteModule(1, 17); // a detector's address: nothing
    QVERIFY(detector);
    panel().DeleteDetector(1, 17);
    QVERIFY(detector.isNull());
    QCOMPARE(m_fx->recordOnDisk(1, 17, "dsDetector"), QString());
    QVERIFY(m_fx->messages.isEmpty());
}

// A change that cannot reach the file is told; it stays pending for the next write.
void TestPanelDalvor::writeFailureIsReported() {
    TPropDetector* detector = panel().GetDetectorProp(1, 17);
    const QByteArray before = fileBytes(m_fx->panelPath());
    // From here on each attempt to write the file throws, which stands for a file that cannot be
    // written. The message must contain the text of this error.
    m_fx->dm->panelStore().setWriter(
        [](const QString&, const QByteArray&) { throw Error(QStringLiteral("só de leitura")); });
    // The caller learns of the failure from the false result, the user from the one message; the
    // file keeps its old content.
    QVERIFY(!detector->SetPropText("Description", "Nova"));
    QCOMPARE(m_fx->messages.size(), 1);
    QVERIFY(m_fx->messages.at(0).contains("só de leitura"));
    QCOMPARE(fileBytes(m_fx->panelPath()), before);

    // Emptied so that the next count belongs to AddModule() alone. The description still pending
    // from above must not add a second message.
    m_fx->messages.clear();
    panel().AddModule(1, 210, int(TModuleTypeWOD::qm1O));
    QCOMPARE(m_fx->messages.size(), 1);
    // In memory the module is there, and the next write takes it to the file.
    QVERIFY(panel().GetDevice(1, 210));
    // Removes the failing writer, so the store can write the file again. Without this the apply
    // below would throw out of the test.
    m_fx->dm->panelStore().setWriter(nullptr);
    m_fx->dm->panelStore().applyUpdates();
    // The apply had no new change of its own to save, so finding the module on disk shows that the
    // failed write left it pending instead of dropping it.
    QVERIFY(m_fx->recordOnDisk(1, 210, "dsModule").startsWith("Add=210;Type=1O"));
}

QTEST_GUILESS_MAIN(TestPanelDalvor)
#include "tst_panel_dalvor.moc"
