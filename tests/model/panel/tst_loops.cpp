// Loops and the per-loop device lists of both brands: keys and order, loops added and deleted, the rebuild,
// address changes, default zones, and fetching that writes nothing.

#include <QPointer>

#include "BrandPanelFixture.h"
#include "model/devices/DevicesWOD.h"
#include "model/groups/PropPanel4726_2.h"

using namespace q4726;

namespace {

// Reads every setting of the device, as the inspector and the grids do.
void readAll(TPropDevice& device) {
    // The values are thrown away; what counts is that the getters run, since one that stored a
    // default would show up as a changed file in fetchingWritesNothing.
    for (const QString& name : device.GetPublishedNames())
        device.GetPropText(name);
    for (int i = 1; i <= device.GetChannelCount(); ++i) {
        const QString channel = device.GetChannelName(i);
        device.GetChannelZone(channel);
        device.GetChannelOpMode(channel);
        device.IsSounderChannel(channel);
    }
}

// Swaps the panel store's writer for one that throws, so a save fails with a known text. It stays
// in force until setWriter(nullptr), after which moveUndoneWhenFileCannotBeWritten repeats the
// same move with success.
void failWrites(PanelFixture& fx) {
    fx.dm->panelStore().setWriter(
        [](const QString&, const QByteArray&) { throw Error(QStringLiteral("disco cheio")); });
}

} // namespace

// Apart from keysAndOrder, which works on a bare DeviceList, the tests load a panel through
// BrandPanelFixture and compare what the panel hands out with what its file holds. QPointer tells
// whether an object was freed or kept; recordOnDisk and fileBytes tell whether a change reached
// the disk. Tests with a brx column cover both brands, because one keeps detectors and modules
// together in dsDevice and the other splits them into dsDetector and dsModule.
class TestLoops : public QObject {
    Q_OBJECT

private slots:
    void keysAndOrder();
    void indexAccess_data();
    void indexAccess();
    void rebuildWalksExistingLoops_data();
    void rebuildWalksExistingLoops();
    void loopClass();
    void addAndDeleteLoops();
    void deleteLoopDevicesFreesObjects_data();
    void deleteLoopDevicesFreesObjects();
    void reAddedLoopGetsFreshObjects();
    void moves_data();
    void moves();
    void moveRefusedWhenTaken_data();
    void moveRefusedWhenTaken();
    void moveWithoutRecordRekeysObject();
    void moveUndoneWhenFileCannotBeWritten();
    void defaultZoneFollowsInitialZone();
    void fetchingWritesNothing_data();
    void fetchingWritesNothing();
};

// Keys pad the loop to two digits and the address to four, so text order is number order: 010003
// sorts before 010017, while a plain 17 would sort before 3.
void TestLoops::keysAndOrder() {
    QCOMPARE(DeviceList::key(1, 5), QStringLiteral("010005"));
    QCOMPARE(DeviceList::key(2, 17), QStringLiteral("020017"));
    QCOMPARE(DeviceList::key(4, 252), QStringLiteral("040252"));

    DeviceList list;
    for (int address : {120, 3, 17}) {
        auto device = std::make_unique<TPropDetectorWOD>();
        device->SetName(QString::number(address));
        list.insert(address, std::move(device));
    }
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.at(0)->Name(), QStringLiteral("3"));
    QCOMPARE(list.at(1)->Name(), QStringLiteral("17"));
    QCOMPARE(list.at(2)->Name(), QStringLiteral("120"));
    QVERIFY(!list.at(3));
    QVERIFY(!list.at(-1));
    QCOMPARE(list.find(17), list.at(1));
    QVERIFY(!list.find(18));

    QPointer<TPropDevice> moved = list.find(3);
    QVERIFY(list.rekey(3, 200));
    // After the move to 200 the order is 17, 120, 200, so the same object goes from index 0 to
    // index 2.
    QCOMPARE(list.at(2), moved.data());
    QVERIFY(!list.rekey(17, 200)); // taken
    QVERIFY(!list.rekey(4, 5));    // absent
    QVERIFY(list.remove(200));
    QVERIFY(moved.isNull()); // the list owns its objects
}

