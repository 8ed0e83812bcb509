// The record (and for the second brand, the channel records) that adding each device type of both brands
// writes to the panel file, field by field.

#include "BrandPanelFixture.h"
#include "model/devices/BRXChannels.h"
#include "model/devices/DevicesWOD.h"

using namespace q4726;

namespace {

// The data table carries the kind as an int, so newRow() and QFETCH need no metatype for this
// enum; newRecord() compares the number with int(Kind::Detector).
enum class Kind { Detector, Module };

// Expected text of a first-brand module record at address 210. Description, second group and both
// tones are the same for each type, so they are written into the pattern; what differs comes in as
// arguments. For example "QVA", "DIS", "FPROT", "0", "1" gives
// Type=QVA;Desc=;Zone=0;Control=DIS;OpMode=FPROT;ActGroup1=1.
QString wodModule(const char* type, const char* control, const char* opMode, const char* zone,
                  const char* group1) {
    // The record is compared as one string, so the order of the fields counts as much as their
    // values. The arguments follow the placeholder numbers, zone before control, not the order of
    // the parameters.
    return QStringLiteral("Add=210;Type=%1;Desc=;Zone=%2;Control=%3;OpMode=%4;ActGroup1=%5;ActGroup2=0;"
                          "Mode1=On;Mode2=On")
        .arg(QLatin1String(type), QLatin1String(zone), QLatin1String(control), QLatin1String(opMode),
             QLatin1String(group1));
}

// Expected text of one module channel of the second brand. The tones stand before the groups here,
// the reverse of wodModule(), and Control is ENB for each type in the table.
QString brxChannel(const QString& id, const char* zone, const char* opMode, const char* group1) {
    return QStringLiteral(
               "Id=%1;Desc=;Zone=%2;Control=ENB;OpMode=%3;Mode1=On;Mode2=On;ActGroup1=%4;ActGroup2=0")
        .arg(id, QLatin1String(zone), QLatin1String(opMode), QLatin1String(group1));
}

// Inputs come first, then outputs, each numbered from 1: brxChannels(2, 1) gives I1, I2, O1.
// Inputs start as LOGN without a group, outputs as PRO in group 1. newRecord() checks the order
// too, so the loops cannot be swapped.
QStringList brxChannels(int inputs, int outputs) {
    QStringList channels;
    for (int i = 1; i <= inputs; ++i)
        channels << brxChannel(QStringLiteral("I%1").arg(i), "0", "LOGN", "0");
    for (int i = 1; i <= outputs; ++i)
        channels << brxChannel(QStringLiteral("O%1").arg(i), "0", "PRO", "1");
    return channels;
}

} // namespace

class TestNewDeviceRecords : public QObject {
    Q_OBJECT

private slots:
    void newRecord_data();
    void newRecord();
};

