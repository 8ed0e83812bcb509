/*
 * Checks the device classes of both brands against hand-written expectations, with an in-memory
 * store in the place of the panel model. boundDevice() creates the object for a type name, gives
 * it a fixed loop and address and attaches a DeviceStore; a test then puts stored texts in, acts
 * on the device and compares store.writes, which keeps the order of the writes. The attached
 * handlers hold a pointer to the store, so the store is declared before the devices and outlives
 * them. The table-driven tests take what a class publishes from ClassExpectation values and what
 * depends on the single type from the row.
 */
#include <QtTest>

#include <memory>
#include <typeindex>

#include "model/DeviceStoreFixture.h"
#include "model/devices/BRXChannels.h"
#include "model/devices/DevicesBRX.h"
#include "model/devices/DevicesWOD.h"

using namespace q4726;
using q4726::test::DeviceStore;

namespace {

// The three numbers differ, so a loop, an address and a default zone taken for one another make a
// comparison fail.
constexpr int kLoop = 2;
constexpr int kAddress = 17;
// The rows of opModeEffects_data() spell this number out as Zone=7, so a change here has to be
// made there too.
constexpr int kDefaultZone = 7;

// The class the panel model creates for a stored device type, by the type's value name.
std::unique_ptr<TPropDevice> makeDevice(const QString& type) {
    // The first two letters choose the class: qdHD gives TPropDetectorWOD, xdHD gives
    // TPropDetectorBRX.
    if (type.startsWith(QLatin1String("qd")))
        return std::make_unique<TPropDetectorWOD>();
    if (type.startsWith(QLatin1String("qm")))
        return std::make_unique<TPropModuleWOD>();
    if (type.startsWith(QLatin1String("xd")))
        return std::make_unique<TPropDetectorBRX>();
    // A name with none of the three prefixes is looked up as a BRX module type, and the type
    // chooses the channel class: xm2I1O gives TPropBRX_2I1O, xm1ZM gives TPropBRX_CI.
    return makeModuleBRX(enumFromName<TModuleTypeBRX>(type));
}

// A device of that type at kLoop/kAddress, bound to the store, which holds its type.
std::unique_ptr<TPropDevice> boundDevice(const QString& type, DeviceStore& store) {
    auto device = makeDevice(type);
    // Loop, address and default zone are set before attach(), because SetAddress() on a bound
    // module writes the address to the store. In this order store.writes is still empty when the
    // test begins.
    device->SetLoop(kLoop);
    device->SetAddress(kAddress);
    device->DefaultZone = kDefaultZone;
    // Each device bound here uses the same loop and address, so a second call on the same store
    // replaces the type the first device reads. put() fills the store without an entry in
    // store.writes.
    store.put(kLoop, kAddress, QStringLiteral("Device_Type"), type);
    store.attach(*device);
    return device;
}

// Turns the tag of a data row into the exact class. std::type_index has no default constructor, so
// a lookup has to pass a fallback value.
const QHash<QString, std::type_index>& classTags() {
    static const QHash<QString, std::type_index> tags{
        {QStringLiteral("DetectorWOD"), typeid(TPropDetectorWOD)},
        {QStringLiteral("ModuleWOD"), typeid(TPropModuleWOD)},
        {QStringLiteral("DetectorBRX"), typeid(TPropDetectorBRX)},
        {QStringLiteral("BRX_CI"), typeid(TPropBRX_CI)},
        {QStringLiteral("BRX_4I"), typeid(TPropBRX_4I)},
        {QStringLiteral("BRX_2I1O"), typeid(TPropBRX_2I1O)},
        {QStringLiteral("BRX_2I2O"), typeid(TPropBRX_2I2O)},
        {QStringLiteral("BRX_4I4O"), typeid(TPropBRX_4I4O)},
    };
    return tags;
}

// For "I1" the list is I1_Description, I1_Zone, I1_Control, I1_OP_Mode. The order counts, since
// the lists are compared as a whole.
QStringList inputChannel(const QString& c) {
    return {c + "_Description", c + "_Zone", c + "_Control", c + "_OP_Mode"};
}
// An output channel has two activation groups where an input channel has a zone.
QStringList outputChannel(const QString& c) {
    return {c + "_Description", c + "_Control", c + "_OP_Mode", c + "_Activation_Group_1",
            c + "_Activation_Group_2"};
}
// The second activation group is published but not shown, so it is absent here.
QStringList visibleOutputChannel(const QString& c) {
    return {c + "_Description", c + "_Control", c + "_OP_Mode", c + "_Activation_Group_1"};
}

// What every class of one kind has, whatever its device type.
struct ClassExpectation {
    // A key of classTags().
    QString tag;
    // Both this list and the visible one are in the order the class reports them; a different
    // order fails the test.
    QStringList settings;
    QStringList visible;
    // Looked up by name, so the order is free. A setting that is not listed must not be read-only,
    // and the same holds for maxLength30.
    QStringList readOnly;
    QStringList limits; // "name min max error text"
    QStringList maxLength30;
    QString helpFolder;
    // The type a new object shows before a store tells it the real one.
    QString defaultType;
};

// The expectation of each class starts its settings with these six names, in this order.
const QStringList kBase{"Protocol", "Loop", "Address", "Description", "Zone", "Control"};
// The BRX classes hide the device's own description, zone and control, as their channels carry
// these. The WOD classes show them and hide Protocol.
const QStringList kBaseShownBRX{"Loop", "Address"};
// The double space before the first 1 belongs to the message and has to stay, because the text is
// compared character by character.
const QString kModeLimit = QString::fromUtf8("1 5 O valor de modOp. deve ser entre  1 e 5");
const QString kGroupLimit = QString::fromUtf8("0 50 Valor do grupo activação deve situar-se entre 0 e 50");

// Everything but Protocol is shown, and Zone can be edited, unlike C1_Zone of the BRX detector.
// The day and night modes share the range 1 to 5 but not the message.
ClassExpectation detectorWOD() {
    return {"DetectorWOD",
            kBase + QStringList{"Device_Type", "DayOpMode", "NightOpMode"},
            {"Loop", "Address", "Description", "Zone", "Control", "Device_Type", "DayOpMode", "NightOpMode"},
            {"Loop", "Address", "Device_Type"},
            {"DayOpMode " + kModeLimit, "NightOpMode 1 5 O valor de modoOp. noite deve ser entre 1 e 5"},
            {"Description"},
            "Device\\",
            "qdID"};
}

// Activation_Group_2, Mode_1 and Mode_2 are published but hidden. Activation_Group_1 is shown
// read-only, while the hidden second group is not marked so. Both have the range 0 to 50.
ClassExpectation moduleWOD() {
    return {
        "ModuleWOD",
        kBase + QStringList{"Device_Type", "OpMode", "Activation_Group_1", "Activation_Group_2", "Mode_1",
                            "Mode_2"},
        {"Loop", "Address", "Description", "Zone", "Control", "Device_Type", "OpMode", "Activation_Group_1"},
        {"Loop", "Address", "Device_Type", "Activation_Group_1"},
        {"Activation_Group_1 " + kGroupLimit, "Activation_Group_2 " + kGroupLimit},
        {"Description"},
        "Device\\",
        "qm1ZM"};
}

// The one channel carries its own description, control, zone and modes. C1_ID is published ahead
// of them but not shown, and it has no place in the shared list for that reason.
ClassExpectation detectorBRX() {
    const QStringList channel{"C1_Description", "C1_Control", "C1_Zone", "C1_DayOpMode", "C1_NightOpMode"};
    return {"DetectorBRX",
            kBase + QStringList{"Device_Type", "C1_ID"} + channel,
            kBaseShownBRX + QStringList{"Device_Type"} + channel,
            {"Loop", "Address", "Device_Type", "C1_Zone"},
            {"C1_DayOpMode " + kModeLimit, "C1_NightOpMode " + kModeLimit},
            {"Description", "C1_Description"},
            "Device\\",
            "xdOD"};
}

// Builds the expectation of a module with separate input and output channels, inputs first, as the
// class publishes them. BRX_2I1O with I1, I2 and O1 comes to 7 + 4 + 4 + 5 = 20 settings, of which
// 3 + 4 + 4 + 4 = 15 are shown.
ClassExpectation moduleBRX(const QString& tag, const QStringList& inputs, const QStringList& outputs) {
    ClassExpectation e{tag,
                       kBase + QStringList{"Device_Type"},
                       kBaseShownBRX + QStringList{"Device_Type"},
                       {"Loop", "Address", "Device_Type"},
                       {},
                       {"Description"},
                       "BrenloxDevice\\",
                       "xm1ZM"};
    for (const QString& c : inputs) {
        e.settings += inputChannel(c);
        e.visible += inputChannel(c);
        // The zone of an input is shown but cannot be edited directly; it follows the operating
        // mode.
        e.readOnly += c + "_Zone";
        e.maxLength30 += c + "_Description";
    }
    for (const QString& c : outputs) {
        e.settings += outputChannel(c);
        e.visible += visibleOutputChannel(c);
        // Both groups are read-only, also the second one, which is not among the visible settings.
        e.readOnly += QStringList{c + "_Activation_Group_1", c + "_Activation_Group_2"};
        e.maxLength30 += c + "_Description";
    }
    return e;
}

// Not built with moduleBRX(), because the single channel C1 has the zone of an input and the two
// groups of an output at once.
ClassExpectation moduleBRX_CI() {
    ClassExpectation e{
        "BRX_CI",
        kBase + QStringList{"Device_Type"},
        kBaseShownBRX + QStringList{"Device_Type"},
        {"Loop", "Address", "Device_Type", "C1_Zone", "C1_Activation_Group_1", "C1_Activation_Group_2"},
        {},
        {"Description", "C1_Description"},
        "BrenloxDevice\\",
        "xm1ZM"};
    const QStringList c1{"C1_Description", "C1_Zone", "C1_Control", "C1_OP_Mode", "C1_Activation_Group_1"};
    e.settings += c1 + QStringList{"C1_Activation_Group_2"};
    e.visible += c1;
    return e;
}

// The value a fresh object shows for a setting; its device type is the class's first.
QString defaultText(const QString& setting, const QString& defaultType) {
    static const QHash<QString, QString> bySuffix{
        {"Protocol", "dev_Dalvor"}, {"Control", "DIS"}, {"OpMode", "opSND"}, {"OP_Mode", "xoSND"},
        {"Mode_1", "On"},           {"Mode_2", "On"},   {"Description", ""}, {"ID", ""},
    };
    // Has to come before the table, which holds no device type; without it the answer would be
    // "0".
    if (setting == QLatin1String("Device_Type"))
        return defaultType;
    // A suffix serves all channels: I3_OP_Mode ends in _OP_Mode and gives xoSND, while plain
    // OpMode matches as a whole and gives opSND. DayOpMode has no underscore before OpMode, so it
    // matches nothing and gets "0". The order of a QHash is not fixed, so no setting may match two
    // keys.
    for (auto it = bySuffix.begin(); it != bySuffix.end(); ++it) {
        if (setting == it.key() || setting.endsWith('_' + it.key()))
            return it.value();
    }
    return QStringLiteral("0");
}

// Channel numbers start at 1. A device whose single channel has no name gives a list with one
// empty string, not an empty list.
QStringList channelList(TPropDevice& device) {
    QStringList names;
    for (int i = 1; i <= device.GetChannelCount(); ++i)
        names.append(device.GetChannelName(i));
    return names;
}

} // namespace