// Addresses stand in ascending order, as the index walks them. For loop 1 they add up to 4 + 6 =
// 10 devices in one brand and 2 + 6 = 8 in the other, the counts that rebuildWalksExistingLoops
// expects.
void TestLoops::indexAccess_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<int>("loop");
    QTest::addColumn<QStringList>("detectors");
    QTest::addColumn<QStringList>("modules");
    QTest::newRow("wod loop 1") << false << 1 << QStringList{"3", "17", "120", "126"}
                                << QStringList{"100", "128", "130", "140", "150", "253"};
    QTest::newRow("wod loop 3") << false << 3 << QStringList{"5"} << QStringList{"200"};
    QTest::newRow("wod loop 2 absent") << false << 2 << QStringList() << QStringList();
    // Type XYZ has no object; 129 is out of range but its record is a detector's.
    QTest::newRow("brx loop 1") << true << 1 << QStringList{"1", "129"}
                                << QStringList{"5", "6", "7", "10", "20", "30"};
    QTest::newRow("brx loop 3") << true << 3 << QStringList{"2"} << QStringList{"3"};
}

void TestLoops::indexAccess() {
    QFETCH(bool, brx);
    QFETCH(int, loop);
    QFETCH(QStringList, detectors);
    QFETCH(QStringList, modules);
    BrandPanelFixture fx;
    QVERIFY(brx ? fx.loadBrx() : fx.loadWod());

    QCOMPARE(fx.panel->GetDetectorCount(loop), detectors.size());
    QCOMPARE(fx.panel->GetModuleCount(loop), modules.size());
    QCOMPARE(fx.panel->GetDeviceCount(loop), detectors.size() + modules.size());
    QStringList found;
    for (int n = 1; n <= fx.panel->GetDetectorCount(loop); ++n)
        found << QString::number(fx.panel->GetDetectorByIndex(loop, n)->Address());
    QCOMPARE(found, detectors);
    found.clear();
    for (int n = 1; n <= fx.panel->GetModuleCount(loop); ++n) {
        TPropModule* module = fx.panel->GetModuleByIndex(loop, n);
        QCOMPARE(module->Loop(), loop);
        QCOMPARE(module->Name(), QStringLiteral("Module_%1").arg(module->Address()));
        found << QString::number(module->Address());
    }
    QCOMPARE(found, modules);
    QVERIFY(!fx.panel->GetDetectorByIndex(loop, 0));
    QVERIFY(!fx.panel->GetDetectorByIndex(loop, int(detectors.size()) + 1));
    QVERIFY(!fx.panel->GetModuleByIndex(loop, int(modules.size()) + 1));
    QVERIFY(!fx.panel->GetDetectorByIndex(5, 1));
}

void TestLoops::rebuildWalksExistingLoops_data() {
    QTest::addColumn<bool>("brx");
    QTest::newRow("wod") << false;
    QTest::newRow("brx") << true;
}

// Loops 1 and 3 without 2: loop 3 gets its objects too, and a rebuild replaces every object.
void TestLoops::rebuildWalksExistingLoops() {
    QFETCH(bool, brx);
    BrandPanelFixture fx;
    QVERIFY(brx ? fx.loadBrx() : fx.loadWod());
    QCOMPARE(fx.panel->GetDetectorCount(3), 1);
    QCOMPARE(fx.panel->GetModuleCount(3), 1);
    // QPointer turns null when its object is deleted, so it shows that the rebuild frees the old
    // objects; a raw pointer held across RebuildDeviceProps would dangle.
    QPointer<TPropDetector> before = fx.panel->GetDetectorByIndex(3, 1);
    QCOMPARE(before->Loop(), 3);

    fx.panel->RebuildDeviceProps();
    QVERIFY(before.isNull());
    QCOMPARE(fx.panel->GetDetectorCount(3), 1);
    QCOMPARE(fx.panel->GetDetectorByIndex(3, 1)->Loop(), 3);
    QCOMPARE(fx.panel->GetDeviceCount(1), brx ? 8 : 10);
}

