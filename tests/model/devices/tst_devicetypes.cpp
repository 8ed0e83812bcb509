/*
 * Checks the name tables of nine device enumerations against hand-written lists. The data function
 * gives one row per enumeration, with its EnumInfo, type name and expected names in ordinal order.
 * The test function, run once per row, compares type name and list, then looks the last name up in
 * the other direction. Adding, dropping or reordering an enumeration value means changing its row
 * here too.
 */
#include <QtTest>

#include "model/devices/DeviceTypes.h"

using namespace q4726;

class TestDeviceTypes : public QObject {
    Q_OBJECT

private slots:
    void valueNamesInOrdinalOrder_data();
    void valueNamesInOrdinalOrder();
};

void TestDeviceTypes::valueNamesInOrdinalOrder_data() {
    // The column types here and the types in the QFETCH lines must stay identical, because Qt Test
    // checks them when a row is fetched.
    QTest::addColumn<const EnumInfo*>("info");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QStringList>("names");

    // "On" takes ordinal 0, so Tone_1 to Tone_32 fall on ordinals 1 to 32 and the list has 33
    // names.
    QStringList tones{"On"};
    for (int i = 1; i <= 32; ++i)
        tones.append(QStringLiteral("Tone_%1").arg(i));

    QTest::newRow("protocol") << &enumInfo<TDevLoopProtocol>() << "TDevLoopProtocol"
                              << QStringList{"dev_Dalvor", "dev_Brenlox", "dev_Tarvix", "dev_Mendra",
                                             "dev_Quellor"};
    QTest::newRow("control") << &enumInfo<TDeviceControl>() << "TDeviceControl" << QStringList{"DIS", "ENB"};
    QTest::newRow("WOD detector") << &enumInfo<TDetectorTypeWOD>() << "TDetectorTypeWOD"
                                  << QStringList{"qdID", "qdOD", "qdOHD", "qdHD"};
    QTest::newRow("WOD module") << &enumInfo<TModuleTypeWOD>() << "TModuleTypeWOD"
                                << QStringList{"qm1ZM", "qmMCP",  "qm1O",  "qm1SO", "qmSD",
                                               "qm1SI", "qm1I1O", "qmQVA", "qm4O",  "qm4ZM"};
    QTest::newRow("WOD op mode") << &enumInfo<TModuleOpModeWOD>() << "TModuleOpModeWOD"
                                 << QStringList{"opSND",  "opPRO", "opQVA",  "opLOG",    "opLOGN", "opMCP",
                                                "opMCPW", "opDET", "opRRST", "opEXTFLT", "opZMU",  "opFPROT"};
    QTest::newRow("module mode") << &enumInfo<TModuleMode>() << "TModuleMode" << tones;
    QTest::newRow("BRX detector") << &enumInfo<TDetectorTypeBRX>() << "TDetectorTypeBRX"
                                  << QStringList{"xdOD", "xdOHD", "xdHD"};
    QTest::newRow("BRX module") << &enumInfo<TModuleTypeBRX>() << "TModuleTypeBRX"
                                << QStringList{"xm1ZM", "xmMCP",  "xm1SO",  "xmSD",  "xm1SI",
                                               "xm4I",  "xm2I1O", "xm2I2O", "xm4I4O"};
    QTest::newRow("BRX op mode") << &enumInfo<TModuleOpModeBRX>() << "TModuleOpModeBRX"
                                 << QStringList{"xoSND", "xoPRO",  "xoLOG",  "xoLOGN",   "xoMCP", "xoMCPW",
                                                "xoDET", "xoRRST", "xoUKSB", "xoEXTFLT", "xoZMU"};
}

void TestDeviceTypes::valueNamesInOrdinalOrder() {
    QFETCH(const EnumInfo*, info);
    QFETCH(QString, typeName);
    QFETCH(QStringList, names);
    QCOMPARE(info->typeName(), typeName);
    // Comparing whole lists fixes both the count and the order, so the last name must have the
    // ordinal size minus one. For "protocol" that means "dev_quellor" has to give 4.
    QCOMPARE(info->names(), names);
    // Stored texts are matched without regard to case.
    QCOMPARE(info->valueOf(names.last().toLower()), int(names.size()) - 1);
}

QTEST_GUILESS_MAIN(TestDeviceTypes)
#include "tst_devicetypes.moc"
