/*
 * Checks the printed attention report against two sample files: one that loads and must print its
 * devices, and one that is refused and must raise a message. Both tests drive the form itself,
 * loading a file and then reading back either the laid-out document or the names the form holds.
 * The prompter object on the stack decides what a message means: NoMessages turns it into a test
 * failure, Messages records it.
 */
#include <QtTest>

#include "DataReportFixtures.h"
#include "reports/AttentionReport.h"

using namespace q4726;
using namespace q4726::fixtures;

class TestAttentionReport : public QObject {
    Q_OBJECT

private slots:
    void printsEveryDeviceWithItsLoop();
    void refusedFileShowsTheMessage();
};

void TestAttentionReport::printsEveryDeviceWithItsLoop() {
    TFormAttentionReport form;
    // Stays installed until the test ends, so a message raised during layout fails it just as one
    // raised by the load.
    const NoMessages noMessages;
    form.setPrintTime(printTime());
    form.SetProjectName(QStringLiteral("Edifício Sul"));
    QVERIFY(form.LoadFromFile(reportData(QStringLiteral("PANEL03"))));
    QCOMPARE(form.dataName(), reportData(QStringLiteral("PANEL03.ATR")));
    const ReportDocument doc = form.layout();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.title(), QStringLiteral("Relatório Atenção"));
    QCOMPARE(allLines(doc), (QStringList{
                                QStringLiteral("Relatório Atenção|") + printTimeText(),
                                QStringLiteral("Projecto:|Edifício Sul|Nome painel:|PANEL03"),
                                QStringLiteral("ID painel:|3|Data:|05/03/2024|Hora:|14:20"),
                                QStringLiteral("1|12|Detector óptico|OPEN - Open circuit fault"),
                                QStringLiteral("1|13|Botoneira|NOTFOUND - Device not found"),
                                QStringLiteral("2|5|Módulo de saída|SHORT - Short circuit fault"),
                                QStringLiteral("Pág:|1"),
                            }));
    QCOMPARE(rowShades(doc, QStringLiteral("sdDevice")), QStringLiteral("WGW"));
}

void TestAttentionReport::refusedFileShowsTheMessage() {
    TFormAttentionReport form;
    Messages messages;
    QVERIFY(!form.LoadFromFile(reportData(QStringLiteral("BADBYTE"))));
    QCOMPARE(messages.shown, QStringList{QString::fromUtf8(kLoadFailure)});
    // A refused load leaves the data name empty, yet the panel name is still taken from the given
    // path.
    QVERIFY(form.dataName().isEmpty());
    QCOMPARE(form.panelName(), QStringLiteral("BADBYTE"));
    // Without a project name the heading keeps its own caption.
    QCOMPARE(form.projectName(), QStringLiteral("Nome projecto"));
}

QTEST_MAIN(TestAttentionReport)
#include "tst_attentionreport.moc"
