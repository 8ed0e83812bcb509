/*
 * Exports finished reports to real PDF files and reads them back with the command-line tools
 * pdfinfo and pdftotext. Each data row carries a callable that builds and loads one form;
 * exportsEveryPage runs it, lays the form out, exports the document, and hands the file to
 * checkPdf, which tests page size, page count and footers and returns the text for further
 * searches. The common report takes another way, through paintReport on a QPrinter, and ends in
 * the same checkPdf. Files go into one temporary folder shared by the tests, so their names must
 * differ.
 */
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "DataReportFixtures.h"
#include "reports/AttentionReport.h"
#include "reports/CommonReport.h"
#include "reports/CurrentEventReport.h"
#include "reports/HistoryLogReport.h"
#include "reports/PointStatusReport.h"
#include "reports/ProjectReport.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPdf.h"
#include "reports/ZoneStatusReport.h"

using namespace q4726;
using namespace q4726::fixtures;
using samples::runTool;

namespace {

using MakeForm = std::function<std::unique_ptr<TReportForm>(const QString& folder)>;

// Returns a callable that makes the form later, when the test row runs, so base is captured by
// value. A base starting with a slash is used as it stands; another, such as PANEL03, is looked up
// through reportData. The folder argument is not needed here and exists to fit MakeForm.
template <class Form>
MakeForm panelForm(const QString& base) {
    return [base](const QString&) -> std::unique_ptr<TReportForm> {
        auto form = std::make_unique<Form>();
        const NoMessages noMessages;
        form->setPrintTime(printTime());
        form->SetProjectName(QStringLiteral("Edifício Sul"));
        form->LoadFromFile(base.startsWith(QLatin1Char('/')) ? base : reportData(base));
        return form;
    };
}

// A history log long enough for several pages, written into the test's folder.
std::unique_ptr<TReportForm> longHistory(const QString& folder) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                     "<HistoryLog PanelId=\"7\" Date=\"05/03/2024\" Time=\"14:00\">\r\n";
    // The single arg call fills both places marked %1, so entry 7 gets Id 7 and the text Detecção
    // 7. toLatin1 writes ç and ã as one byte each, as the declared windows-1252 encoding requires.
    for (int i = 1; i <= 150; ++i)
        xml +=
            QStringLiteral("<Tr Id=\"%1\" Dt=\"04/03/2024\" Tm=\"08:00\" Ty=\"ALM\" Ds=\"Detecção %1\"/>\r\n")
                .arg(i)
                .toLatin1()
                .replace("Detec\xc3\xa7\xc3\xa3o", "Detec\xe7\xe3o");
    xml += "</HistoryLog>\r\n";
    QFile f(folder + QStringLiteral("/PANEL07.HIS"));
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        return nullptr;
    // Closing flushes the buffered bytes to disk before the form reads the file.
    f.close();
    return panelForm<TFormHistoryLogReport>(folder + QStringLiteral("/PANEL07"))(folder);
}

QString pageText(const QString& path, int page) {
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
}

// The page size, every page's footer, and the whole text.
QString checkPdf(const QString& path, int pages) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    // qFail records a failure and carries on, whereas the QFAIL macro contains a bare return,
    // which a function returning QString cannot have.
    if (!info.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612 pts \\(letter\\)"))))
        QTest::qFail(qPrintable(QStringLiteral("page size: ") + info), __FILE__, __LINE__);
    // The word boundary keeps an expected 1 from matching a file of 12 pages.
    if (!info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))))
        QTest::qFail(qPrintable(QStringLiteral("pages: ") + info), __FILE__, __LINE__);
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString text = pageText(path, p);
        // The footer number must end its line, so page 1 is not satisfied by a footer reading 10.
        if (!text.contains(QRegularExpression(QStringLiteral("Pág:\\s+%1\\s*$").arg(p),
                                              QRegularExpression::MultilineOption)))
            QTest::qFail(qPrintable(QStringLiteral("footer of page %1: ").arg(p) + text), __FILE__, __LINE__);
        all += text;
    }
    return all;
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT

private slots:
    void exportsEveryPage_data();
    void exportsEveryPage();
    void commonReportPrintsPasswordsMasked();

private:
    QTemporaryDir m_dir;
};

