/*
 * Loads sample panel reports through their XML mappings and checks the tables that come out. A
 * mapping names a root element and its datasets; loadReportData applies it to a file and gives a
 * master table, from whose rows the nested datasets are reached by name with detail(). The tests
 * look at the mappings on their own, then at loaded values, then check that unreadable input ends
 * in an Error and that loading leaves the file and its folder as they were. Slots ending in _data
 * fill a table of cases, and QtTest runs the slot of the same name once per row.
 */
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "DataReportFixtures.h"
#include "model/files/CommonFileMapping.h"
#include "model/files/ReportFileMappings.h"
#include "platform/Error.h"
#include "platform/XmlReader.h"
#include "reports/ReportLoader.h"

using namespace q4726;
using namespace q4726::fixtures;

// Lets a pointer to a mapping be a column type of the test tables, whose cells are stored by
// meta-type.
Q_DECLARE_METATYPE(const XmlMapping*)

class TestReportLoader : public QObject {
    Q_OBJECT

private slots:
    void mappingsAreConsistent_data();
    void mappingsAreConsistent();
    void fieldWidthsOfTheHistory();
    void decodesAndKeepsFieldWidths();
    void nestsRowsUnderTheirMaster();
    void readsValuesOfChildElements();
    void refusesWhatCannotBeRead_data();
    void refusesWhatCannotBeRead();
    void leavesTheFileAlone();
};

// The rows keep the addresses of the mappings, and the test reads through them after this slot has
// ended, so the functions must return references to objects that live on.
void TestReportLoader::mappingsAreConsistent_data() {
    QTest::addColumn<const XmlMapping*>("mapping");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QStringList>("datasets");
    // The list gives the datasets in the order of their definition, the root's own first; the test
    // compares both.
    QTest::newRow("project") << &projectReportMapping() << "Project"
                             << QStringList{"ClientDataSetProject", "ClientDataSetPanel"};
    QTest::newRow("attention") << &attentionReportMapping() << "AttentionRequired"
                               << QStringList{"dsAttention", "dsLoop", "dsDevices"};
    QTest::newRow("current events") << &currentEventReportMapping() << "CurrentEvents"
                                    << QStringList{"dsCurrentEvents", "dsAlarm", "dsFault", "dsCondition"};
    QTest::newRow("history") << &historyLogReportMapping() << "HistoryLog"
                             << QStringList{"dsHistoryLog", "dsTrace"};
    QTest::newRow("point status") << &pointStatusReportMapping() << "PointStatus"
                                  << QStringList{"dsPointStatus", "dsLoop", "dsDevice"};
    QTest::newRow("zone status") << &zoneStatusReportMapping() << "ZoneStatus"
                                 << QStringList{"dsZoneStatus", "dsZone"};
}

void TestReportLoader::mappingsAreConsistent() {
    QFETCH(const XmlMapping*, mapping);
    QFETCH(QString, root);
    QFETCH(QStringList, datasets);
    validateMapping(*mapping);
    QCOMPARE(mapping->root.name, root);
    QCOMPARE(mapping->root.dataset, datasets.first());
    QStringList names;
    for (const XmlDatasetDef& ds : mapping->datasets)
        names << ds.name;
    QCOMPARE(names, datasets);
}

void TestReportLoader::fieldWidthsOfTheHistory() {
    const XmlDatasetDef* trace = findDataset(historyLogReportMapping(), QStringLiteral("dsTrace"));
    // A failed QVERIFY leaves the test function, so a null pointer is not followed below.
    QVERIFY(trace);
    // The count is checked before fields[4] is read: with fewer than five fields that index would
    // be out of range.
    QCOMPARE(trace->fields.size(), size_t(5));
    QCOMPARE(trace->fields[4].name, QStringLiteral("Ds"));
    QCOMPARE(trace->fields[4].width, 60);
    QCOMPARE(trace->fields[0].width, 5);
    // The path starts below the root element and joins its steps with one backslash, doubled in
    // the literal.
    QCOMPARE(elementPathOf(currentEventReportMapping(), QStringLiteral("dsFault")),
             QStringLiteral("FaultsList\\Fault"));
}

void TestReportLoader::decodesAndKeepsFieldWidths() {
    const auto table = loadReportData(historyLogReportMapping(), reportData(QStringLiteral("PANEL03.HIS")));
    QCOMPARE(table->rowCount(), 1);
    // The parentheses keep the commas of the list from being read as separate macro arguments.
    QCOMPARE(table->fields(), (QStringList{"PanelId", "Date", "Time"}));
    QCOMPARE(table->value(0, QStringLiteral("PanelId")), QStringLiteral("3"));
    const ReportSource* trace = table->detail(0, QStringLiteral("dsTrace"));
    QVERIFY(trace);
    QCOMPARE(trace->rowCount(), 6);
    // windows-1252 bytes read as their characters.
    QCOMPARE(trace->value(0, QStringLiteral("Ds")), QStringLiteral("Alarme zona 2 - detecção óptica"));
    // 70 characters in the file, 60 in the field.
    const QString cut = trace->value(5, QStringLiteral("Ds"));
    // The text before the digits has 34 characters, which leaves room for 26 digits in a width of
    // 60.
    QCOMPARE(cut.size(), 60);
    QCOMPARE(cut, QStringLiteral("Descrição com setenta caracteres: 01234567890123456789012345"));
    // An Id that is not a number comes through as text.
    QCOMPARE(trace->value(3, QStringLiteral("Id")), QStringLiteral("x7"));
}

