/*
 * Drives the point status report from a saved panel file to its laid-out page and compares the
 * printed text and row shading with what is expected. The form gets its print time and project
 * name, then loads the file, and only then is asked for its layout. The value texts are checked
 * apart from any form, and a file of the wrong kind must fail to load, show one message and leave
 * no data name behind.
 */
#include <QtTest>

#include "DataReportFixtures.h"
#include "reports/PointStatusReport.h"

using namespace q4726;
using namespace q4726::fixtures;

class TestPointStatusReport : public QObject {
    Q_OBJECT

private slots:
    void printsEveryDeviceOfEveryLoop();
    void valueTexts_data();
    void valueTexts();
    void wrongFileShowsTheMessage();
};

void TestPointStatusReport::printsEveryDeviceOfEveryLoop() {
    TFormPointStatusReport form;
    const NoMessages noMessages;
    // A fixed time keeps the first printed line the same on every run; it comes back below through
    // printTimeText().
    form.setPrintTime(printTime());
    form.SetProjectName(QStringLiteral("Edifício Sul"));
    QVERIFY(form.LoadFromFile(reportData(QStringLiteral("PANEL03"))));
    const ReportDocument doc = form.layout();
    QCOMPARE(doc.pageCount(), 1);
    // Each string is one printed line with its cells parted by bars. The device rows cover the odd
    // values: on loop 2, device 8 prints an empty maximum as an empty cell, 0 as 0 and a
    // lower-case na unchanged, while the dashes stand only where a reading is not available.
    QCOMPARE(allLines(doc),
             (QStringList{
                 QStringLiteral("Relat. estado ponto|") + printTimeText(),
                 QStringLiteral("Projecto:|Edifício Sul|Nome painel:|PANEL03"),
                 QStringLiteral("ID painel:|3|Data:|05/03/2024|Hora:|14:10"),
                 QStringLiteral("Loop|Endereço|Estado|Falha|Teste|Desactiv.|Máximo|Mínimo|Méd"),
                 QStringLiteral("1|1|NORMAL|NONE - Nada|No|No|40|20|30"),
                 QStringLiteral("1|2|PREALARM|OPEN - Open circuit fault|Yes|No|--|--|--"),
                 QStringLiteral("2|7|ALARM|COMM - Communication fault|No|Yes|90|--|55"),
                 QStringLiteral("2|8|STANDBY|BROKEN|No|No||0|na"),
                 QStringLiteral("Pág:|1"),
             }));
    // One run of shading over the devices of all loops.
    QCOMPARE(rowShades(doc, QStringLiteral("device")), QStringLiteral("WGWG"));
}

void TestPointStatusReport::valueTexts_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("analogue");
    QTest::newRow("NORMAL") << "NORMAL"
                            << "NORMAL"
                            << "NORMAL";
    QTest::newRow("EVACUATION") << "EVACUATION"
                                << "EVACUATION"
                                << "EVACUATION";
    QTest::newRow("ON") << "ON"
                        << "ON"
                        << "ON";
    // The one value the two functions treat differently: as a state NA is printed as it stands, as
    // an analogue reading it becomes two dashes.
    QTest::newRow("NA") << "NA"
                        << "NA"
                        << "--";
    // The match is case-sensitive, so na passes through both functions unchanged.
    QTest::newRow("lower case") << "na"
                                << "na"
                                << "na";
    QTest::newRow("number") << "42"
                            << "42"
                            << "42";
}

void TestPointStatusReport::valueTexts() {
    QFETCH(QString, value);
    QFETCH(QString, state);
    QFETCH(QString, analogue);
    QCOMPARE(pointStateText(value), state);
    QCOMPARE(analogueText(value), analogue);
}

// A zone status file saved under the point status extension is refused as a whole.
void TestPointStatusReport::wrongFileShowsTheMessage() {
    TFormPointStatusReport form;
    // Has to exist before the load, as it is read afterwards for what the load showed.
    Messages messages;
    QVERIFY(!form.LoadFromFile(reportData(QStringLiteral("WRONGROOT"))));
    // Comparing the whole list also fails if the message is shown twice or another one comes with
    // it.
    QCOMPARE(messages.shown, QStringList{QString::fromUtf8(kLoadFailure)});
    QVERIFY(form.dataName().isEmpty());
}

QTEST_MAIN(TestPointStatusReport)
#include "tst_pointstatusreport.moc"