// Each slot makes its own devices, and its own store where it needs one, so no slot relies on
// another having run. Qt Test runs a slot with a _data partner once per row of that partner.
class TestDevices : public QObject {
    Q_OBJECT

private slots:
    void everyDeviceType_data();
    void everyDeviceType();
    void metadataOfEachClass_data();
    void metadataOfEachClass();
    void opModeCaptionsAgreeAcrossBrands();
    void valuesTravelByLoopAndAddress();
    void loopIsPlainAndAddressWritesThrough();
    void baseDeviceNeverCallsHandlers();
    void storedTextThatFailsKeepsTheValue();
    void channelQueriesAnswerFailuresSafely();
    void zoneFollowsOperatingMode();
    void opModeEffects_data();
    void opModeEffects();
    void storedModeSetsVisibilityWithoutWriting();
    void failedModeWriteMovesNothing();
    void activationGroupsOfFirstBrandModule();
    void activationGroupsOfChannels();
    void leaveOutputGroup_data();
    void leaveOutputGroup();
};

// --- one row per device type of both brands ---------------------------------------------------------------

void TestDevices::everyDeviceType_data() {
    // The order of the columns is the order in which the row lambda streams its values; QFETCH
    // finds them again by name and type.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("classTag");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("readOnly");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QStringList>("maxLength30");
    QTest::addColumn<QString>("helpFolder");
    QTest::addColumn<QString>("defaultType");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("moduleKind"); // I input, O output, Z uses a zone; "detector"
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QStringList>("inputChannels");
    QTest::addColumn<QStringList>("outputChannels");

    // The expectation fills the columns that are the same for the whole class, the other arguments
    // those that differ between the types of one class.
    auto row = [](const QString& type, const ClassExpectation& e, int points, const QString& kind,
                  const QStringList& channels, const QStringList& inputs, const QStringList& outputs) {
        QTest::newRow(qPrintable(type))
            << type << e.tag << e.settings << e.visible << e.readOnly << e.limits << e.maxLength30
            << e.helpFolder << e.defaultType << points << kind << channels << inputs << outputs;
    };
    // One channel without a name, which is what the WOD devices report. noChannel below is a truly
    // empty list, for devices where no channel counts as input or as output.
    const QStringList none{""};
    const QStringList c1{"C1"};
    const QStringList noChannel;

    for (const char* t : {"qdID", "qdOD", "qdOHD", "qdHD"})
        row(t, detectorWOD(), 1, "detector", none, noChannel, noChannel);
    row("qm1ZM", moduleWOD(), 1, "IZ", none, noChannel, noChannel);
    row("qmMCP", moduleWOD(), 1, "IZ", none, noChannel, noChannel);
    row("qm1O", moduleWOD(), 1, "O", none, noChannel, noChannel);
    row("qm1SO", moduleWOD(), 1, "O", none, noChannel, noChannel);
    row("qmSD", moduleWOD(), 1, "O", none, noChannel, noChannel);
    row("qm1SI", moduleWOD(), 1, "I", none, noChannel, noChannel); // a zone only in some modes
    row("qm1I1O", moduleWOD(), 1, "IO", none, noChannel, noChannel);
    row("qmQVA", moduleWOD(), 1, "O", none, noChannel, noChannel);
    // The four-point modules count neither as input nor as output and use no zone, hence the empty
    // kind. They are still modules, since the kind is not "detector".
    row("qm4O", moduleWOD(), 4, "", none, noChannel, noChannel);
    row("qm4ZM", moduleWOD(), 4, "", none, noChannel, noChannel);

    // C1 of a BRX detector counts both as an input and as an output channel.
    for (const char* t : {"xdOD", "xdOHD", "xdHD"})
        row(t, detectorBRX(), 1, "detector", c1, c1, c1);
    row("xm1ZM", moduleBRX_CI(), 1, "IZ", c1, c1, noChannel);
    row("xmMCP", moduleBRX_CI(), 1, "IZ", c1, c1, noChannel);
    row("xm1SO", moduleBRX_CI(), 1, "O", c1, noChannel, c1);
    row("xmSD", moduleBRX_CI(), 1, "O", c1, noChannel, c1);
    // C1 of this type is in both channel lists, although the module as a whole counts as an input
    // module alone.
    row("xm1SI", moduleBRX_CI(), 1, "I", c1, c1, c1);
    const QStringList i4{"I1", "I2", "I3", "I4"};
    const QStringList o4{"O1", "O2", "O3", "O4"};
    // The point count stays 1 with four or even eight channels; for these modules it is the
    // channel list that tells how many there are.
    row("xm4I", moduleBRX("BRX_4I", i4, {}), 1, "I", i4, i4, noChannel);
    row("xm2I1O", moduleBRX("BRX_2I1O", {"I1", "I2"}, {"O1"}), 1, "IO", {"I1", "I2", "O1"}, {"I1", "I2"},
        {"O1"});
    row("xm2I2O", moduleBRX("BRX_2I2O", {"I1", "I2"}, {"O1", "O2"}), 1, "IO", {"I1", "I2", "O1", "O2"},
        {"I1", "I2"}, {"O1", "O2"});
    row("xm4I4O", moduleBRX("BRX_4I4O", i4, o4), 1, "IO", i4 + o4, i4, o4);
}

