/*
 * Checks how the project report form turns the Project.XML and Common.XML of a work folder into a
 * laid-out page, and what it does when one of the two is absent. Both tests set the work folder on
 * the form first and then call LoadProject, because the files are looked for in that folder. The
 * first compares the whole printed page line by line; the second runs once per missing file and
 * checks the message and the form's empty state.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "DataReportFixtures.h"
#include "reports/ProjectReport.h"

using namespace q4726;
using namespace q4726::fixtures;

class TestProjectReport : public QObject {
    Q_OBJECT

private slots:
    void printsIndexContactAndPanels();
    void missingFileShowsWhyAndLoadsNothing_data();
    void missingFileShowsWhyAndLoadsNothing();
};

void TestProjectReport::printsIndexContactAndPanels() {
    TFormProjectReport form;
    const NoMessages noMessages;
    form.setPrintTime(printTime());
    form.setWorkFolder(reportData(QStringLiteral("work")));
    // LoadProject succeeds although this path lies outside the work folder: the contents come from
    // the folder set above, and dataName returns the path just as passed.
    const QString checked = QStringLiteral("/projects/Sul/01_02_00/Project.XML");
    QVERIFY(form.LoadProject(checked));
    QCOMPARE(form.dataName(), checked);
    QVERIFY(form.offersPdf());
    const ReportDocument doc = form.layout();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.bandNames(0).first(), QStringLiteral("pageHeader"));
    QCOMPARE(allLines(doc), (QStringList{
                                QStringLiteral("Relat. projecto|") + printTimeText(),
                                QStringLiteral("Nome projecto:|Edifício Sul|Versão projecto:|01_02_00"),
                                QStringLiteral("Data início|02/01/2024|Alterado|Zonas revistas"),
                                // The contact comes from the common settings, not from the index.
                                QStringLiteral("Nome contacto|João Conceição|Empresa|Fogo & Água Lda"),
                                QStringLiteral("Endereço|Rua das Flores 12|Cid.|Porto"),
                                QStringLiteral("Estado/Província|Douro|Cód. postal|4000-123"),
                                QStringLiteral("País|PT|Telef.|222000111"),
                                QStringLiteral("Fax|222000112|Endereço e-mail|joao@exemplo.pt"),
                                QStringLiteral("Piso 0|QMH-F1"),
                                QStringLiteral("Garagem|QMH-F2-FB"),
                                QStringLiteral("Pág:|1"),
                            }));
}

void TestProjectReport::missingFileShowsWhyAndLoadsNothing_data() {
    QTest::addColumn<QString>("keep");
    QTest::addColumn<QString>("missing");
    QTest::newRow("no Project.XML") << "Common.XML"
                                    << "Project.XML";
    QTest::newRow("no Common.XML") << "Project.XML"
                                   << "Common.XML";
}

// Loading errors are caught: the reason is shown, no preview follows, nothing is thrown.
void TestProjectReport::missingFileShowsWhyAndLoadsNothing() {
    QFETCH(QString, keep);
    QFETCH(QString, missing);
    // A new folder for each data row holds just the one copied file, so the file named by missing
    // is the single cause of the failure. Checking the copy matters: were it to fail, both files
    // would be absent.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(reportData(QStringLiteral("work/") + keep), dir.filePath(keep)));
    TFormProjectReport form;
    Messages messages;
    form.setWorkFolder(dir.path());
    QVERIFY(!form.LoadProject(dir.filePath(QStringLiteral("Project.XML"))));
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().contains(missing), qPrintable(messages.shown.first()));
    QVERIFY(form.dataName().isEmpty());
    QVERIFY(!form.project());
}

QTEST_MAIN(TestProjectReport)
#include "tst_projectreport.moc"