void TestReportExport::exportsEveryPage_data() {
    QTest::addColumn<MakeForm>("make");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("attention") << panelForm<TFormAttentionReport>(QStringLiteral("PANEL03"))
                               << QStringList{"Relatório Atenção", "Edifício Sul", "Detector óptico",
                                              "NOTFOUND - Device not found"};
    QTest::newRow("current events")
        << panelForm<TFormCurrentEventReport>(QStringLiteral("PANEL03"))
        << QStringList{"Relatório Eventos Actuais", "Eventos Alarme", "Eventos Falha",
                       "Eventos Condições",         "Relé 2",         "Subsistema de extinção"};
    QTest::newRow("history log") << panelForm<TFormHistoryLogReport>(QStringLiteral("PANEL03"))
                                 << QStringList{"Relatório Historial", "ALM - Alarms", "detecção óptica",
                                                "x7"};
    // The cast makes the row's value a MakeForm; a bare function would keep its own type and not
    // match the make column. Entry 150 is the last one written, so its text shows that the final
    // page was exported.
    QTest::newRow("long history log")
        << MakeForm(longHistory) << QStringList{"Relatório Historial", "Detecção 1", "Detecção 150"};
    QTest::newRow("point status") << panelForm<TFormPointStatusReport>(QStringLiteral("PANEL03"))
                                  << QStringList{"Relat. estado ponto", "Máximo", "PREALARM", "--"};
    QTest::newRow("zone status") << panelForm<TFormZoneStatusReport>(QStringLiteral("PANEL03"))
                                 << QStringList{"Relat. estado zona",
                                                "CONFAL - Zone is in confirmed alarm state"};
    QTest::newRow("project") << MakeForm([](const QString&) -> std::unique_ptr<TReportForm> {
        auto form = std::make_unique<TFormProjectReport>();
        form->setPrintTime(printTime());
        form->setWorkFolder(reportData(QStringLiteral("work")));
        // The result is not checked here: a failed load leaves dataName empty, which
        // exportsEveryPage tests.
        form->LoadProject(QStringLiteral("Project.XML"));
        return form;
    }) << QStringList{"Relat. projecto", "Edifício Sul", "João Conceição", "QMH-F2-FB"};
}

void TestReportExport::exportsEveryPage() {
    QFETCH(MakeForm, make);
    QFETCH(QStringList, texts);
    const std::unique_ptr<TReportForm> form = make(m_dir.path());
    QVERIFY(form && !form->dataName().isEmpty());
    const ReportDocument doc = form->layout();
    const QString path =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    exportReportPdf(doc, path);
    const QString all = checkPdf(path, doc.pageCount());
    for (const QString& t : texts)
        QVERIFY2(all.contains(t), qPrintable(t + QStringLiteral(" missing from:\n") + all));
    // A report with column titles has them on every page.
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (!doc.bandNames(p).contains(QStringLiteral("columnHeader")))
            continue;
        // On the first page three lines come before the column titles; later pages begin with
        // them. Captions are joined with a whitespace pattern because pdftotext chooses the
        // spacing: ID and Data become ID\s+Data.
        const QStringList captions = samples::joinedLines(doc, p).at(p == 0 ? 3 : 0).split(QLatin1Char('|'));
        QVERIFY2(pageText(path, p + 1).contains(QRegularExpression(captions.join(QStringLiteral("\\s+")))),
                 qPrintable(captions.join(QLatin1Char(' '))));
    }
}

// The common report has no PDF export; printing it on a printer that writes PDF shows what paper would.
void TestReportExport::commonReportPrintsPasswordsMasked() {
    TFormCommonReport form;
    const NoMessages noMessages;
    form.setPrintTime(printTime());
    form.SetProjectName(QStringLiteral("Edifício Sul"));
    QVERIFY(form.LoadFromFile(reportData(QStringLiteral("common/COMMON"))));
    const ReportDocument doc = form.layout();
    const QString path = m_dir.filePath(QStringLiteral("common.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageLayout());
    paintReport(doc, printer);
    const QString all = checkPdf(path, doc.pageCount());
    for (const char* t : {"Relatório comum", "Operador Zé", "Feriados", "25/12/2024", "*****"})
        QVERIFY2(all.contains(QString::fromUtf8(t)), t);
    // These are looked for in the text of every page, so one unmasked field on any page fails the
    // test.
    for (const char* password : {"4711", "62931", "0385"})
        QVERIFY2(!all.contains(QLatin1String(password)), password);
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