void TestDevices::everyDeviceType() {
    QFETCH(QString, type);
    QFETCH(QString, classTag);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, readOnly);
    QFETCH(QStringList, limits);
    QFETCH(QStringList, maxLength30);
    QFETCH(QString, helpFolder);
    QFETCH(QString, defaultType);
    QFETCH(int, points);
    QFETCH(QString, moduleKind);
    QFETCH(QStringList, channels);
    QFETCH(QStringList, inputChannels);
    QFETCH(QStringList, outputChannels);

    // As constructed, before any store is attached.
    auto fresh = makeDevice(type);
    // typeid of the object gives its exact class, so a base or a derived class would not pass. An
    // unknown tag falls back to typeid(void), which matches no device, and so fails too.
    QVERIFY2(std::type_index(typeid(*fresh)) == classTags().value(classTag, typeid(void)),
             qPrintable(classTag));
    QCOMPARE(fresh->GetPublishedNames(), settings);
    QStringList shown;
    for (int i = 0; i < fresh->VisibleCount(); ++i)
        shown.append(fresh->VisibleName(i));
    QCOMPARE(shown, visible);
    QVERIFY(fresh->IsHidden("Protocol"));
    QCOMPARE(fresh->HelpFolder, helpFolder);
    for (const QString& name : settings) {
        QCOMPARE(fresh->GetPropText(name), defaultText(name, defaultType));
        QVERIFY2(fresh->IsReadOnly(name) == readOnly.contains(name), qPrintable(name));
        QVERIFY2(fresh->HasMaxLength(name) == maxLength30.contains(name), qPrintable(name));
        if (maxLength30.contains(name))
            QCOMPARE(fresh->GetMaxLength(name, 0), 30);
        // Collects the limit entry of this setting, if it has one. The space after the name marks
        // its end, so the entry of a longer name is not picked up.
        QStringList limit;
        for (const QString& entry : limits) {
            if (entry.startsWith(name + ' '))
                limit.append(entry);
        }
        QVERIFY2(fresh->HasRange(name) == !limit.isEmpty(), qPrintable(name));
        if (limit.isEmpty())
            continue;
        // In "DayOpMode 1 5 O valor ..." the parts 1 and 2 are the bounds, and section 3 onwards
        // is the whole message with its own spaces kept.
        const QStringList parts = limit.first().split(' ');
        QCOMPARE(fresh->GetMinValue(name), parts.at(1).toInt());
        QCOMPARE(fresh->GetMaxValue(name), parts.at(2).toInt());
        const QString message = limit.first().section(' ', 3);
        // A value below the minimum and one above the maximum are reported with the same text.
        for (uint8_t code : {uint8_t(ecBelowMin), uint8_t(ecAboveMax)}) {
            QString text;
            fresh->GetErrorText(name, code, text);
            QCOMPARE(text, message);
        }
    }

    // Bound to a store that holds the device type.
    DeviceStore store;
    // A new object of a qdHD row still shows qdID, the first type of its class. The checks that
    // depend on the type therefore need the store that holds it.
    auto device = boundDevice(type, store);
    QCOMPARE(device->GetTypeOrdinal(), device->EnumInfoOf("Device_Type")->valueOf(type));
    QCOMPARE(device->GetPointCount(), points);
    QCOMPARE(device->IsDetector(), moduleKind == QLatin1String("detector"));
    QCOMPARE(device->IsModule(), moduleKind != QLatin1String("detector"));
    // Detectors skip this block, as they are not derived from TPropModule.
    if (auto* module = dynamic_cast<TPropModule*>(device.get())) {
        QCOMPARE(module->IsInputModule(), moduleKind.contains('I'));
        QCOMPARE(module->IsOutputModule(), moduleKind.contains('O'));
        QCOMPARE(module->UsesZone(), moduleKind.contains('Z'));
        QVERIFY(!module->IsFireBrigade());
    }
    QCOMPARE(channelList(*device), channels);
    // Numbers below 1 give the first channel's name instead of failing.
    QCOMPARE(device->GetChannelName(0), channels.first());
    QCOMPARE(device->GetChannelName(-3), channels.first());
    QStringList inputs, outputs;
    // The answers are collected in channel order and compared as lists, so a channel wrongly taken
    // for an input or an output shows by its name.
    for (const QString& c : channelList(*device)) {
        if (device->IsInputChannel(c))
            inputs.append(c);
        if (device->IsOutputChannel(c))
            outputs.append(c);
        QVERIFY(!device->IsFireBrigadeChannel(c));
    }
    QCOMPARE(inputs, inputChannels);
    QCOMPARE(outputs, outputChannels);
    // Asking for type, kind and channels must not write anything back.
    QVERIFY(store.writes.isEmpty());
}

// --- captions and value captions of each class -------------------------------------------------------------