// An edit made straight in dsLoops counts at the next IsLoopClassB call, so the panel must not
// keep its own copy of the class. For a loop without a record the answer is false, and setting a
// class does nothing.
void TestLoops::loopClass() {
    BrandPanelFixture fx;
    QVERIFY(fx.loadWod());
    QVERIFY(!fx.panel->IsLoopClassB(1)); // "A"
    QVERIFY(fx.panel->IsLoopClassB(3));  // "b": letter case does not count
    QVERIFY(!fx.panel->IsLoopClassB(2)); // no such loop
    Dataset& loops = fx.dm->dsLoops();
    QVERIFY(loops.locateNumber("LoopNum", 3));
    loops.edit();
    loops.setField("LoopClass", "a");
    loops.post();
    QVERIFY(!fx.panel->IsLoopClassB(3));

    fx.panel->SetLoopClass(1, 1);
    // A second store opened on the same path reads the file itself, so this proves that the class
    // was saved and not just changed in memory.
    RowStore store(panelFileMapping());
    store.open(fx.panelPath());
    QVERIFY(store.dataset("dsLoops").locateNumber("LoopNum", 1));
    QCOMPARE(store.dataset("dsLoops").field("LoopClass"), QStringLiteral("B"));
    QVERIFY(fx.panel->IsLoopClassB(1));
    fx.panel->SetLoopClass(1, 0);
    QVERIFY(!fx.panel->IsLoopClassB(1));

    const QByteArray bytes = fileBytes(fx.panelPath());
    fx.panel->SetLoopClass(2, 1); // no loop 2: nothing happens
    QCOMPARE(fileBytes(fx.panelPath()), bytes);
    QVERIFY(!fx.panel->LoopExists(2));
}

// Adding a loop that exists returns false and leaves the file byte for byte as it was. Deleting
// takes the loop's records and objects with it, so adding the same number again starts empty.
void TestLoops::addAndDeleteLoops() {
    BrandPanelFixture fx;
    QVERIFY(fx.loadWod());
    const QByteArray before = fileBytes(fx.panelPath());
    QVERIFY(!fx.panel->AddLoop(3)); // exists: nothing changes
    QCOMPARE(fileBytes(fx.panelPath()), before);

    QVERIFY(fx.panel->AddLoop(2));
    QVERIFY(fx.panel->LoopExists(2));
    QVERIFY(fx.panel->IsLoopClassB(2));
    QVERIFY(fileBytes(fx.panelPath()).contains("<Loop LoopNum=\"2\" LoopClass=\"B\"/>"));
    // Loops stay in LoopNum order in the file.
    const QByteArray after = fileBytes(fx.panelPath());
    QVERIFY(after.indexOf("LoopNum=\"1\"") < after.indexOf("LoopNum=\"2\""));
    QVERIFY(after.indexOf("LoopNum=\"2\"") < after.indexOf("LoopNum=\"3\""));

    QPointer<TPropDevice> detector = fx.panel->GetDevice(3, 5);
    QVERIFY(detector);
    fx.panel->DeleteLoop(3);
    QVERIFY(!fx.panel->LoopExists(3));
    QVERIFY(detector.isNull());
    QCOMPARE(fx.panel->GetDeviceCount(3), 0);
    QVERIFY(!fileBytes(fx.panelPath()).contains("LoopNum=\"3\""));
    QVERIFY(!fileBytes(fx.panelPath()).contains("Corredor"));
    QVERIFY(fx.messages.isEmpty());

    // Added again: empty, class B.
    QVERIFY(fx.panel->AddLoop(3));
    QVERIFY(fx.panel->IsLoopClassB(3));
    QVERIFY(!fx.panel->GetDevice(3, 5));
    // The rebuild creates objects from the records; a count still at 0 shows that no device record
    // of the old loop 3 was left behind.
    fx.panel->RebuildDeviceProps();
    QCOMPARE(fx.panel->GetDeviceCount(3), 0);
    fx.panel->DeleteLoop(4); // absent: nothing happens
    QVERIFY(fx.messages.isEmpty());
}

void TestLoops::deleteLoopDevicesFreesObjects_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<int>("detector");
    QTest::addColumn<int>("module");
    QTest::newRow("wod") << false << 17 << 130;
    QTest::newRow("brx") << true << 1 << 5;
}

