#include <QFontInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include "ReportSamples.h"
#include "platform/Error.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPdf.h"

using namespace q4726;
using namespace q4726::samples;

namespace {

// The history sample with a users list whose passwords print masked, one asterisk per character.
struct MaskedSample {
    std::unique_ptr<ReportTable> master;
    ReportDefinition def;

    explicit MaskedSample(int rows) : master(historyTable(rows)) {
        def = historyDefinition(master.get());
        ReportTable& users = master->addDetail(0, QStringLiteral("dsUsers"),
                                               {QStringLiteral("UserName"), QStringLiteral("Password")});
        users.addRow({QStringLiteral("Operador José"), QStringLiteral("4711")});
        ReportSection section{.dataset = QStringLiteral("dsUsers")};
        ReportBand band{.name = QStringLiteral("user"), .height = 20};
        band.items.push_back(ReportItem::data(QRectF(0, 3, 150, 14), QStringLiteral("UserName")));
        band.items.push_back(
            ReportItem::data(QRectF(150, 3, 100, 14), QStringLiteral("Password"))
                .printAs([](const QString& v) { return QString(v.size(), QLatin1Char('*')); }));
        section.rowBands.push_back(band);
        def.body.sections.push_back(std::move(section));
    }
};

QString pdfInfo(const QString& path) {
    return runTool(QStringLiteral("pdfinfo"), {path});
}

QString pageText(const QString& path, int page) {
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

private slots:
    void arialResolvesToLiberationSans();
    void exportWritesEveryPage();
    void printerPathGivesTheSamePages();
    void failedExportReportsThePath();

private:
    QTemporaryDir m_dir;
};

void TestReportPdf::arialResolvesToLiberationSans() {
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
}

// 60 entries and the users' block: three pages.
void TestReportPdf::exportWritesEveryPage() {
    MaskedSample sample(60);
    const ReportDocument doc = layoutReport(sample.def);
    QCOMPARE(doc.pageCount(), 3);
    const QString path = m_dir.filePath(QStringLiteral("history.pdf"));
    exportReportPdf(doc, path);

    const QString info = pdfInfo(path);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612 pts \\(letter\\)"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Relatório Historial"))),
             qPrintable(info));

    const QString fonts = runTool(QStringLiteral("pdffonts"), {path});
    QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
    QVERIFY2(!fonts.contains(QStringLiteral("DejaVu")), qPrintable(fonts));

    QString all;
    for (int p = 1; p <= 3; ++p) {
        const QString text = pageText(path, p);
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pág:\\s+%1\\b").arg(p))), qPrintable(text));
        // The column header on every page.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("ID\\s+Data\\s+Hora\\s+Tipo\\s+Descrição"))),
                 qPrintable(text));
        all += text;
    }
    QVERIFY(all.contains(QStringLiteral("Relatório Historial")));
    QVERIFY(all.contains(QStringLiteral("ID painel:")));
    QVERIFY(all.contains(QStringLiteral("FLT - Faults")));
    QVERIFY(all.contains(QRegularExpression(QStringLiteral("Descrição entrada 1\\b"))));
    QVERIFY(all.contains(QStringLiteral("Descrição entrada 60")));
    QVERIFY(all.contains(QStringLiteral("Operador José")));
    QVERIFY(all.contains(QStringLiteral("****")));
    QVERIFY(!all.contains(QStringLiteral("4711")));
}

// What the preview's print button does: the same painting on a printer (here one that writes PDF).
void TestReportPdf::printerPathGivesTheSamePages() {
    MaskedSample sample(30);
    const ReportDocument doc = layoutReport(sample.def);
    QCOMPARE(doc.pageCount(), 2);
    const QString path = m_dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageLayout());
    paintReport(doc, printer);

    const QString info = pdfInfo(path);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612 pts \\(letter\\)"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(info));
    const QString first = pageText(path, 1);
    // The page's top left corner is the paper's: the title is not pushed off by printer margins.
    QVERIFY2(first.contains(QStringLiteral("Relatório Historial")), qPrintable(first));
    QVERIFY(pageText(path, 2).contains(QRegularExpression(QStringLiteral("Pág:\\s+2\\b"))));
    QVERIFY(!pageText(path, 2).contains(QStringLiteral("4711")));
}

void TestReportPdf::failedExportReportsThePath() {
    MaskedSample sample(1);
    const ReportDocument doc = layoutReport(sample.def);
    const QString missingFolder = m_dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
    try {
        exportReportPdf(doc, missingFolder);
        QFAIL("export into a missing folder succeeded");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("r.pdf")), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(missingFolder));

    try {
        exportReportPdf(doc, m_dir.path()); // a folder, not a file
        QFAIL("export onto a folder succeeded");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(m_dir.path())), qPrintable(e.message()));
    }
    QVERIFY(QFileInfo(m_dir.path()).isDir());
}

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