void TestDevices::metadataOfEachClass_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("captions");      // setting=caption
    QTest::addColumn<QStringList>("valueCaptions"); // setting-value=caption

    const QStringList control{"Control-DIS=Desactiv.", "Control-ENB=Activar"};
    // A few operating modes as their tables name them; that every mode has a caption, and the same one in
    // both brands, is opModeCaptionsAgreeAcrossBrands.
    auto opModes = [](const QString& setting, const QString& prefix) {
        // The modes stand without the brand prefix. With the setting OpMode and the prefix op, the
        // row SND becomes "OpMode-opSND=Sirene".
        const char* const rows[][2] = {{"MCP", "Botoneira"},
                                       {"SND", "Sirene"},
                                       {"PRO", "Programável"},
                                       {"QVA", "Unid. de Controlo de Extinção"},
                                       {"UKSB", "Camp. esc. RU"}};
        QStringList list;
        for (const auto& [mode, caption] : rows) {
            const QString m = QString::fromLatin1(mode);
            // The first brand has no UKSB, the second no QVA.
            if (m != QLatin1String(prefix == QLatin1String("op") ? "UKSB" : "QVA"))
                list.append(setting + '-' + prefix + m + '=' + QString::fromUtf8(caption));
        }
        return list;
    };

    QTest::newRow("detector WOD") << "qdOD" << QStringList{"Device_Type=Device Type", "DayOpMode=DayOpMode"}
                                  << control + QStringList{"Device_Type-qdID=ID", "Device_Type-qdOD=OD",
                                                           "Device_Type-qdOHD=OHD", "Device_Type-qdHD=HD"};
    QTest::newRow("module WOD") << "qm1SO" << QStringList{"Activation_Group_1=Grupo output", "OpMode=OpMode"}
                                << control + opModes("OpMode", "op") +
                                       QStringList{"Device_Type-qm1ZM=1ZM",   "Device_Type-qmMCP=MCP",
                                                   "Device_Type-qm1O=1O",     "Device_Type-qm1SO=1SO",
                                                   "Device_Type-qmSD=SD",     "Device_Type-qm1SI=1I",
                                                   "Device_Type-qm1I1O=1I1O", "Device_Type-qmQVA=QVA",
                                                   "Device_Type-qm4O=4O",     "Device_Type-qm4ZM=4ZM"};
    QTest::newRow("detector BRX")
        << "xdOHD" << QStringList{"C1_Description=Description", "C1_Control=Control",          "C1_Zone=Zone",
                                  "C1_DayOpMode=Day OpMode",    "C1_NightOpMode=Night OpMode", "C1_ID=C1 ID"}
        << QStringList{"C1_Control-DIS=Desactiv.", "C1_Control-ENB=Activar", "Device_Type-xdOD=OD",
                       "Device_Type-xdOHD=OHD", "Device_Type-xdHD=HD"};
    // A caption is the value name without its xm prefix, except for xm1SI, which is captioned 1I.
    const QStringList brxTypes{
        "Device_Type-xm1ZM=1ZM",   "Device_Type-xmMCP=MCP",   "Device_Type-xm1SO=1SO",
        "Device_Type-xmSD=SD",     "Device_Type-xm1SI=1I",    "Device_Type-xm4I=4I",
        "Device_Type-xm2I1O=2I1O", "Device_Type-xm2I2O=2I2O", "Device_Type-xm4I4O=4I4O"};
    // A class with the single channel C1 leaves the channel out of its captions, "Zone", whereas
    // the 4I4O row below expects "I4 Zone". The first activation group is "Output Group" in both.
    QTest::newRow("BRX one channel") << "xm1SI"
                                     << QStringList{"C1_Activation_Group_1=Output Group",
                                                    "C1_Control=Control", "C1_Zone=Zone",
                                                    "C1_Description=Description", "C1_OP_Mode=OpMode"}
                                     << brxTypes + opModes("C1_OP_Mode", "xo") +
                                            QStringList{"C1_Control-DIS=Desactiv.", "C1_Control-ENB=Activar"};
    QTest::newRow("BRX 4I4O") << "xm4I4O"
                              << QStringList{"O3_Activation_Group_1=Output Group", "I2_OP_Mode=I2 OP Mode",
                                             "I4_Zone=I4 Zone"}
                              << opModes("I3_OP_Mode", "xo") + opModes("O4_OP_Mode", "xo") +
                                     QStringList{"O2_Control-DIS=Desactiv.", "I1_Control-ENB=Activar"};
    QTest::newRow("BRX 2I2O") << "xm2I2O" << QStringList{"O2_Activation_Group_1=Output Group"}
                              << opModes("O2_OP_Mode", "xo") + opModes("I1_OP_Mode", "xo");
}

void TestDevices::metadataOfEachClass() {
    QFETCH(QString, type);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, valueCaptions);
    auto device = makeDevice(type);
    // Checks the listed captions alone; a setting absent from the row is not looked at.
    for (const QString& entry : captions) {
        const QString name = entry.section('=', 0, 0);
        QCOMPARE(device->GetCaption(name), entry.section('=', 1));
    }
    for (const QString& entry : valueCaptions) {
        // "OpMode-opSND=Sirene" splits into the setting OpMode, the value opSND and the caption
        // Sirene.
        const QString key = entry.section('=', 0, 0);
        const QString setting = key.section('-', 0, 0);
        const QString value = key.section('-', 1);
        const QString caption = entry.section('=', 1);
        // The caption is checked in both directions. The way back works only while no two values
        // of a setting share a caption.
        QCOMPARE(device->GetEnumCaption(setting, value), caption);
        QCOMPARE(device->EnumValueFromCaption(setting, caption), value);
    }
}

// Pairs the operating modes of the two brands by name and requires the same caption for each pair,
// on top of a caption for every mode of either brand.
void TestDevices::opModeCaptionsAgreeAcrossBrands() {
    const auto wod = makeDevice(QStringLiteral("qm1SO"));
    const auto brx = makeDevice(QStringLiteral("xm4I4O"));
    const EnumInfo& wodModes = enumInfo<TModuleOpModeWOD>();
    const EnumInfo& brxModes = enumInfo<TModuleOpModeBRX>();
    int shared = 0;
    for (const QString& wodMode : wodModes.names()) {
        const QString caption = wod->GetEnumCaption("OpMode", wodMode);
        // A registered caption, not the value name shown as it is.
        QVERIFY2(!caption.isEmpty() && caption != wodMode, qPrintable(wodMode));
        // Replaces the prefix: opSND becomes xoSND. A mode the other brand does not have is left
        // out of the comparison.
        const QString brxMode = "xo" + wodMode.mid(2);
        if (brxModes.indexOf(brxMode) < 0)
            continue;
        ++shared;
        // The first and the last channel of each side, since every channel has captions of its own
        // to register.
        for (const char* channel : {"I1", "I4", "O1", "O4"})
            QCOMPARE(brx->GetEnumCaption(QLatin1String(channel) + QStringLiteral("_OP_Mode"), brxMode),
                     caption);
    }
    // The loop above starts from the WOD modes and misses those that exist for BRX alone; this one
    // covers them.
    for (const QString& brxMode : brxModes.names()) {
        const QString caption = brx->GetEnumCaption("I2_OP_Mode", brxMode);
        QVERIFY2(!caption.isEmpty() && caption != brxMode, qPrintable(brxMode));
    }
    // Without a minimum the test would pass with nothing compared, for example after a prefix had
    // changed and every pair was skipped.
    QVERIFY(shared >= 10);
}

// --- how values travel
// ---------------------------------------------------------------------------------------