// Empties loop 1 but keeps the loop itself. The device on loop 3 is the control: its object and
// its record must survive.
void TestLoops::deleteLoopDevicesFreesObjects() {
    QFETCH(bool, brx);
    QFETCH(int, detector);
    QFETCH(int, module);
    BrandPanelFixture fx;
    QVERIFY(brx ? fx.loadBrx() : fx.loadWod());
    QPointer<TPropDevice> kept = fx.panel->GetDevice(3, brx ? 2 : 5);
    QPointer<TPropDevice> gone = fx.panel->GetDevice(1, detector);
    QVERIFY(kept && gone);

    QVERIFY(fx.panel->DeleteLoopDevices(1));
    QVERIFY(gone.isNull());
    QVERIFY(kept);
    QCOMPARE(fx.panel->GetDeviceCount(1), 0);
    QVERIFY(!fx.panel->DetectorExists(1, detector));
    QVERIFY(!fx.panel->ModuleExists(1, module));
    QVERIFY(!fx.panel->GetDevice(1, detector));
    QVERIFY(fx.panel->LoopExists(1));
    QCOMPARE(fx.recordOnDisk(1, detector, brx ? "dsDevice" : "dsDetector"), QString());
    QCOMPARE(fx.recordOnDisk(1, module, brx ? "dsDevice" : "dsModule"), QString());
    QVERIFY(!fx.recordOnDisk(3, brx ? 2 : 5, brx ? "dsDevice" : "dsDetector").isEmpty());
    QCOMPARE(fx.panel->GetDeviceCount(3), 2);
}

// A module added where a deleted one was must not inherit its restrictions.
void TestLoops::reAddedLoopGetsFreshObjects() {
    BrandPanelFixture fx;
    QVERIFY(fx.loadWod());
    // Module 140 starts as a type that hides Zone and locks Control. Those marks sit on the
    // object, so deleting the loop must drop it; a reused object would still carry them under the
    // new type.
    TPropModule* extinction = fx.panel->GetModuleProp(1, 140);
    QVERIFY(extinction->IsHidden("Zone"));
    QVERIFY(extinction->IsReadOnly("Control"));
    fx.panel->DeleteLoop(1);
    QVERIFY(fx.panel->AddLoop(1));
    fx.panel->AddModule(1, 140, int(TModuleTypeWOD::qm1ZM));
    TPropModule* zoneUnit = fx.panel->GetModuleProp(1, 140);
    QVERIFY(zoneUnit);
    QVERIFY(!zoneUnit->IsHidden("Zone"));
    QVERIFY(!zoneUnit->IsReadOnly("Control"));
    QCOMPARE(zoneUnit->GetTypeOrdinal(), int(TModuleTypeWOD::qm1ZM));
}

void TestLoops::moves_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<bool>("detector");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("dataset");
    QTest::newRow("wod detector") << false << true << 17 << 18 << "dsDetector";
    QTest::newRow("wod module") << false << false << 130 << 131 << "dsModule";
    QTest::newRow("brx detector") << true << true << 1 << 2 << "dsDevice";
    QTest::newRow("brx module with channels") << true << false << 20 << 21 << "dsDevice";
}

void TestLoops::moves() {
    QFETCH(bool, brx);
    QFETCH(bool, detector);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, dataset);
    BrandPanelFixture fx;
    QVERIFY(brx ? fx.loadBrx() : fx.loadWod());
    QPointer<TPropDevice> device = fx.panel->GetDevice(1, from);
    QVERIFY(device);
    const QString record = fx.recordOnDisk(1, from, dataset);
    // Channel records are kept apart from the device, in dsChannelMod, and are found by its
    // address. Left behind by a move they would belong to no device, so the list at the new
    // address must equal this one.
    const QStringList channels = fx.channelsOnDisk(1, from, "dsChannelMod");

    QVERIFY(detector ? fx.panel->ChangeDetectorAddress(1, from, to)
                     : fx.panel->ChangeModuleAddress(1, from, to));
    QVERIFY(fx.messages.isEmpty());
    QCOMPARE(fx.recordOnDisk(1, from, dataset), QString());
    // Nothing but the address may differ: for a move from 17 to 18, the old record with Add=17
    // replaced by Add=18 must equal the new one.
    QCOMPARE(fx.recordOnDisk(1, to, dataset),
             QString(record).replace(QStringLiteral("Add=%1").arg(from), QStringLiteral("Add=%1").arg(to)));
    QCOMPARE(fx.channelsOnDisk(1, to, "dsChannelMod"), channels);
    // The same object, found under its new address, writing into its moved record.
    QCOMPARE(fx.panel->GetDevice(1, to), device.data());
    QCOMPARE(device->Address(), to);
    QVERIFY(!(detector ? fx.panel->DetectorExists(1, from) : fx.panel->ModuleExists(1, from)));
    // One brand describes the whole device, the other a single channel, so the setting is
    // Description, C1_Description or I1_Description, and the check below looks in the matching C1
    // or I1 record.
    const QString setting = !brx       ? QStringLiteral("Description")
                            : detector ? QStringLiteral("C1_Description")
                                       : QStringLiteral("I1_Description");
    QVERIFY(device->SetPropText(setting, QStringLiteral("Movido")));
    QVERIFY(fx.recordOnDisk(1, to, dataset, brx ? (detector ? "C1" : "I1") : "").contains("Desc=Movido"));
    // The inspector caption keeps the name it was made with.
    QCOMPARE(device->Name(),
             (detector ? QStringLiteral("Detector_") : QStringLiteral("Module_")) + QString::number(from));
}

