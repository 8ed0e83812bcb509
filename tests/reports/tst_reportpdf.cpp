#include <QFontInfo>
#include <QImage>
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

// One cell on an otherwise empty A4 page, its rectangle in points.
ReportDocument oneCell(const QRectF& rect, Qt::Alignment alignment, const QString& text) {
    ReportDocument doc(
        QStringLiteral("Célula"), QStringLiteral("Arial"),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    const quint16 style = doc.addStyle({.pointSize = 12, .alignment = alignment});
    LaidOutBand band{.name = QStringLiteral("band"), .rect = QRectF(QPointF(0, 0), rect.bottomRight())};
    band.cells.push_back({.rect = rect, .text = text, .style = style});
    doc.appendPage().bands.push_back(band);
    return doc;
}

// The box around the dark pixels of the PDF's first page, rendered by poppler, in points.
QRectF inkOf(const QString& pdf) {
    constexpr int dpi = 288;
    const QString prefix = pdf + QStringLiteral(".ink");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    const QImage image(prefix + QStringLiteral(".pgm"));
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    const qreal perPoint = dpi / 72.0;
    return QRectF(box.x() / perPoint, box.y() / perPoint, box.width() / perPoint, box.height() / perPoint);
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

private slots:
    void arialResolvesToLiberationSans();
    void exportWritesEveryPage();
    void printerPathGivesTheSamePages();
    void failedExportReportsThePath();
    void cellTextSitsWhereItsAlignmentPutsIt_data();
    void cellTextSitsWhereItsAlignmentPutsIt();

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
    // A number, a date and a time come out whole and in their columns' order.
    QVERIFY2(all.contains(QRegularExpression(QStringLiteral("\\b1\\s+02/02/2024\\s+08:00\\b"))),
             qPrintable(all));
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

void TestReportPdf::cellTextSitsWhereItsAlignmentPutsIt_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    // The ink's edges that must lie within `tolerance` points of the cell's: "left", "right", "hcenter",
    // "top", "vcenter", "bottom"; "inside" for a text clipped to its cell.
    QTest::addColumn<QStringList>("edges");
    const int vcenter = Qt::AlignVCenter;
    QTest::newRow("left") << int(Qt::AlignLeft | vcenter) << "Mmmm" << 200.0
                          << QStringList{"left", "vcenter"};
    QTest::newRow("right") << int(Qt::AlignRight | vcenter) << "Mmmm" << 200.0
                           << QStringList{"right", "vcenter"};
    QTest::newRow("centred") << int(Qt::AlignHCenter | vcenter) << "Mmmm" << 200.0
                             << QStringList{"hcenter", "vcenter"};
    QTest::newRow("top") << int(Qt::AlignLeft | Qt::AlignTop) << "Mmmm" << 200.0
                         << QStringList{"left", "top"};
    QTest::newRow("bottom") << int(Qt::AlignRight | Qt::AlignBottom) << "Mmmm" << 200.0
                            << QStringList{"right", "bottom"};
    QTest::newRow("too wide: clipped to the cell")
        << int(Qt::AlignLeft | vcenter) << QString(30, QLatin1Char('M')) << 50.0
        << QStringList{"left", "inside"};
    QTest::newRow("too wide and right-aligned: clipped to the cell")
        << int(Qt::AlignRight | vcenter) << QString(30, QLatin1Char('M')) << 50.0
        << QStringList{"right", "inside"};
    QTest::newRow("digits right-aligned")
        << int(Qt::AlignRight | vcenter) << "04/03/2024 08:59" << 200.0 << QStringList{"right", "vcenter"};
    QTest::newRow("digits centred") << int(Qt::AlignHCenter | vcenter) << "50000" << 200.0
                                    << QStringList{"hcenter", "vcenter"};
    QTest::newRow("digits too wide: clipped to the cell")
        << int(Qt::AlignLeft | vcenter) << QString(30, QLatin1Char('8')) << 50.0
        << QStringList{"left", "inside"};
    QTest::newRow("line breaks and tabs: one line")
        << int(Qt::AlignLeft | vcenter) << "Mm\nMm\r\nMm\tMm" << 200.0 << QStringList{"left", "vcenter"};
}

void TestReportPdf::cellTextSitsWhereItsAlignmentPutsIt() {
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(QStringList, edges);
    const QRectF cell(100, 100, width, 30);
    const QString path = m_dir.filePath(QStringLiteral("cell.pdf"));
    exportReportPdf(oneCell(cell, Qt::Alignment(alignment), text), path);
    const QRectF ink = inkOf(path);
    const QString shown = QStringLiteral("ink %1,%2 %3x%4 in cell %5,%6 %7x%8")
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(ink.width())
                              .arg(ink.height())
                              .arg(cell.x())
                              .arg(cell.y())
                              .arg(cell.width())
                              .arg(cell.height());
    QVERIFY2(!ink.isEmpty(), qPrintable(shown));
    // A capital M of 12 points: ink about 8.6 points high, less than 2 points from its advance's edges,
    // 2.3 points below the line's top and 2.5 points above its bottom.
    QVERIFY2(ink.height() < 10, qPrintable(shown));
    for (const QString& edge : edges) {
        bool ok = false;
        if (edge == QLatin1String("left"))
            ok = ink.left() >= cell.left() && ink.left() - cell.left() < 2;
        else if (edge == QLatin1String("right"))
            ok = ink.right() <= cell.right() && cell.right() - ink.right() < 2;
        else if (edge == QLatin1String("hcenter"))
            ok = qAbs(ink.center().x() - cell.center().x()) < 1;
        else if (edge == QLatin1String("top"))
            ok = ink.top() >= cell.top() + 1 && ink.top() < cell.top() + 4;
        else if (edge == QLatin1String("vcenter"))
            ok = qAbs(ink.center().y() - cell.center().y()) < 1.5;
        else if (edge == QLatin1String("bottom"))
            ok = ink.bottom() <= cell.bottom() - 1 && ink.bottom() > cell.bottom() - 4;
        else if (edge == QLatin1String("inside"))
            ok = cell.contains(ink) && ink.width() > cell.width() - 4;
        QVERIFY2(ok, qPrintable(edge + QStringLiteral(": ") + shown));
    }
    QVERIFY(pageText(path, 1).contains(text.left(2)));
}

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