void TestDevices::valuesTravelByLoopAndAddress() {
    DeviceStore store;
    struct Call {
        int loop = 0, address = 0;
        QString name, text;
    } lastWrite;
    auto detector = boundDevice("qdOHD", store);
    // The store's handler is copied before it is replaced, so that the wrapper can note the call
    // and still pass it on. Without the copy the text would never reach the store.
    auto storeWrite = detector->OnDetectorWrite;
    detector->OnDetectorWrite = [&](TPropDevice* sender, quint8 loop, quint8 address, const QString& name,
                                    const QString& text) {
        QCOMPARE(sender, detector.get());
        lastWrite = {loop, address, name, text};
        storeWrite(sender, loop, address, name, text);
    };

    // Device texts reach the store as typed: no quote escaping on the way in or out.
    const QString text = QStringLiteral("Sala 'A' \"norte\" & <sul>");
    QVERIFY(detector->SetPropText("Description", text));
    QCOMPARE(lastWrite.loop, kLoop);
    QCOMPARE(lastWrite.address, kAddress);
    QCOMPARE(lastWrite.name, QStringLiteral("Description"));
    QCOMPARE(lastWrite.text, text);
    QCOMPARE(store.at(kLoop, kAddress, "Description"), text);

    // Changes the store behind the device's back; the next Description() has to return the new
    // text, not the one set before.
    store.put(kLoop, kAddress, "Description", "Corredor \"B\"");
    QCOMPARE(detector->Description(), QStringLiteral("Corredor \"B\""));
    QVERIFY(store.detectorReads > 0);
    QCOMPARE(store.moduleReads, 0);

    // A module goes through the module handlers only.
    auto module = boundDevice("xm2I1O", store);
    // Drops the detector's write from above, so that the comparison sees the module's write alone.
    store.writes.clear();
    QVERIFY(module->SetPropText("O1_Description", "Porta"));
    QCOMPARE(store.writes, QStringList{"M:O1_Description=Porta"});
    // The detector part has already raised this counter, so the test compares it with its value
    // here rather than with 0.
    const int detectorReads = store.detectorReads;
    store.put(kLoop, kAddress, "I2_Zone", "12");
    QCOMPARE(module->GetChannelZone("I2"), 12);
    QCOMPARE(store.detectorReads, detectorReads);
}

void TestDevices::loopIsPlainAndAddressWritesThrough() {
    DeviceStore store;
    auto module = boundDevice("qm1SO", store);
    store.put(kLoop, kAddress, "Loop", "4");
    QCOMPARE(module->GetPropText("Loop"), QString::number(kLoop)); // never read from the store
    // Loop is marked read-only, yet SetPropText() accepts it: the mark is a property to ask for
    // and does not refuse the call here.
    QVERIFY(module->SetPropText("Loop", "3"));
    QCOMPARE(module->Loop(), 3);
    QVERIFY(store.writes.isEmpty());

    // Unlike the loop, a new address goes to the store at once, through the module handler.
    QVERIFY(module->SetAddress(18));
    QCOMPARE(store.writes, QStringList{"M:Address=18"});

    // Loop and address name the record written; a value beyond their range is refused, not wrapped.
    store.writes.clear();
    // Cut to eight bits, 273 would become 273 - 256 = 17, the valid address of another record. A
    // value out of range throws, whereas a write that fails in the store makes SetPropText()
    // return false.
    QVERIFY_THROWS_EXCEPTION(Error, module->SetPropText("Address", "273"));
    QVERIFY_THROWS_EXCEPTION(Error, module->SetPropText("Address", "0"));
    QVERIFY_THROWS_EXCEPTION(Error, module->SetPropText("Loop", "5"));
    QCOMPARE(module->Loop(), 3);
    QVERIFY(store.writes.isEmpty());
    // The largest value that fits the handlers' quint8 address is accepted.
    QVERIFY(module->SetPropText("Address", "255"));
}

void TestDevices::baseDeviceNeverCallsHandlers() {
    DeviceStore store;
    // The base class itself, neither detector nor module, so no pair of handlers belongs to it
    // even though attach() sets all four.
    TPropDevice device;
    device.SetLoop(1);
    device.SetAddress(5);
    store.attach(device);
    store.put(1, 5, "Description", "stored");
    QString text = "untouched";
    // False means that nothing was read, and the caller's text is left alone even though the store
    // holds one for this loop and address.
    QVERIFY(!device.ReadValue("Description", text));
    QCOMPARE(text, QStringLiteral("untouched"));
    // Without a handler the value stays in the object, and the call still succeeds.
    QVERIFY(device.SetPropText("Description", "typed"));
    QCOMPARE(device.Description(), QStringLiteral("typed"));
    QVERIFY(store.writes.isEmpty());
    QCOMPARE(store.detectorReads + store.moduleReads, 0);
    // The base class answers with one channel without a name, which is neither an input nor an
    // output.
    QCOMPARE(device.GetChannelCount(), 1);
    QCOMPARE(device.GetChannelName(1), QString());
    QVERIFY(!device.IsInputChannel("") && !device.IsOutputChannel(""));
}

void TestDevices::storedTextThatFailsKeepsTheValue() {
    DeviceStore store;
    auto module = boundDevice("qm1SO", store);
    store.put(kLoop, kAddress, "Zone", "9");
    QCOMPARE(module->Zone(), 9);
    // "9x" is not a number, so the last good value, 9, remains and no error is raised.
    store.put(kLoop, kAddress, "Zone", "9x");
    QCOMPARE(module->Zone(), 9);
    // Value names are matched without regard to case, so "enb" is read as ENB. "ON" below is no
    // value name, so ENB stays.
    store.put(kLoop, kAddress, "Control", "enb");
    QCOMPARE(module->Control(), TDeviceControl::ENB);
    store.put(kLoop, kAddress, "Control", "ON");
    QCOMPARE(module->Control(), TDeviceControl::ENB);
    // A setting without a stored text empties a text and leaves a number as it was.
    store.put(kLoop, kAddress, "Description", "Hall");
    QCOMPARE(module->Description(), QStringLiteral("Hall"));
    store.values.remove(DeviceStore::key(kLoop, kAddress, "Description"));
    store.values.remove(DeviceStore::key(kLoop, kAddress, "Zone"));
    QCOMPARE(module->Description(), QString());
    QCOMPARE(module->Zone(), 9);
}

// --- channel queries -------------------------------------------------------------------------------------

void TestDevices::channelQueriesAnswerFailuresSafely() {
    DeviceStore store;
    // The four devices share one record, whose type ends up as xm1SO, the last one bound. The
    // checks below rest on the classes and on the channel settings.
    auto detectorBRX = boundDevice("xdOD", store);
    auto moduleWOD = boundDevice("qm1SO", store);
    auto outputs = boundDevice("xm2I1O", store);
    auto single = boundDevice("xm1SO", store);

    // No operating mode to read: never taken for a sounder (whose mode has the ordinal 0) or programmable.
    QCOMPARE(detectorBRX->GetChannelOpMode("C1"), TPropDevice::NoOpMode);
    QCOMPARE(moduleWOD->GetChannelOpMode(""), TPropDevice::NoOpMode);
    // O7 is no channel of this module. It gets NoOpMode, from which the sounder and programmable
    // queries answer false.
    QCOMPARE(outputs->GetChannelOpMode("O7"), TPropDevice::NoOpMode);
    QVERIFY(!outputs->IsSounderChannel("O7"));
    QVERIFY(!outputs->IsProgrammableChannel("O7"));
    QVERIFY(!moduleWOD->IsProgrammableChannel(""));
    QVERIFY(!detectorBRX->IsSounderChannel("C1"));
    QVERIFY(!moduleWOD->IsSounderChannel(""));
    // Real modes are still recognised.
    store.put(kLoop, kAddress, "C1_OP_Mode", "xoSND");
    QVERIFY(single->IsSounderChannel("C1"));
    store.put(kLoop, kAddress, "C1_OP_Mode", "xoPRO");
    QVERIFY(single->IsProgrammableChannel("C1"));
    QVERIFY(!single->IsSounderChannel("C1"));

    // Zones of channels that have none read as 0, and setting them changes nothing.
    store.put(kLoop, kAddress, "O1_Zone", "4");
    // O1 is an output and has no zone setting, so the text just stored under O1_Zone is not looked
    // at.
    QCOMPARE(outputs->GetChannelZone("O1"), 0);
    outputs->SetChannelZone("O1", 6);
    outputs->SetChannelZone("", 6);
    QVERIFY(store.writes.isEmpty());
    // I2 is an input with a zone, so here the same call does write, once.
    outputs->SetChannelZone("I2", 6);
    QCOMPARE(store.writes, QStringList{"M:I2_Zone=6"});
    QCOMPARE(outputs->GetChannelZone("I2"), 6);
    QCOMPARE(moduleWOD->GetChannelZone(""), 0);

    // A detector's channel always has a zone.
    QVERIFY(detectorBRX->ChannelUsesZone("C1"));
    QVERIFY(boundDevice("qdHD", store)->ChannelUsesZone(""));
    QVERIFY(!moduleWOD->ChannelUsesZone(""));
}

