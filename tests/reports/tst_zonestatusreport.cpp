/*
 * Checks the zone status report from loading a data file through to the printed lines. One test
 * loads a good file into the form, lays it out and compares the complete text and row shading. The
 * others check the code-to-text functions on their own and the form's behaviour when a file is
 * refused. A Messages object in the loading tests collects what the user would have been shown.
 */
#include <QtTest>

#include "DataReportFixtures.h"
#include "reports/ZoneStatusReport.h"

using namespace q4726;
using namespace q4726::fixtures;

class TestZoneStatusReport : public QObject {
    Q_OBJECT

private slots:
    void printsEveryZone();
    void stateAndFaultTexts_data();
    void stateAndFaultTexts();
    void refusedFileShowsTheMessage_data();
    void refusedFileShowsTheMessage();
};

void TestZoneStatusReport::printsEveryZone() {
    TFormZoneStatusReport form;
    Messages messages;
    // The heading prints this time, so it is fixed before layout() to make the first line
    // predictable.
    form.setPrintTime(printTime());
    form.SetProjectName(QStringLiteral("Edifício Sul"));
    // The data file's name is matched without regard to case.
    QVERIFY(form.LoadFromFile(reportData(QStringLiteral("panel03"))));
    QVERIFY(messages.shown.isEmpty());
    // The panel name keeps the caller's spelling, while dataName() below carries the extension of
    // the file found.
    QCOMPARE(form.panelName(), QStringLiteral("panel03"));
    QCOMPARE(form.dataName(), reportData(QStringLiteral("panel03.ZON")));
    QVERIFY(form.offersPdf());

    const ReportDocument doc = form.layout();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.title(), QStringLiteral("Relat. estado zona"));
    // Each string is one printed line with its cells joined by bars. Zone 5 covers the fallback:
    // codes without a known description print as they stand, and its last two cells stay blank.
    QCOMPARE(allLines(doc),
             (QStringList{
                 QStringLiteral("Relat. estado zona|") + printTimeText(),
                 QStringLiteral("Projecto:|Edifício Sul|Nome painel:|panel03"),
                 QStringLiteral("ID painel:|3|Data:|05/03/2024|Hora:|14:02"),
                 QStringLiteral("ID|Estado|Falha|Teste|Desactiv."),
                 QStringLiteral("1|NORMAL - Zone is in normal state|NONE - Nada|No|No"),
                 QStringLiteral("2|ALARM - Zone is in alarm state|FAULT - Falha|Yes|No"),
                 QStringLiteral("3|ALERT - Zone is in alert state|NONE - Nada|No|Yes"),
                 QStringLiteral("4|CONFAL - Zone is in confirmed alarm state|NONE - Nada|No|No"),
                 QStringLiteral("5|normal|OPEN||"),
                 QStringLiteral("Pág:|1"),
             }));
    // One letter for each zone row, so five zones alternate from W and end on W.
    QCOMPARE(rowShades(doc, QStringLiteral("zone")), QStringLiteral("WGWGW"));
}

void TestZoneStatusReport::stateAndFaultTexts_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("stateText");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("faultText");
    // A known code gives the code, a dash and its description; the description is partly English
    // and partly Portuguese, as on the printed report.
    QTest::newRow("normal, none") << "NORMAL"
                                  << "NORMAL - Zone is in normal state"
                                  << "NONE"
                                  << "NONE - Nada";
    QTest::newRow("confirmed alarm, fault") << "CONFAL"
                                            << "CONFAL - Zone is in confirmed alarm state"
                                            << "FAULT"
                                            << "FAULT - Falha";
    // Differs from a known code only in letter case, so it must come back unchanged, without a
    // description.
    QTest::newRow("codes compare exactly") << "Alarm"
                                           << "Alarm"
                                           << "fault"
                                           << "fault";
    // An empty code must stay empty, with no stray dash added.
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestZoneStatusReport::stateAndFaultTexts() {
    QFETCH(QString, state);
    QFETCH(QString, stateText);
    QFETCH(QString, fault);
    QFETCH(QString, faultText);
    QCOMPARE(zoneStateText(state), stateText);
    QCOMPARE(zoneFaultText(fault), faultText);
}

void TestZoneStatusReport::refusedFileShowsTheMessage_data() {
    QTest::addColumn<QString>("base");
    // The two rows fail at different stages, one finding no file and the other parsing it, yet
    // both must end in the same message.
    QTest::newRow("missing") << reportData(QStringLiteral("PANEL09"));
    QTest::newRow("not well-formed") << reportData(QStringLiteral("BROKEN"));
}

void TestZoneStatusReport::refusedFileShowsTheMessage() {
    QFETCH(QString, base);
    TFormZoneStatusReport form;
    Messages messages;
    // Failure is reported by the return value and a warning; no exception may reach the caller.
    QVERIFY(!form.LoadFromFile(base));
    QCOMPARE(messages.shown, QStringList{QString::fromUtf8(kLoadFailure)});
    QCOMPARE(messages.kinds, QList<TPromptKind>{TPromptKind::Warning});
    // A refused file must leave the form holding neither a file name nor data.
    QVERIFY(form.dataName().isEmpty());
    QVERIFY(!form.data());
}

QTEST_MAIN(TestZoneStatusReport)
#include "tst_zonestatusreport.moc"
