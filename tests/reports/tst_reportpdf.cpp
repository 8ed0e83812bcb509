/*
 * Checks that laid-out reports come out right on PDF pages, by writing files and reading them back
 * with the poppler tools. Some tests lay out a sample definition with layoutReport and search the
 * extracted text; others build a ReportDocument by hand, cell by cell, to fix where each text
 * belongs. Positions are judged in two ways: from the dark pixels of a rendered page, or by
 * comparing word boxes with a second PDF that drawWithQt makes from the same document. The files
 * go to one temporary folder shared by the tests, and the font checks and ink limits count on
 * Arial resolving to Liberation Sans.
 */
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <array>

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
    // The definition is made from a raw pointer to this table, so the table is declared first: it
    // is built before def and destroyed after it.
    std::unique_ptr<ReportTable> master;
    ReportDefinition def;

    explicit MaskedSample(int rows) : master(historyTable(rows)) {
        def = historyDefinition(master.get());
        // Held by reference, since the row added next must land in the master's own detail table.
        // The users belong to master row 0, and the values of a row follow the order of these
        // field names.
        ReportTable& users = master->addDetail(0, QStringLiteral("dsUsers"),
                                               {QStringLiteral("UserName"), QStringLiteral("Password")});
        // The password has four characters, so it has to print as "****"; the tests search the PDF
        // text for that and for the absence of 4711.
        users.addRow({QStringLiteral("Operador José"), QStringLiteral("4711")});
        // The section finds its rows by this name, which must be the one given to addDetail.
        ReportSection section{.dataset = QStringLiteral("dsUsers")};
        ReportBand band{.name = QStringLiteral("user"), .height = 20};
        // Both items are 14 high and start 3 down in a band of 20, which leaves 3 above and below;
        // the second starts at 150, where the first ends.
        band.items.push_back(ReportItem::data(QRectF(0, 3, 150, 14), QStringLiteral("UserName")));
        band.items.push_back(
            ReportItem::data(QRectF(150, 3, 100, 14), QStringLiteral("Password"))
                .printAs([](const QString& v) { return QString(v.size(), QLatin1Char('*')); }));
        section.rowBands.push_back(band);
        // Appended behind the sections the history definition already has, so the users' block
        // comes after them.
        def.body.sections.push_back(std::move(section));
    }
};

QString pdfInfo(const QString& path) {
    return runTool(QStringLiteral("pdfinfo"), {path});
}

QString pageText(const QString& path, int page) {
    // Giving the same number as first and last page, counted from 1, limits the text to that page.
    // The layout option keeps cells of one row on one line, which the patterns over several
    // columns need, and the final "-" sends the text to standard output.
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
}