void TestDevices::zoneFollowsOperatingMode() {
    DeviceStore store;
    auto inputs = boundDevice("xm4I", store);
    const EnumInfo& brx = enumInfo<TModuleOpModeBRX>();
    // These four modes give an input a zone. The loop goes through all BRX modes, so a new mode is
    // expected to have none until it is added here.
    const QStringList zonedBRX{"xoMCP", "xoMCPW", "xoDET", "xoZMU"};
    for (const QString& mode : brx.names()) {
        store.put(kLoop, kAddress, "I3_OP_Mode", mode);
        // The mode is returned as its enumeration value, the same for each channel.
        QCOMPARE(inputs->GetChannelOpMode("I3"), brx.valueOf(mode));
        QVERIFY2(inputs->ChannelUsesZone("I3") == zonedBRX.contains(mode), qPrintable(mode));
    }

    // A first-brand 1SI module has a zone only in the zone modes; 1ZM always, 4ZM never.
    auto si = boundDevice("qm1SI", store);
    const QStringList zonedWOD{"opMCP", "opMCPW", "opDET", "opZMU"};
    for (const QString& mode : enumInfo<TModuleOpModeWOD>().names()) {
        store.put(kLoop, kAddress, "OpMode", mode);
        // The cast is valid because a qm type is created as a TPropModuleWOD, which is a
        // TPropModule.
        QVERIFY2(static_cast<TPropModule*>(si.get())->UsesZone() == zonedWOD.contains(mode),
                 qPrintable(mode));
    }
    // Changes the type under the existing object: type-dependent answers follow the stored text,
    // not the type the object was created for.
    store.put(kLoop, kAddress, "Device_Type", "qm4ZM");
    QVERIFY(!static_cast<TPropModule*>(si.get())->UsesZone());
    QCOMPARE(si->GetPointCount(), 4);
}

// --- operating-mode effects ------------------------------------------------------------------------------

void TestDevices::opModeEffects_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("mode");
    // Every write in its order, not just the final state. The test stores zone 5 and group 9
    // first, so a written 0 or 7 stands out from what was there.
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("group");    // the activation group whose visibility may follow; hidden before
    QTest::addColumn<bool>("groupHidden"); // after the change

    const QString g = "Activation_Group_1";
    // A WOD module writes the mode, then the zone, then the first group. A sounder has neither, so
    // both become 0 and the group stays hidden.
    QTest::newRow("WOD sounder") << "qm1SO"
                                 << "OpMode"
                                 << "opSND"
                                 << QStringList{"M:OpMode=opSND", "M:Zone=0", "M:Activation_Group_1=0"} << g
                                 << true;
    // Programmable is the mode that needs an output group: the group becomes 1 and is shown.
    QTest::newRow("WOD programmable")
        << "qm1SO"
        << "OpMode"
        << "opPRO" << QStringList{"M:OpMode=opPRO", "M:Zone=0", "M:Activation_Group_1=1"} << g << false;
    // A call point belongs to a zone, so the default zone 7 is written, also on an output module.
    // The group becomes 0 but is shown.
    QTest::newRow("WOD output as call point")
        << "qm1SO"
        << "OpMode"
        << "opMCP" << QStringList{"M:OpMode=opMCP", "M:Zone=7", "M:Activation_Group_1=0"} << g << false;
    // The same writes as in the row above. The group stays hidden here, because the type is an
    // input module.
    QTest::newRow("WOD input call point")
        << "qmMCP"
        << "OpMode"
        << "opMCP" << QStringList{"M:OpMode=opMCP", "M:Zone=7", "M:Activation_Group_1=0"} << g << true;
    QTest::newRow("WOD 1SI delayed call point")
        << "qm1SI"
        << "OpMode"
        << "opMCPW" << QStringList{"M:OpMode=opMCPW", "M:Zone=7", "M:Activation_Group_1=0"} << g << true;
    QTest::newRow("WOD 1I1O programmable")
        << "qm1I1O"
        << "OpMode"
        << "opPRO" << QStringList{"M:OpMode=opPRO", "M:Zone=0", "M:Activation_Group_1=1"} << g << false;
    // The default zone is written for this type as well, although UsesZone() answers false for it.
    QTest::newRow("WOD 4ZM zone unit")
        << "qm4ZM"
        << "OpMode"
        << "opZMU" << QStringList{"M:OpMode=opZMU", "M:Zone=7", "M:Activation_Group_1=0"} << g << false;
    QTest::newRow("WOD extinction") << "qmQVA"
                                    << "OpMode"
                                    << "opQVA"
                                    << QStringList{"M:OpMode=opQVA", "M:Zone=0", "M:Activation_Group_1=0"}
                                    << g << false;

    const QString c1g = "C1_Activation_Group_1";
    // C1 of the one-channel class follows the same pattern under its channel prefix: mode, zone 0,
    // group 0.
    QTest::newRow("BRX C1 sounder") << "xm1SO"
                                    << "C1_OP_Mode"
                                    << "xoSND"
                                    << QStringList{"M:C1_OP_Mode=xoSND", "M:C1_Zone=0",
                                                   "M:C1_Activation_Group_1=0"}
                                    << c1g << true;
    QTest::newRow("BRX C1 programmable")
        << "xmSD"
        << "C1_OP_Mode"
        << "xoPRO" << QStringList{"M:C1_OP_Mode=xoPRO", "M:C1_Zone=0", "M:C1_Activation_Group_1=1"} << c1g
        << false;
    // On an input type of this class the zone is written twice, first 0 and then the default zone
    // 7; no group is written.
    QTest::newRow("BRX C1 detector input")
        << "xm1ZM"
        << "C1_OP_Mode"
        << "xoDET" << QStringList{"M:C1_OP_Mode=xoDET", "M:C1_Zone=0", "M:C1_Zone=7"} << c1g << true;
    QTest::newRow("BRX C1 delayed call point")
        << "xmMCP"
        << "C1_OP_Mode"
        << "xoMCPW" << QStringList{"M:C1_OP_Mode=xoMCPW", "M:C1_Zone=0", "M:C1_Zone=7"} << c1g << true;
    // The second zone write is 0 as well, since this mode has no zone. Both writes are listed,
    // because the comparison counts repeats.
    QTest::newRow("BRX C1 log") << "xm1SI"
                                << "C1_OP_Mode"
                                << "xoLOG" << QStringList{"M:C1_OP_Mode=xoLOG", "M:C1_Zone=0", "M:C1_Zone=0"}
                                << c1g << true;
    // An input channel of a multi-channel module writes its zone once. It has no activation group,
    // so the group column is empty and visibility is not checked.
    QTest::newRow("BRX input zone unit")
        << "xm4I"
        << "I2_OP_Mode"
        << "xoZMU" << QStringList{"M:I2_OP_Mode=xoZMU", "M:I2_Zone=7"} << "" << false;
    QTest::newRow("BRX input remote reset")
        << "xm4I4O"
        << "I3_OP_Mode"
        << "xoRRST" << QStringList{"M:I3_OP_Mode=xoRRST", "M:I3_Zone=0"} << "" << false;
    QTest::newRow("BRX 2I1O input call point")
        << "xm2I1O"
        << "I1_OP_Mode"
        << "xoMCP" << QStringList{"M:I1_OP_Mode=xoMCP", "M:I1_Zone=7"} << "" << false;
    // An output channel writes the mode and nothing else, and its group keeps the visibility it
    // had, hidden in this test, even for the programmable mode.
    QTest::newRow("BRX output programmable")
        << "xm2I1O"
        << "O1_OP_Mode"
        << "xoPRO" << QStringList{"M:O1_OP_Mode=xoPRO"} << "O1_Activation_Group_1" << true;
    QTest::newRow("BRX output sounder")
        << "xm4I4O"
        << "O4_OP_Mode"
        << "xoSND" << QStringList{"M:O4_OP_Mode=xoSND"} << "O4_Activation_Group_1" << true;
}