// Each row names the enumerator it adds. First-brand rows leave the channel list empty, because
// there all settings sit in the one record.
void TestNewDeviceRecords::newRecord_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("channels");

    const int det = int(Kind::Detector);
    const int mod = int(Kind::Module);
    // Address 60 has to agree with the one newRecord() chooses for first-brand detectors. The four
    // types differ only in the text put in place of %1.
    const QString wodDetector =
        QStringLiteral("Add=60;Type=%1;Desc=;Zone=65;Control=ENB;OpMode=3;NightOpMode=2");
    QTest::newRow("qdID") << false << det << int(TDetectorTypeWOD::qdID) << wodDetector.arg("ID")
                          << QStringList();
    QTest::newRow("qdOD") << false << det << int(TDetectorTypeWOD::qdOD) << wodDetector.arg("OD")
                          << QStringList();
    QTest::newRow("qdOHD") << false << det << int(TDetectorTypeWOD::qdOHD) << wodDetector.arg("OHD")
                           << QStringList();
    QTest::newRow("qdHD") << false << det << int(TDetectorTypeWOD::qdHD) << wodDetector.arg("HD")
                          << QStringList();
    QTest::newRow("qm1ZM") << false << mod << int(TModuleTypeWOD::qm1ZM)
                           << wodModule("1ZM", "ENB", "ZMU", "65", "1") << QStringList();
    QTest::newRow("qmMCP") << false << mod << int(TModuleTypeWOD::qmMCP)
                           << wodModule("MCP", "ENB", "MCP", "65", "1") << QStringList();
    QTest::newRow("qm1O") << false << mod << int(TModuleTypeWOD::qm1O)
                          << wodModule("1O", "ENB", "PRO", "0", "1") << QStringList();
    // The sounder types start without an output group, while the other first-brand modules start
    // in group 1.
    QTest::newRow("qm1SO") << false << mod << int(TModuleTypeWOD::qm1SO)
                           << wodModule("1SO", "ENB", "SND", "0", "0") << QStringList();
    QTest::newRow("qmSD") << false << mod << int(TModuleTypeWOD::qmSD)
                          << wodModule("SD", "ENB", "SND", "0", "0") << QStringList();
    QTest::newRow("qm1SI") << false << mod << int(TModuleTypeWOD::qm1SI)
                           << wodModule("1SI", "ENB", "LOGN", "0", "1") << QStringList();
    QTest::newRow("qm1I1O") << false << mod << int(TModuleTypeWOD::qm1I1O)
                            << wodModule("1I1O", "ENB", "PRO", "0", "1") << QStringList();
    // The one type in the table that starts disabled.
    QTest::newRow("qmQVA") << false << mod << int(TModuleTypeWOD::qmQVA)
                           << wodModule("QVA", "DIS", "FPROT", "0", "1") << QStringList();
    QTest::newRow("qm4O") << false << mod << int(TModuleTypeWOD::qm4O)
                          << wodModule("4O", "ENB", "MCP", "0", "1") << QStringList();
    QTest::newRow("qm4ZM") << false << mod << int(TModuleTypeWOD::qm4ZM)
                           << wodModule("4ZM", "ENB", "MCP", "65", "1") << QStringList();

    // In the second brand the device record holds just address and type; what the first brand
    // keeps beside them moves to channel C1 with the same starting values, zone 65, day mode 3 and
    // night mode 2.
    const QString detectorChannel = QStringLiteral("Id=C1;Desc=;Zone=65;Control=ENB;OpMode=3;NightOpMode=2");
    QTest::newRow("xdOD") << true << det << int(TDetectorTypeBRX::xdOD) << QStringLiteral("Add=100;Type=OD")
                          << QStringList{detectorChannel};
    QTest::newRow("xdOHD") << true << det << int(TDetectorTypeBRX::xdOHD)
                           << QStringLiteral("Add=100;Type=OHD") << QStringList{detectorChannel};
    QTest::newRow("xdHD") << true << det << int(TDetectorTypeBRX::xdHD) << QStringLiteral("Add=100;Type=HD")
                          << QStringList{detectorChannel};
    const QString c1 = QStringLiteral("C1");
    // Single-channel modules use C1 whether they are inputs or outputs. Their group starts at 0,
    // unlike the first brand's 1ZM, which starts at 1.
    QTest::newRow("xm1ZM") << true << mod << int(TModuleTypeBRX::xm1ZM) << QStringLiteral("Add=100;Type=1ZM")
                           << QStringList{brxChannel(c1, "65", "ZMU", "0")};
    QTest::newRow("xmMCP") << true << mod << int(TModuleTypeBRX::xmMCP) << QStringLiteral("Add=100;Type=MCP")
                           << QStringList{brxChannel(c1, "65", "MCP", "0")};
    QTest::newRow("xm1SO") << true << mod << int(TModuleTypeBRX::xm1SO) << QStringLiteral("Add=100;Type=1SO")
                           << QStringList{brxChannel(c1, "0", "SND", "0")};
    QTest::newRow("xmSD") << true << mod << int(TModuleTypeBRX::xmSD) << QStringLiteral("Add=100;Type=SD")
                          << QStringList{brxChannel(c1, "0", "SND", "0")};
    QTest::newRow("xm1SI") << true << mod << int(TModuleTypeBRX::xm1SI) << QStringLiteral("Add=100;Type=1SI")
                           << QStringList{brxChannel(c1, "0", "LOGN", "0")};
    QTest::newRow("xm4I") << true << mod << int(TModuleTypeBRX::xm4I) << QStringLiteral("Add=100;Type=4I")
                          << brxChannels(4, 0);
    QTest::newRow("xm2I1O") << true << mod << int(TModuleTypeBRX::xm2I1O)
                            << QStringLiteral("Add=100;Type=2I1O") << brxChannels(2, 1);
    QTest::newRow("xm2I2O") << true << mod << int(TModuleTypeBRX::xm2I2O)
                            << QStringLiteral("Add=100;Type=2I2O") << brxChannels(2, 2);
    QTest::newRow("xm4I4O") << true << mod << int(TModuleTypeBRX::xm4I4O)
                            << QStringLiteral("Add=100;Type=4I4O") << brxChannels(4, 4);
}