void TestReportLoader::nestsRowsUnderTheirMaster() {
    const auto table = loadReportData(pointStatusReportMapping(), reportData(QStringLiteral("PANEL03.STA")));
    const ReportSource* loops = table->detail(0, QStringLiteral("dsLoop"));
    QVERIFY(loops);
    QCOMPARE(loops->rowCount(), 2);
    QStringList addresses;
    // Each device is noted as loop/address, so one filed under the wrong loop shows: address 7
    // gives "2/7" under loop 2 but "1/7" under loop 1.
    for (int l = 0; l < loops->rowCount(); ++l) {
        const ReportSource* devices = loops->detail(l, QStringLiteral("dsDevice"));
        QVERIFY(devices);
        for (int d = 0; d < devices->rowCount(); ++d)
            addresses << loops->value(l, QStringLiteral("Id")) + QLatin1Char('/') +
                             devices->value(d, QStringLiteral("Address"));
    }
    QCOMPARE(addresses, (QStringList{"1/1", "1/2", "2/7", "2/8"}));
}

void TestReportLoader::readsValuesOfChildElements() {
    const auto table = loadReportData(currentEventReportMapping(), reportData(QStringLiteral("PANEL03.CUR")));
    const ReportSource* faults = table->detail(0, QStringLiteral("dsFault"));
    QVERIFY(faults);
    QCOMPARE(faults->rowCount(), 20);
    // The fault's own Type and the Value of its Type child are two fields.
    QCOMPARE(faults->value(0, QStringLiteral("Type")), QStringLiteral("DEV"));
    QCOMPARE(faults->value(0, QStringLiteral("Type_Value")), QStringLiteral("OPEN"));
    QCOMPARE(faults->value(0, QStringLiteral("Des_Value")), QStringLiteral("Detector da cozinha"));
    QCOMPARE(faults->value(14, QStringLiteral("Bitmap_Value")),
             QStringLiteral("10100000000000000000000000000001"));
    // A child element that is missing leaves its field empty.
    QCOMPARE(faults->value(10, QStringLiteral("Type_Value")), QString());
    QCOMPARE(table->detail(0, QStringLiteral("dsAlarm"))->rowCount(), 2);
    QCOMPARE(table->detail(0, QStringLiteral("dsCondition"))->value(0, QStringLiteral("Des")),
             QStringLiteral("Zona 5 desactivada"));
    // The detail is used without a null check: a dataset with no rows still has to come back as a
    // source whose count is 0.
    const auto empty = loadReportData(currentEventReportMapping(), reportData(QStringLiteral("EMPTY.CUR")));
    QCOMPARE(empty->detail(0, QStringLiteral("dsFault"))->rowCount(), 0);
}

void TestReportLoader::refusesWhatCannotBeRead_data() {
    QTest::addColumn<const XmlMapping*>("mapping");
    QTest::addColumn<QString>("file");
    QTest::newRow("byte the code page lacks") << &historyLogReportMapping() << "BADBYTE.HIS";
    QTest::newRow("byte the code page lacks, attention") << &attentionReportMapping() << "BADBYTE.ATR";
    QTest::newRow("not well-formed") << &zoneStatusReportMapping() << "BROKEN.ZON";
    QTest::newRow("another report's file") << &pointStatusReportMapping() << "WRONGROOT.STA";
    QTest::newRow("missing") << &zoneStatusReportMapping() << "PANEL09.ZON";
    QTest::newRow("common file as history") << &historyLogReportMapping() << "common/COMMON.XML";
}

void TestReportLoader::refusesWhatCannotBeRead() {
    QFETCH(const XmlMapping*, mapping);
    QFETCH(QString, file);
    try {
        loadReportData(*mapping, reportData(file));
        // Reached only when loading returned normally.
        QFAIL("the file was loaded");
    } catch (const Error& e) {
        QVERIFY(!e.message().isEmpty());
        if (file.startsWith(QLatin1String("BADBYTE"))) {
            // The cast gives null when the Error is not an XmlLoadError. Only the two BADBYTE
            // files must name the encoding as the cause; the other cases accept an Error of any
            // kind that has a message.
            const auto* load = dynamic_cast<const XmlLoadError*>(&e);
            QVERIFY(load);
            QCOMPARE(load->kind(), XmlLoadError::Encoding);
        }
    }
}

void TestReportLoader::leavesTheFileAlone() {
    // A copy in a folder of its own lets the test change permissions without touching the sample,
    // and lets the listing at the end show just what the load left there.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PANEL03.CUR"));
    QVERIFY(QFile::copy(reportData(QStringLiteral("PANEL03.CUR")), path));
    // Without write permission, a loader that opened the file for writing would fail for an
    // ordinary user.
    QFile::setPermissions(path, QFile::ReadOwner);
    const QDateTime modified = QFileInfo(path).lastModified();
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    const auto table = loadReportData(currentEventReportMapping(), path);
    QCOMPARE(table->rowCount(), 1);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
    // Writing the same bytes back would pass the comparison above; the time of the last change
    // would still give it away.
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    // Hidden files are listed too, so a lock or temporary file with a leading dot would count as a
    // leftover.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("PANEL03.CUR")});
}

QTEST_MAIN(TestReportLoader)
#include "tst_reportloader.moc"