void TestDevices::opModeEffects() {
    QFETCH(QString, type);
    QFETCH(QString, setting);
    QFETCH(QString, mode);
    QFETCH(QStringList, writes);
    QFETCH(QString, group);
    QFETCH(bool, groupHidden);

    DeviceStore store;
    auto device = boundDevice(type, store);
    // Gives each zone and group a value other than the expected ones, so that a missing reset
    // cannot pass unnoticed. put() leaves store.writes empty.
    for (const QString& name : device->GetPublishedNames()) {
        if (name.endsWith("Zone"))
            store.put(kLoop, kAddress, name, "5");
        else if (name.contains("Activation_Group"))
            store.put(kLoop, kAddress, name, "9");
    }
    // Has to happen before the mode is set; a group that is visible afterwards was then shown by
    // the mode change.
    if (!group.isEmpty())
        device->HideProperty(group);

    QVERIFY(device->SetPropText(setting, mode));
    QCOMPARE(store.writes, writes);
    // Read back through the device, which shows that the follow-up writes did not disturb the mode
    // itself.
    QCOMPARE(device->GetPropText(setting), mode);
    if (!group.isEmpty())
        QCOMPARE(device->IsHidden(group), groupHidden);
}

void TestDevices::storedModeSetsVisibilityWithoutWriting() {
    DeviceStore store;
    auto wod = boundDevice("qm1SO", store);
    store.put(kLoop, kAddress, "OpMode", "opSND");
    // put() gives the device no notice. The mode reaches it when something reads it, here
    // GetPropText() and further down IsProgrammable().
    QCOMPARE(wod->GetPropText("OpMode"), QStringLiteral("opSND"));
    QVERIFY(wod->IsHidden("Activation_Group_1"));
    store.put(kLoop, kAddress, "OpMode", "opPRO");
    store.put(kLoop, kAddress, "Activation_Group_1", "4");
    QVERIFY(static_cast<TPropModuleWOD*>(wod.get())->IsProgrammable());
    QVERIFY(!wod->IsHidden("Activation_Group_1"));
    QCOMPARE(wod->GetPropText("Activation_Group_1"), QStringLiteral("4"));

    // Bound to the same record, but it reads the C1 settings, so the OpMode stored above does not
    // matter to it.
    auto brx = boundDevice("xm1SO", store);
    store.put(kLoop, kAddress, "C1_OP_Mode", "xoSND");
    QVERIFY(brx->IsSounderChannel("C1"));
    QVERIFY(brx->IsHidden("C1_Activation_Group_1"));
    store.put(kLoop, kAddress, "C1_OP_Mode", "xoPRO");
    QVERIFY(brx->IsProgrammableChannel("C1"));
    QVERIFY(!brx->IsHidden("C1_Activation_Group_1"));
    // Both devices changed what they show on the strength of reads alone; a write here would alter
    // a panel file that was merely looked at.
    QVERIFY(store.writes.isEmpty());
}

void TestDevices::failedModeWriteMovesNothing() {
    DeviceStore store;
    auto wod = boundDevice("qmMCP", store);
    store.put(kLoop, kAddress, "OpMode", "opLOG");
    store.put(kLoop, kAddress, "Zone", "3");
    // Refuses the mode and nothing else. A zone write would still succeed and appear in
    // store.writes, so the empty list below proves that none was tried.
    store.failSetting = "OpMode";
    // The store throws, and SetPropText() turns that into false with the reason in LastError().
    QVERIFY(!wod->SetPropText("OpMode", "opMCP"));
    QVERIFY(!wod->LastError().isEmpty());
    QCOMPARE(wod->GetPropText("OpMode"), QStringLiteral("opLOG"));
    QCOMPARE(wod->Zone(), 3);
    QVERIFY(store.writes.isEmpty());

    auto brx = boundDevice("xm4I", store);
    store.put(kLoop, kAddress, "I1_OP_Mode", "xoLOG");
    store.put(kLoop, kAddress, "I1_Zone", "3");
    // The same rule for an input channel: the zone must stay 3, since the mode that would move it
    // was not stored.
    store.failSetting = "I1_OP_Mode";
    QVERIFY(!brx->SetPropText("I1_OP_Mode", "xoMCP"));
    QCOMPARE(brx->GetChannelZone("I1"), 3);
    QVERIFY(store.writes.isEmpty());
}

// --- activation groups --------------------------------------------------------------------------------

void TestDevices::activationGroupsOfFirstBrandModule() {
    DeviceStore store;
    auto device = boundDevice("qm1O", store);
    auto* module = static_cast<TPropModuleWOD*>(device.get());
    // With no stored text both groups read as 0, which means not assigned.
    QVERIFY(!module->HasActivationGroup());
    QCOMPARE(module->GetActivationGroup1IfAssigned(), 0);

    // The first argument is the group, the second says which of the two settings takes it: group
    // 12 goes to Activation_Group_2.
    QVERIFY(module->AssignActivationGroup(12, 2));
    QCOMPARE(store.writes, QStringList{"M:Activation_Group_2=12"});
    QVERIFY(module->HasActivationGroup());
    QVERIFY(module->IsInActivationGroup(12));
    QVERIFY(!module->IsInActivationGroup(11));
    // There are just two group settings, so a third is refused.
    QVERIFY(!module->AssignActivationGroup(3, 3));

    store.put(kLoop, kAddress, "Activation_Group_1", "8");
    QCOMPARE(module->GetActivationGroup1IfAssigned(), 8);
    // Clearing writes "0" and leaves the other setting alone.
    QVERIFY(module->ClearActivationGroup(2));
    QVERIFY(!module->IsInActivationGroup(12));
    QCOMPARE(store.at(kLoop, kAddress, "Activation_Group_2"), QStringLiteral("0"));

    // The answer tells whether the group was stored.
    store.failWrites = true;
    QVERIFY(!module->ClearActivationGroup(1));
    QVERIFY(!module->AssignActivationGroup(9, 1));
    store.failWrites = false;
    // Both refused calls left the stored group 8 in place.
    QCOMPARE(module->GetActivationGroup1IfAssigned(), 8);

    // The same groups through the operations on a device given as argument.
    QCOMPARE(TPropDevice::GetChannelActivationGroup(module, "", 1), 8);
    QCOMPARE(TPropDevice::GetChannelActivationGroup(module, "", 3), 0);
    // Here the setting number comes first and the group second, the reverse of
    // AssignActivationGroup(): setting 2 receives group 21.
    QVERIFY(TPropDevice::SetActivationGroup(module, 2, 21));
    QCOMPARE(store.at(kLoop, kAddress, "Activation_Group_2"), QStringLiteral("21"));
    // Setting number 0 and a null device are answered with false, without an exception.
    QVERIFY(!TPropDevice::SetActivationGroup(module, 0, 21));
    QVERIFY(!TPropDevice::SetActivationGroup(nullptr, 1, 21));
}