// One cell on an otherwise empty A4 page, its rectangle in points.
ReportDocument oneCell(const QRectF& rect, Qt::Alignment alignment, const QString& text) {
    // With no margins the page's origin is the corner of the paper, so cell coordinates can be
    // compared directly with what is measured in the PDF.
    ReportDocument doc(
        QStringLiteral("Célula"), QStringLiteral("Arial"),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    const quint16 style = doc.addStyle({.pointSize = 12, .alignment = alignment});
    // Cells are placed relative to their band. The band starts at the page's origin and reaches to
    // the cell's far corner, so the cell's rectangle is the same in both systems: a cell at
    // 100,100 of 200 x 30 gives a band of 300 x 130.
    LaidOutBand band{.name = QStringLiteral("band"), .rect = QRectF(QPointF(0, 0), rect.bottomRight())};
    band.cells.push_back({.rect = rect, .text = text, .style = style});
    doc.appendPage().bands.push_back(band);
    return doc;
}

// The box around the dark pixels of the PDF's first page, rendered by poppler, in points.
QRectF inkOf(const QString& pdf) {
    // Four pixels to a point, so an edge is known to about a quarter of a point, finer than the
    // tolerances of one point and more in the test.
    constexpr int dpi = 288;
    const QString prefix = pdf + QStringLiteral(".ink");
    // With a single file asked for, pdftoppm adds no page number to the prefix, only the .pgm of a
    // gray image; the name loaded next depends on that.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    // An image that fails to load has no rows, so the box stays empty and the caller's check for
    // ink fails.
    const QImage image(prefix + QStringLiteral(".pgm"));
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        // Reading one byte per pixel is right for an 8-bit gray image, which the gray option above
        // provides.
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Only pixels darker than middle gray count, so the pale rim of smoothed glyphs does
            // not widen the box. Uniting with a null rectangle gives the other one, so the first
            // dark pixel starts the box.
            if (row[x] < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    // Pixel 400 becomes point 100. The size comes from width() and height(), because
    // QRect::right() and bottom() lie one pixel short of the true edge.
    const qreal perPoint = dpi / 72.0;
    return QRectF(box.x() / perPoint, box.y() / perPoint, box.width() / perPoint, box.height() / perPoint);
}

// A report of many rows whose texts repeat across rows, pages and styles: entry numbers that never repeat,
// a date and times, descriptions from a short list, and the same description in more than one style.
ReportDocument repeatingRows(Qt::Alignment alignment) {
    ReportDocument doc(
        QStringLiteral("Linhas"), QStringLiteral("Arial"),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    const std::array<quint16, 3> styles{
        doc.addStyle({.pointSize = 8, .alignment = alignment}),
        doc.addStyle({.pointSize = 10, .bold = true, .alignment = alignment}),
        doc.addStyle({.pointSize = 12, .italic = true, .alignment = alignment})};
    // The texts bring in accents, kerning pairs such as AV, digits with punctuation, and letter
    // pairs that a font may join into ligatures, where glyph positions can differ from a plain sum
    // of widths.
    const QStringList descriptions{QStringLiteral("Zona 46 Loop 1 Endereço 20 detector óptico"),
                                   QStringLiteral("AVAWAY Tê Vá"), QStringLiteral("Avaria: 1 - 127"),
                                   QStringLiteral("fi fl ff")};
    int entry = 0;
    for (int p = 0; p < 3; ++p) {
        LaidOutPage& page = doc.appendPage();
        // entry runs on from page to page, from 0 to 119, so texts and styles do not start afresh
        // with a page.
        for (int r = 0; r < 40; ++r, ++entry) {
            // The last row of a page starts at 20 + 18 * 39 = 722 and ends at 740, within the 842
            // points of A4; across, the rows end at 580 of 595.
            LaidOutBand band{.name = QStringLiteral("row"), .rect = QRectF(20, 20 + 18 * r, 560, 18)};
            // Three styles against four descriptions: they fall in step again only after 12
            // entries, so every description appears in every style. The first one, for instance,
            // is drawn at entries 0, 4 and 8 in styles 0, 1 and 2.
            const quint16 style = styles[size_t(entry % 3)];
            // Adds to the current band through a reference, so every call has to come before the
            // band is moved into the page.
            const auto cell = [&](qreal x, qreal width, const QString& text) {
                band.cells.push_back({.rect = QRectF(x, 0, width, 18), .text = text, .style = style});
            };
            cell(0, 50, QString::number(entry * 37));
            cell(50, 70, QStringLiteral("04/03/2024"));
            // Two digits filled with a zero: entry 65 gives minute 5 and "08:05:00", the same text
            // as entry 5 on an earlier page.
            cell(120, 60, QStringLiteral("08:%1:00").arg(entry % 60, 2, 10, QLatin1Char('0')));
            cell(180, 380, descriptions[entry % descriptions.size()]);
            page.bands.push_back(std::move(band));
        }
    }
    return doc;
}

// More distinct texts in one style than the painter keeps at once, then the first of them again.
ReportDocument manyDistinctTexts() {
    ReportDocument doc(
        QStringLiteral("Textos"), QStringLiteral("Arial"),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    const quint16 style = doc.addStyle({.pointSize = 7});
    const auto text = [](int i) {
        // Text 27 is "Entrada 27: " and 110 times the letter b. The number makes each text
        // distinct, and the two spaces make it three words, which the word count in the test
        // relies on.
        return QStringLiteral("Entrada %1: ").arg(i) + QString(110, QLatin1Char(char('a' + i % 26)));
    };
    std::vector<int> order;
    // Numbers 0 to 8999 come once each, then 0 to 199 again: 9200 texts in all.
    for (int i = 0; i < 9000; ++i)
        order.push_back(i);
    for (int i = 0; i < 200; ++i)
        order.push_back(i);
    LaidOutPage* page = nullptr;
    for (size_t n = 0; n < order.size(); ++n) {
        // True for n = 0 as well, so page is set before its first use. With 80 rows to a page the
        // 9200 texts fill 115 pages, and the pointer is renewed at each append, not used beyond
        // it.
        if (n % 80 == 0)
            page = &doc.appendPage();
        // The last row starts at 10 + 10 * 79 = 800 and ends at 810, still on the A4 page.
        LaidOutBand band{.name = QStringLiteral("row"), .rect = QRectF(10, 10 + 10 * qreal(n % 80), 575, 10)};
        band.cells.push_back({.rect = QRectF(0, 0, 575, 10), .text = text(order[n]), .style = style});
        page->bands.push_back(std::move(band));
    }
    return doc;
}

// The same report drawn by Qt's own text drawing, a cell at a time, in the fonts the painter uses.
void drawWithQt(const ReportDocument& doc, const QString& path) {
    QPdfWriter writer(path);
    // Set before the painter begins, so that the first page already has this size and the width
    // and height read below belong to it.
    writer.setPageLayout(doc.pageLayout());
    const QSizeF points = doc.pageLayout().fullRectPoints().size();
    // Writer pixels per point, for example about 16.7 at 1200 dots per inch. The smaller ratio is
    // taken so that rounding in one direction cannot push the page past its edge.
    const qreal scale = qMin(writer.width() / points.width(), writer.height() / points.height());
    QPainter painter(&writer);
    for (int i = 0; i < doc.pageCount(); ++i) {
        // The writer starts with its first page open; a new page before page 0 would leave a blank
        // one in front and shift every page number.
        if (i > 0)
            writer.newPage();
        for (const LaidOutBand& band : doc.page(i).bands) {
            for (const LaidOutCell& cell : band.cells) {
                const ReportStyle& style = doc.styles().at(cell.style);
                QFont font(doc.fontFamily());
                // The size is scaled to pixels and turned back into points at the writer's
                // resolution. Where scale equals dpi / 72 a 12 point font stays at 12; where
                // rounding makes the scale smaller, the text shrinks with the rectangles.
                font.setPointSizeF(style.pointSize * scale / (writer.logicalDpiY() / 72.0));
                font.setBold(style.bold);
                font.setItalic(style.italic);
                font.setHintingPreference(QFont::PreferNoHinting);
                // Ties the font to the writer's resolution, so that its metrics are not those of
                // the screen.
                painter.setFont(QFont(font, &writer));
                painter.setPen(style.color);
                // Moved from the band's system to the page's first, and scaled as a whole
                // afterwards.
                const QRectF r = cell.rect.translated(band.rect.topLeft());
                painter.drawText(QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale),
                                 int(style.alignment), cell.text);
            }
        }
    }
}

// One word as pdftotext reports it. Pages count from 1, so 0 means unset, and the text stays as
// written in the HTML, with characters such as & still escaped; that does no harm as long as both
// sides of a comparison come from here.
struct WordBox {
    int page = 0;
    QString text;
    QRectF box; // in points
};

// Every word of a PDF with its box, in reading order.
std::vector<WordBox> wordBoxes(const QString& pdf) {
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                       "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<WordBox> words;
    int page = 0;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        // Counted at the opening tag, before the page's words are read, so the first page's words
        // get 1.
        if (line.contains(QLatin1String("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            words.push_back({page, m.captured(5),
                             QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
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
    void repeatedTextsSitWhereQtDrawsThem_data();
    void repeatedTextsSitWhereQtDrawsThem();
    void textsBeyondWhatIsKeptStayInPlace();

private:
    // Not a slot, so QtTest does not run it as a test. A failed check inside returns only from
    // this method, not from the test that called it, which is why the tests call it last.
    void compareWords(const QString& painted, const QString& byQt);

    // Shared by all tests, so each uses file names of its own; the cases of one table write over
    // the same file in turn.
    QTemporaryDir m_dir;
};

// Declared first and therefore run first: if it fails, the font names and ink sizes expected
// further down do not apply.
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
    // Letter paper on its side: 11 inches are 792 points and 8.5 inches are 612.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612 pts \\(letter\\)"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Relatório Historial"))),
             qPrintable(info));

    const QString fonts = runTool(QStringLiteral("pdffonts"), {path});
    QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
    // A second family here would mean that some character was missing from the main font and drawn
    // with a fallback.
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
    // The word boundary keeps entries 10 to 19 from passing for entry 1.
    QVERIFY(all.contains(QRegularExpression(QStringLiteral("Descrição entrada 1\\b"))));
    QVERIFY(all.contains(QStringLiteral("Descrição entrada 60")));
    // A number, a date and a time come out whole and in their columns' order.
    QVERIFY2(all.contains(QRegularExpression(QStringLiteral("\\b1\\s+02/02/2024\\s+08:00\\b"))),
             qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("Operador José")));
    QVERIFY(all.contains(QStringLiteral("****")));
    // Searched in the extracted text, so the password must not reach the file at all; one merely
    // covered up on the page would still be found.
    QVERIFY(!all.contains(QStringLiteral("4711")));
}

// What the preview's print button does: the same painting on a printer (here one that writes PDF).
void TestReportPdf::printerPathGivesTheSamePages() {
    MaskedSample sample(30);
    const ReportDocument doc = layoutReport(sample.def);
    QCOMPARE(doc.pageCount(), 2);
    const QString path = m_dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Writing PDF needs no real printer and lets the result be read back with the same tools as
    // the export.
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
    // None of these folders is created, so the file cannot be opened for writing.
    const QString missingFolder = m_dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
    try {
        exportReportPdf(doc, missingFolder);
        QFAIL("export into a missing folder succeeded");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("r.pdf")), qPrintable(e.message()));
    }
    // The failed export must not create the missing folders and leave a file there.
    QVERIFY(!QFile::exists(missingFolder));

    try {
        exportReportPdf(doc, m_dir.path()); // a folder, not a file
        QFAIL("export onto a folder succeeded");
    } catch (const Error& e) {
        // The path is expected in the platform's own notation, as a user would see it.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(m_dir.path())), qPrintable(e.message()));
    }
    // The folder has to survive: clearing away a half-written file after a failure must not remove
    // what was at the path before.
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
    // QTest compares the type of each value with its column when the row is filled, hence int()
    // around the flags and 200.0, not 200.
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
    // At 12 points an M advances about 10 points, so 30 of them need some 300 points where the
    // cell has 50.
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
    // Thirty digits of about 6.7 points take some 200 points, again far more than the cell's 50.
    QTest::newRow("digits too wide: clipped to the cell")
        << int(Qt::AlignLeft | vcenter) << QString(30, QLatin1Char('8')) << 50.0
        << QStringList{"left", "inside"};
    // Breaks and tabs must not start a second line, which the limit on the ink's height in the
    // test would catch.
    QTest::newRow("line breaks and tabs: one line")
        << int(Qt::AlignLeft | vcenter) << "Mm\nMm\r\nMm\tMm" << 200.0 << QStringList{"left", "vcenter"};
}

void TestReportPdf::cellTextSitsWhereItsAlignmentPutsIt() {
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(QStringList, edges);
    // Well away from the paper's edges, so that text running out of the cell still lands on the
    // page and is seen in the ink.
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
    // The cell runs from 100 to 130 down the page. "top" therefore accepts ink starting from 101
    // up to 104, "bottom" ink ending above 126 and up to 129, and "vcenter" a middle within 1.5 of
    // 115. "inside" also asks for more than 46 of the 50 points across, so a text that was dropped
    // or shrunk does not pass as clipped.
    for (const QString& edge : edges) {
        // Stays false for an edge name that no branch knows, so a misspelt name in the table fails
        // its row.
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
    // The ink alone does not show that the text can be read back. The first two characters are
    // enough, and they come before any break or tab.
    QVERIFY(pageText(path, 1).contains(text.left(2)));
}

void TestReportPdf::repeatedTextsSitWhereQtDrawsThem_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("direction"); // the application's
    const int vcenter = Qt::AlignVCenter;
    QTest::newRow("left") << int(Qt::AlignLeft | vcenter) << int(Qt::LeftToRight);
    QTest::newRow("right") << int(Qt::AlignRight | vcenter) << int(Qt::LeftToRight);
    QTest::newRow("centred, top") << int(Qt::AlignHCenter | Qt::AlignTop) << int(Qt::LeftToRight);
    QTest::newRow("left, bottom") << int(Qt::AlignLeft | Qt::AlignBottom) << int(Qt::LeftToRight);
    // In a right-to-left application Qt swaps left and right alignment unless it is marked
    // absolute, so this row checks that the painter follows the same rule.
    QTest::newRow("right, in a right-to-left application")
        << int(Qt::AlignRight | vcenter) << int(Qt::RightToLeft);
}

// Texts drawn again from glyphs kept or laid out without shaping show the same words in the same places
// as Qt's own drawing of each text on its own.
void TestReportPdf::repeatedTextsSitWhereQtDrawsThem() {
    QFETCH(int, alignment);
    QFETCH(int, direction);
    // The direction belongs to the whole application. It is put back before the first check,
    // because a failed check returns at once and would leave the tests after it running right to
    // left.
    const Qt::LayoutDirection was = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(Qt::LayoutDirection(direction));
    const ReportDocument doc = repeatingRows(Qt::Alignment(alignment));
    const QString painted = m_dir.filePath(QStringLiteral("rows.pdf"));
    const QString byQt = m_dir.filePath(QStringLiteral("rows-qt.pdf"));
    exportReportPdf(doc, painted);
    drawWithQt(doc, byQt);
    QGuiApplication::setLayoutDirection(was);
    // Three pages of 40 rows with 4 cells give 480 words if each cell had just one, and the
    // descriptions have more. Without this check, two files from which no word was read would
    // compare as equal.
    QVERIFY(wordBoxes(byQt).size() > 3 * 40 * 4);
    compareWords(painted, byQt);
}

// Past the glyphs it keeps, the painter starts again; what it shapes again sits where Qt draws it.
void TestReportPdf::textsBeyondWhatIsKeptStayInPlace() {
    const ReportDocument doc = manyDistinctTexts();
    const QString painted = m_dir.filePath(QStringLiteral("many.pdf"));
    const QString byQt = m_dir.filePath(QStringLiteral("many-qt.pdf"));
    exportReportPdf(doc, painted);
    drawWithQt(doc, byQt);
    // 27600 words. The total also shows that no text was split, joined or lost before the places
    // are compared.
    QCOMPARE(wordBoxes(byQt).size(), size_t(9200 * 3)); // each text three words
    compareWords(painted, byQt);
}

// The words of two PDFs in the same places: across, to a hundredth of a point; down, within a pixel of the
// writer, since the painter puts a centred text on whole pixels.
void TestReportPdf::compareWords(const QString& painted, const QString& byQt) {
    const std::vector<WordBox> expected = wordBoxes(byQt);
    const std::vector<WordBox> actual = wordBoxes(painted);
    // The lists are compared index by index, so a difference in length must end the check here;
    // otherwise actual[i] could run past its end.
    QCOMPARE(actual.size(), expected.size());
    // The size of one writer pixel in points: at 1200 dots per inch, 72 / 1200 = 0.06.
    const qreal pixel = 72.0 / QPdfWriter(m_dir.filePath(QStringLiteral("probe.pdf"))).resolution();
    for (size_t i = 0; i < expected.size(); ++i) {
        const WordBox& a = actual[i];
        const WordBox& e = expected[i];
        const QString shown = QStringLiteral("page %1 \"%2\" at %3,%4-%5,%6, Qt: \"%7\" at %8,%9-%10,%11")
                                  .arg(a.page)
                                  .arg(a.text)
                                  .arg(a.box.left())
                                  .arg(a.box.top())
                                  .arg(a.box.right())
                                  .arg(a.box.bottom())
                                  .arg(e.text)
                                  .arg(e.box.left())
                                  .arg(e.box.top())
                                  .arg(e.box.right())
                                  .arg(e.box.bottom());
        // Page and text come first: if the two lists are out of step, the message names the words
        // that differ and not a puzzling distance.
        QVERIFY2(a.page == e.page && a.text == e.text, qPrintable(shown));
        // At 1200 dots per inch this limit is a sixth of a pixel, so across the page the painter
        // has to keep fractions of a pixel; rounding each text to whole pixels would fail here.
        QVERIFY2(qAbs(a.box.left() - e.box.left()) < 0.01 && qAbs(a.box.right() - e.box.right()) < 0.01,
                 qPrintable(shown));
        QVERIFY2(qAbs(a.box.top() - e.box.top()) <= pixel && qAbs(a.box.bottom() - e.box.bottom()) <= pixel,
                 qPrintable(shown));
    }
}

// Fonts, text drawing and the layout direction need a GUI application object, which this macro
// creates before the tests run; QTEST_GUILESS_MAIN would not provide one.
QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