void TestLoops::moveRefusedWhenTaken_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<bool>("detector");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("wod detector onto detector") << false << true << 17 << 3;
    QTest::newRow("wod module onto module") << false << false << 128 << 130;
    QTest::newRow("wod outside any address") << false << false << 128 << 256;
    // In this brand detectors and modules share one set of addresses, so the module at 5 blocks a
    // detector, and the detector at 1 blocks a module.
    QTest::newRow("brx detector onto module") << true << true << 1 << 5;
    QTest::newRow("brx module onto detector") << true << false << 5 << 1;
    // The record at 40 has a type without an object, so the object list alone would call the
    // address free; the refusal has to come from the record.
    QTest::newRow("brx module onto unknown type") << true << false << 5 << 40;
    // The record at 5 is a module's: a detector move must not carry it off.
    QTest::newRow("brx detector move of a module") << true << true << 5 << 50;
}

void TestLoops::moveRefusedWhenTaken() {
    QFETCH(bool, brx);
    QFETCH(bool, detector);
    QFETCH(int, from);
    QFETCH(int, to);
    BrandPanelFixture fx;
    QVERIFY(brx ? fx.loadBrx() : fx.loadWod());
    // Taken before the attempt, to show that a refusal changes nothing: the file, the count, the
    // objects found at both addresses and the moving object's own address. The target may be null,
    // as at 40, and must then stay null.
    const QByteArray bytes = fileBytes(fx.panelPath());
    const int count = fx.panel->GetDeviceCount(1);
    TPropDevice* moving = fx.panel->GetDevice(1, from);
    TPropDevice* target = fx.panel->GetDevice(1, to);

    QVERIFY(!(detector ? fx.panel->ChangeDetectorAddress(1, from, to)
                       : fx.panel->ChangeModuleAddress(1, from, to)));
    QCOMPARE(fileBytes(fx.panelPath()), bytes);
    QCOMPARE(fx.panel->GetDeviceCount(1), count);
    QCOMPARE(fx.panel->GetDevice(1, from), moving);
    QCOMPARE(fx.panel->GetDevice(1, to), target);
    QCOMPARE(moving->Address(), from);
}

// An object whose record is absent is still re-keyed and told its address; nothing is written.
void TestLoops::moveWithoutRecordRekeysObject() {
    BrandPanelFixture fx;
    QVERIFY(fx.loadWod());
    const QByteArray bytes = fileBytes(fx.panelPath());
    // GetDetectorProp hands out an object even where no record exists, while FindDetector goes by
    // the record and finds nothing. That gives an object without a record to move.
    QPointer<TPropDetector> loose = fx.panel->GetDetectorProp(1, 60);
    QVERIFY(loose);
    QVERIFY(!fx.panel->FindDetector(1, 60));
    QVERIFY(fx.panel->ChangeDetectorAddress(1, 60, 61));
    QCOMPARE(fx.panel->GetDetectorProp(1, 61), loose.data());
    QCOMPARE(loose->Address(), 61);
    QCOMPARE(fileBytes(fx.panelPath()), bytes);
    // An object without record takes its address too.
    QVERIFY(!fx.panel->ChangeDetectorAddress(1, 17, 61));
    QVERIFY(!fx.panel->ChangeDetectorAddress(1, 70, 71)); // neither record nor object
}