// Adds one device to a freshly loaded panel, then checks the file first and the object in memory
// second, so a record that is right on disk but wrong in memory still fails.
void TestNewDeviceRecords::newRecord() {
    QFETCH(bool, brx);
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QString, record);
    QFETCH(QStringList, channels);

    BrandPanelFixture fx;
    QVERIFY(brx ? fx.loadBrx() : fx.loadWod());
    const bool detector = kind == int(Kind::Detector);
    // Has to match the Add= value in the expected text: 100 for both kinds of the second brand, 60
    // for a first-brand detector and 210 for a first-brand module.
    const int address = brx ? 100 : detector ? 60 : 210;
    // Taken before the addition, since the loaded panel may already have devices on loop 1; the
    // checks below look at the difference.
    const int detectors = fx.panel->GetDetectorCount(1);
    const int modules = fx.panel->GetModuleCount(1);
    if (detector)
        fx.panel->AddDetector(1, address, type);
    else
        fx.panel->AddModule(1, address, type);
    // A failed write is reported through the messages, so their text is printed when the list is
    // not empty.
    QVERIFY2(fx.messages.isEmpty(), qPrintable(fx.messages.join('\n')));

    // The second brand keeps both kinds in one dataset, the first brand has one for each.
    const QString dataset = brx        ? QStringLiteral("dsDevice")
                            : detector ? QStringLiteral("dsDetector")
                                       : QStringLiteral("dsModule");
    QCOMPARE(fx.recordOnDisk(1, address, dataset), record);
    if (brx) {
        const QString channelSet = detector ? QStringLiteral("dsChannelDet") : QStringLiteral("dsChannelMod");
        QStringList ids;
        // The first field is the id, and mid(3) drops "Id=": "Id=O2;Desc=;..." becomes "O2".
        for (const QString& channel : channels)
            ids << channel.section(QLatin1Char(';'), 0, 0).mid(3);
        // Channel records in the order the type lists them.
        QCOMPARE(fx.channelsOnDisk(1, address, channelSet), ids);
        // The ids have already been compared as a list, so an extra or missing channel fails
        // before this loop, which then compares each record in full.
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(fx.recordOnDisk(1, address, dataset, ids.at(i)), channels.at(i));
    }

    // The object is made at once, named by its address, of the brand's class for the type.
    TPropDevice* device = fx.panel->GetDevice(1, address);
    // Stops the test here when there is no object, before the pointer is used.
    QVERIFY(device);
    QCOMPARE(device->Name(),
             (detector ? QStringLiteral("Detector_") : QStringLiteral("Module_")) + QString::number(address));
    QCOMPARE(device->GetTypeOrdinal(), type);
    QCOMPARE(device->Address(), address);
    // Only the count of the added kind may grow. The other one is checked as well, so a device
    // counted as both detector and module fails.
    QCOMPARE(fx.panel->GetDetectorCount(1), detectors + (detector ? 1 : 0));
    QCOMPARE(fx.panel->GetModuleCount(1), modules + (detector ? 0 : 1));
    if (brx && !detector) {
        const auto brxType = TModuleTypeBRX(type);
        const bool own = brxType == TModuleTypeBRX::xm4I || brxType == TModuleTypeBRX::xm2I1O ||
                         brxType == TModuleTypeBRX::xm2I2O || brxType == TModuleTypeBRX::xm4I4O;
        QCOMPARE(device->GetChannelCount(), channels.size());
        QCOMPARE(dynamic_cast<TPropBRX_CI*>(device) != nullptr, !own);
    }
}

QTEST_GUILESS_MAIN(TestNewDeviceRecords)
#include "tst_loops_newrecords.moc"