void TestDevices::activationGroupsOfChannels() {
    DeviceStore store;
    auto device = boundDevice("xm2I2O", store);
    // A plain pointer for the static functions below; device keeps the ownership.
    TPropDevice* d = device.get();
    QVERIFY(!TPropModuleBRX::ChannelHasActivationGroup(d, "O2"));
    // The arguments are the group, the setting number and the channel: group 30 goes to
    // O2_Activation_Group_2.
    QVERIFY(TPropModuleBRX::AssignChannelActivationGroup(d, 30, 2, "O2"));
    QCOMPARE(store.writes, QStringList{"M:O2_Activation_Group_2=30"});
    QVERIFY(TPropModuleBRX::ChannelHasActivationGroup(d, "O2"));
    QVERIFY(!TPropModuleBRX::ChannelHasActivationGroup(d, "O1"));
    QVERIFY(TPropModuleBRX::IsChannelInActivationGroup(d, 30, "O2"));
    // Only the second setting was assigned so far, so the first still reads 0.
    QCOMPARE(TPropModuleBRX::GetChannelActivationGroup1(d, "O2"), 0);
    QVERIFY(TPropModuleBRX::AssignChannelActivationGroup(d, 4, 1, "O2"));
    QCOMPARE(TPropModuleBRX::GetChannelActivationGroup1(d, "O2"), 4);
    // The function of the base class reads the same setting, with the channel before the setting
    // number.
    QCOMPARE(TPropDevice::GetChannelActivationGroup(d, "O2", 2), 30);
    QVERIFY(TPropModuleBRX::ClearChannelActivationGroup(d, 2, "O2"));
    QVERIFY(!TPropModuleBRX::IsChannelInActivationGroup(d, 30, "O2"));

    // Input channels have no groups: nothing is written.
    store.writes.clear();
    QVERIFY(!TPropModuleBRX::AssignChannelActivationGroup(d, 4, 1, "I1"));
    QCOMPARE(TPropDevice::GetChannelActivationGroup(d, "I1", 1), 0);
    // The refusal comes from the setting number 0; O1 itself is a channel with groups.
    QVERIFY(!TPropDevice::SetChannelActivationGroup(d, "O1", 0, 4));
    QVERIFY(store.writes.isEmpty());
    store.failWrites = true;
    QVERIFY(!TPropModuleBRX::ClearChannelActivationGroup(d, 1, "O2"));
}

void TestDevices::leaveOutputGroup_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("group");
    // 1 or 2 looks at that one group setting, 0 at both, and another number at none.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("failWrites");
    QTest::addColumn<bool>("left");
    // "- -" marks rows whose channel has no groups to read back.
    QTest::addColumn<QString>("groupsAfter"); // group 1, group 2

    // Stored before every row: group 1 = 6, group 2 = 9.
    QTest::newRow("WOD group 1") << "qm1SO"
                                 << "" << 6 << 1 << false << true << "0 9";
    // Group 9 is in the second setting, which becomes 0, while the first keeps 6.
    QTest::newRow("WOD group 2") << "qm1SO"
                                 << "" << 9 << 2 << false << true << "6 0";
    // With kind 0 both settings are looked through: 9 is found in the second, and that one alone
    // is cleared.
    QTest::newRow("WOD either") << "qm1I1O"
                                << "" << 9 << 0 << false << true << "6 0";
    // Group 9 is stored in the second setting, but kind 1 looks at the first, which holds 6.
    // Nothing is written.
    QTest::newRow("WOD other kind holds it") << "qm1SO"
                                             << "" << 9 << 1 << false << false << "6 9";
    QTest::newRow("WOD not a member") << "qm1SO"
                                      << "" << 7 << 0 << false << false << "6 9";
    // The device is a member, but the refused write makes the answer false and leaves both groups
    // as they were.
    QTest::newRow("WOD store fails") << "qm1SO"
                                     << "" << 6 << 1 << true << false << "6 9";
    QTest::newRow("BRX C1") << "xm1SO"
                            << "C1" << 6 << 1 << false << true << "0 9";
    QTest::newRow("BRX output O2") << "xm4I4O"
                                   << "O2" << 9 << 0 << false << true << "6 0";
    // The test stores texts under I2 too. They do not count, because an input channel has no group
    // settings.
    QTest::newRow("BRX input channel") << "xm4I4O"
                                       << "I2" << 6 << 1 << false << false << "- -";
    QTest::newRow("BRX wrong channel name") << "xm2I1O"
                                            << "O2" << 6 << 1 << false << false << "- -";
    // 0 marks a setting without a group, so it is not something to leave.
    QTest::newRow("group 0 is no group") << "qm1SO"
                                         << "" << 0 << 0 << false << false << "6 9";
    QTest::newRow("unknown kind") << "qm1SO"
                                  << "" << 6 << 3 << false << false << "6 9";
}

void TestDevices::leaveOutputGroup() {
    QFETCH(QString, type);
    QFETCH(QString, channel);
    QFETCH(int, group);
    QFETCH(int, kind);
    QFETCH(bool, failWrites);
    QFETCH(bool, left);
    QFETCH(QString, groupsAfter);

    DeviceStore store;
    auto device = boundDevice(type, store);
    // A WOD device gets no prefix and so Activation_Group_1; channel O2 gives
    // O2_Activation_Group_1.
    const QString prefix = channel.isEmpty() ? QString() : channel + '_';
    store.put(kLoop, kAddress, prefix + "Activation_Group_1", "6");
    store.put(kLoop, kAddress, prefix + "Activation_Group_2", "9");
    store.failWrites = failWrites;
    QCOMPARE(TPropDevice::LeaveOutputGroup(device.get(), group, kind, channel), left);
    store.failWrites = false;
    if (groupsAfter != QLatin1String("- -")) {
        // Read through the device rather than from the store, so the result is what the program
        // would see.
        QCOMPARE(QStringLiteral("%1 %2")
                     .arg(TPropDevice::GetChannelActivationGroup(device.get(), channel, 1))
                     .arg(TPropDevice::GetChannelActivationGroup(device.get(), channel, 2)),
                 groupsAfter);
    }
    // Leaving costs exactly one write, for the setting that held the group; a call answered with
    // false leaves no write behind.
    QCOMPARE(store.writes.size(), left ? 1 : 0);
    QVERIFY(!TPropDevice::LeaveOutputGroup(nullptr, group, kind, channel));
}

// The devices are plain objects without windows, so a QCoreApplication is enough and the test
// needs no display.
QTEST_GUILESS_MAIN(TestDevices)
#include "tst_devices.moc"