void TestLoops::moveUndoneWhenFileCannotBeWritten() {
    BrandPanelFixture fx;
    QVERIFY(fx.loadBrx());
    const QByteArray bytes = fileBytes(fx.panelPath());
    TPropDevice* module = fx.panel->GetDevice(1, 20);
    failWrites(fx);
    // A failed save makes the move return false, with one message that carries the writer's error
    // text. The record, the object's place in the list and its address must be as before, or the
    // object would read and write under an address that has no record.
    QVERIFY(!fx.panel->ChangeModuleAddress(1, 20, 21));
    QCOMPARE(fx.messages.size(), 1);
    QVERIFY(fx.messages.at(0).contains("disco cheio"));
    QCOMPARE(fileBytes(fx.panelPath()), bytes);
    QCOMPARE(fx.panel->GetDevice(1, 20), module);
    QVERIFY(!fx.panel->GetDevice(1, 21));
    QCOMPARE(module->Address(), 20);
    // Record and object still agree: the object reads its own record.
    QCOMPARE(module->GetPropText("I2_Description"), QStringLiteral("B"));
    fx.dm->panelStore().setWriter(nullptr);
    // The same move works once saving does, so the failed attempt left nothing at 21 that would
    // count as taken. Channel I2 comes along with its text.
    QVERIFY(fx.panel->ChangeModuleAddress(1, 20, 21));
    QVERIFY(fx.recordOnDisk(1, 21, "dsDevice", "I2").contains("Desc=B"));
}

// The default zone comes from the panel settings, yet the objects hold a copy of it: a change from
// 65 to 81 must reach objects fetched earlier as well as new records.
void TestLoops::defaultZoneFollowsInitialZone() {
    BrandPanelFixture fx;
    QVERIFY(fx.loadWod());
    auto* input = dynamic_cast<TPropModuleWOD*>(fx.panel->GetModuleProp(1, 128));
    QCOMPARE(input->DefaultZone, 65);
    QCOMPARE(fx.panel->GetDetectorProp(1, 3)->DefaultZone, 65);
    QVERIFY(fx.panel->panelSettings()->setInitialZone(81));
    QCOMPARE(fx.panel->GetDetectorProp(1, 3)->DefaultZone, 81);
    QCOMPARE(fx.panel->GetModuleProp(1, 128), input);
    QCOMPARE(input->DefaultZone, 81);
    // After the mode change the record on disk has zone 81; an object that still held 65 would put
    // the old default into the file.
    QVERIFY(input->SetOpMode(TModuleOpModeWOD::opMCP));
    QVERIFY(fx.recordOnDisk(1, 128, "dsModule").contains("Zone=81;Control=ENB;OpMode=MCP"));
    // New records take the current initial zone too.
    fx.panel->AddModule(1, 210, int(TModuleTypeWOD::qmMCP));
    QVERIFY(fx.recordOnDisk(1, 210, "dsModule").contains("Zone=81"));
}

void TestLoops::fetchingWritesNothing_data() {
    QTest::addColumn<bool>("brx");
    QTest::newRow("wod") << false;
    QTest::newRow("brx") << true;
}

// Showing a panel must not rewrite its file: the close-time check would ask to save a panel nobody changed.
void TestLoops::fetchingWritesNothing() {
    QFETCH(bool, brx);
    BrandPanelFixture fx;
    QVERIFY(brx ? fx.loadBrx() : fx.loadWod());
    // Setting the protocol must not write either, so it is done before the file is compared with
    // the test data it came from.
    fx.panel->SetDeviceProtocol(brx ? TProtocol::Brenlox : TProtocol::Dalvor);
    const QByteArray bytes = fileBytes(fx.panelPath());
    // The time catches a save that writes the same bytes again, which a comparison of contents
    // alone would miss.
    const QDateTime time = fx.fileTime();
    QCOMPARE(bytes, fileBytes(testData(brx ? fx.brxFile() : fx.wodFile())));

    int fetched = 0;
    // RebuildDeviceProps ends each round, so the second one reads freshly built objects and would
    // show a write caused by the rebuild or by a first read after it.
    for (int round = 0; round < 2; ++round) {
        for (int loop = 1; loop <= 4; ++loop) {
            for (int address = 1; address <= 255; ++address) {
                // One device can come back from more than one of these lookups, so fetched counts
                // reads and not devices.
                TPropDevice* const devices[] = {fx.panel->GetDevice(loop, address),
                                                fx.panel->FindModule(loop, address),
                                                fx.panel->FindDetector(loop, address)};
                for (TPropDevice* device : devices) {
                    if (device) {
                        readAll(*device);
                        ++fetched;
                    }
                }
            }
        }
        fx.panel->RebuildDeviceProps();
    }
    // Without this check the test would also pass if the lookups found nothing and no getter ran.
    QVERIFY(fetched > 20);
    QCOMPARE(fx.dm->panelStore().changeCount(), 0);
    QCOMPARE(fileBytes(fx.panelPath()), bytes);
    QCOMPARE(fx.fileTime(), time);
    QVERIFY(fx.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestLoops)
#include "tst_loops.moc"
