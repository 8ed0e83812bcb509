/*
 * Tests layoutReport, which turns a ReportDefinition of nested sections and bands plus table data
 * into a ReportDocument of placed bands on pages. The tests build small tables and definitions by
 * hand, or take the history fixture, lay them out and read the result back as band names, cell
 * texts or rectangles. A table set as a section's source is a plain pointer, so the tests keep it
 * alive until layoutReport has returned. Several expected counts rest on page arithmetic: a band
 * goes to the next page when its height no longer fits above the footer.
 */
#include <QtTest>

#include "ReportSamples.h"
#include "platform/Error.h"
#include "reports/ReportLayout.h"

using namespace q4726;
using namespace q4726::samples;

namespace {

// Repeats the name once per matching band, so the size of the list is the number of such bands on
// the page.
QStringList namesOf(const ReportDocument& doc, int page, const QString& name) {
    QStringList out;
    for (const QString& n : doc.bandNames(page)) {
        if (n == name)
            out.append(n);
    }
    return out;
}

// Collects matches over all pages in print order. The pointers lead into the document's own bands,
// so the document has to be held in a variable for as long as they are used.
std::vector<const LaidOutBand*> bandsNamed(const ReportDocument& doc, const QString& name) {
    std::vector<const LaidOutBand*> out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const LaidOutBand& b : doc.page(p).bands) {
            if (b.name == name)
                out.push_back(&b);
        }
    }
    return out;
}

QStringList cellTexts(const LaidOutBand& band) {
    QStringList out;
    for (const LaidOutCell& c : band.cells)
        out.append(c.text);
    return out;
}

// A band with one fixed text. The label is 14 points high and starts 2 below the top of the band;
// height, not the label, decides how much of the page is used.
ReportBand textBand(const QString& name, const QString& text, qreal height = 20) {
    ReportBand band{.name = name, .height = height};
    band.items.push_back(ReportItem::label(QRectF(0, 2, 300, 14), text));
    return band;
}

// Lays the fields out in columns 100 points wide, so the third field starts at x = 200. Each name
// is read from the current row of the section that the band belongs to.
ReportBand fieldBand(const QString& name, const QStringList& fields, qreal height = 20) {
    ReportBand band{.name = name, .height = height};
    for (int i = 0; i < fields.size(); ++i)
        band.items.push_back(ReportItem::data(QRectF(i * 100, 2, 100, 14), fields.at(i)));
    return band;
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs a test function with the one of the same name ending in _data and runs it once
    // per row added there.
    void paginatesWithRepeatedHeaderAndFooter_data();
    void paginatesWithRepeatedHeaderAndFooter();
    void titleReadsTheMasterRow();
    void printHandlersRewriteValues_data();
    void printHandlersRewriteValues();
    void conditionsChooseBands_data();
    void conditionsChooseBands();
    void subDetailsReadOuterRows();
    void rowsAlternateAmongPrintedRows();
    void filterLeavesRowsOut();
    void emptySectionPrintsEmptyBands_data();
    void emptySectionPrintsEmptyBands();
    void keepWithNextMovesHeaderAlong_data();
    void keepWithNextMovesHeaderAlong();
    void newPageBefore();
    void pageBandsReadTheMasterRowOfThePage();
    void staticAndProvidedSections();
    void checksAndPageNumbers();
    void oversizeBandsStillProgress();
    void handlerErrorEndsLayout();
    void tableRejectsBadInput();
};

// The first page holds 23 entries because the title takes up room there; later pages hold 25. So
// 48 entries fill two pages exactly and 49 need a third. With no entries there is still one page,
// with title, column titles and footer.
void TestReportLayout::paginatesWithRepeatedHeaderAndFooter_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("perPage");
    QTest::newRow("none") << 0 << QList<int>{0};
    QTest::newRow("one") << 1 << QList<int>{1};
    QTest::newRow("first page full") << 23 << QList<int>{23};
    QTest::newRow("one over") << 24 << QList<int>{23, 1};
    QTest::newRow("two full") << 48 << QList<int>{23, 25};
    QTest::newRow("three") << 49 << QList<int>{23, 25, 1};
}

void TestReportLayout::paginatesWithRepeatedHeaderAndFooter() {
    QFETCH(int, rows);
    QFETCH(QList<int>, perPage);
    const auto master = historyTable(rows);
    const ReportDocument doc = layoutReport(historyDefinition(master.get()));

    QCOMPARE(doc.pageCount(), perPage.size());
    QCOMPARE(doc.pageLayout().fullRectPoints().size(), QSizeF(792, 612));
    // Runs on across the pages, so an entry lost or printed twice at a page break shifts all later
    // comparisons.
    int next = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The title is expected on page 0 alone, while column titles and footer are on each page,
        // even one with no entries.
        QStringList expected;
        if (p == 0)
            expected << QStringLiteral("title");
        expected << QStringLiteral("columnHeader");
        for (int i = 0; i < perPage.at(p); ++i)
            expected << QStringLiteral("trace");
        expected << QStringLiteral("pageFooter");
        QCOMPARE(doc.bandNames(p), expected);

        const QList<QStringList> lines = doc.lines(p);
        QCOMPARE(lines.last(), (QStringList{QStringLiteral("Pág:"), QString::number(p + 1)}));
        const int headerLine = p == 0 ? 2 : 0;
        QCOMPARE(joined(lines.at(headerLine)), QStringLiteral("ID|Data|Hora|Tipo|Descrição"));
        // Every entry once, in order, printed with its number minus one.
        for (int i = 0; i < perPage.at(p); ++i) {
            // The printed number is zero-based and the description one-based: the first entry
            // reads 0 and Descrição entrada 1.
            QCOMPARE(lines.at(headerLine + 1 + i).first(), QString::number(next));
            QCOMPARE(lines.at(headerLine + 1 + i).last(),
                     QStringLiteral("Descrição entrada %1").arg(next + 1));
            ++next;
        }
        // Nothing runs into the footer, and the footer sits at the bottom margin.
        const auto& bands = doc.page(p).bands;
        // The last band is the footer and is left out. Writing i + 1 < size() avoids the unsigned
        // wrap that size() - 1 would give on an empty list.
        for (size_t i = 0; i + 1 < bands.size(); ++i)
            QVERIFY(bands[i].rect.bottom() <= bands.back().rect.top());
        // The page is 612 points high with a bottom margin of 36, so the footer ends at 576.
        QCOMPARE(bands.back().rect.bottom(), 612.0 - 36);
    }
    // Equals rows only if no entry is missing after the last page.
    QCOMPARE(next, rows);
}

void TestReportLayout::titleReadsTheMasterRow() {
    const auto master = historyTable(2, QStringLiteral("7"));
    const ReportDocument doc = layoutReport(historyDefinition(master.get()));
    const QList<QStringList> lines = doc.lines(0);
    QCOMPARE(joined(lines.at(0)), QStringLiteral("Relatório Historial"));
    // The panel id 7 given above is printed with two digits, as 07.
    QCOMPARE(joined(lines.at(1)), QStringLiteral("ID painel:|07|Data:|01/02/2024|Hora:|10:11"));
    QCOMPARE(joined(lines.at(3)), QStringLiteral("0|02/02/2024|08:00|ALM - Alarms|Descrição entrada 1"));
}

void TestReportLayout::printHandlersRewriteValues_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("printedId");
    QTest::addColumn<QString>("printedType");
    // The columns are stored id, stored type, printed id, printed type. A numeric id is lowered by
    // one, so 5 gives 4, and a known code gets its description appended.
    QTest::newRow("codes") << "5"
                           << "FLT"
                           << "4"
                           << "FLT - Faults";
    QTest::newRow("status") << "1"
                            << "STC"
                            << "0"
                            << "STC - Status change";
    // Codes are compared exactly, so alm stays as it is while the id is still lowered to 11.
    QTest::newRow("case matters") << "12"
                                  << "alm"
                                  << "11"
                                  << "alm";
    QTest::newRow("unknown code") << "3"
                                  << "XYZ"
                                  << "2"
                                  << "XYZ";
    // Text that is no number is printed unchanged, and the two handlers work independently: the
    // type is still expanded.
    QTest::newRow("id not a number") << "abc"
                                     << "ALM"
                                     << "abc"
                                     << "ALM - Alarms";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestReportLayout::printHandlersRewriteValues() {
    QFETCH(QString, id);
    QFETCH(QString, type);
    QFETCH(QString, printedId);
    QFETCH(QString, printedType);
    const auto master = historyTable(1);
    // Overwrites the fixture's single entry in place; it must happen before layoutReport, which
    // reads the values.
    ReportTable* trace = master->detailTable(0, QStringLiteral("dsTrace"));
    trace->setValue(0, QStringLiteral("Id"), id);
    trace->setValue(0, QStringLiteral("Ty"), type);
    const ReportDocument doc = layoutReport(historyDefinition(master.get()));
    const auto rows = bandsNamed(doc, QStringLiteral("trace"));
    QCOMPARE(rows.size(), size_t(1));
    const QStringList cells = cellTexts(*rows[0]);
    // Cells follow the column titles ID, Data, Hora, Tipo, Descrição, which puts the type at index
    // 3.
    QCOMPARE(cells.at(0), printedId);
    QCOMPARE(cells.at(3), printedType);
}

// One block per fault, then the one band its type selects.
void TestReportLayout::conditionsChooseBands_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("bands");
    QTest::newRow("dev") << "DEV" << QStringList{"faultBlock", "faultDev"};
    QTest::newRow("mixed case") << "Dev" << QStringList{"faultBlock", "faultDev"};
    QTest::newRow("loop") << "LOOP" << QStringList{"faultBlock", "faultLoop"};
    // The comparison is of the whole word, so EXTDEV does not count as DEV and just the block is
    // printed.
    QTest::newRow("other") << "EXTDEV" << QStringList{"faultBlock"};
}

void TestReportLayout::conditionsChooseBands() {
    QFETCH(QString, type);
    QFETCH(QStringList, bands);
    ReportTable faults({QStringLiteral("Id"), QStringLiteral("Type"), QStringLiteral("Des_Value")});
    faults.addRow({QStringLiteral("1"), type, QStringLiteral("desc")});

    ReportDefinition def;
    def.body.dataset = QStringLiteral("dsFault");
    def.body.source = &faults;
    def.body.rowBands.push_back(
        fieldBand(QStringLiteral("faultBlock"), {QStringLiteral("Id"), QStringLiteral("Type")}));
    // Builds a printIf condition for one code. The inner lambda keeps just the pointer, which
    // suffices for the string literals passed here, as they last for the whole run.
    const auto typeIs = [](const char* code) {
        return [code](const ReportRow& row) {
            return row.value(QStringLiteral("Type")).toUpper() == QLatin1String(code);
        };
    };
    // A row goes through the bands in the order added: the block without a condition, then those
    // whose printIf returns true.
    ReportBand dev = fieldBand(QStringLiteral("faultDev"), {QStringLiteral("Des_Value")});
    dev.printIf = typeIs("DEV");
    ReportBand loop = fieldBand(QStringLiteral("faultLoop"), {QStringLiteral("Des_Value")});
    loop.printIf = typeIs("LOOP");
    def.body.rowBands.push_back(dev);
    def.body.rowBands.push_back(loop);

    const ReportDocument doc = layoutReport(def);
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.bandNames(0), bands);
    // The block prints the type as stored.
    QCOMPARE(joined(doc.lines(0).first()), QStringLiteral("1|") + type);
}

void TestReportLayout::subDetailsReadOuterRows() {
    ReportTable attention({QStringLiteral("PanelId")});
    attention.addRow({QStringLiteral("3")});
    ReportTable& loops = attention.addDetail(0, QStringLiteral("dsLoop"), {QStringLiteral("Id")});
    const QStringList deviceFields{QStringLiteral("Address"), QStringLiteral("Type"),
                                   QStringLiteral("Fault")};
    loops.addRow({QStringLiteral("1")});
    ReportTable& d1 = loops.addDetail(0, QStringLiteral("dsDevices"), deviceFields);
    d1.addRow({QStringLiteral("4"), QStringLiteral("Optical"), QStringLiteral("12")});
    d1.addRow({QStringLiteral("9"), QStringLiteral("Heat"), QStringLiteral("3")});
    loops.addRow({QStringLiteral("2")}); // a loop without devices prints nothing
    loops.addRow({QStringLiteral("3")});
    // The first argument is a row index, not an Id: 2 is the third loop, whose Id is 3.
    ReportTable& d3 = loops.addDetail(2, QStringLiteral("dsDevices"), deviceFields);
    d3.addRow({QStringLiteral("1"), QStringLiteral("Module"), QStringLiteral("7")});
    d3.addRow({QStringLiteral("2"), QStringLiteral("Sounder"), QStringLiteral("")});

    ReportDefinition def;
    def.body.dataset = QStringLiteral("dsAttention");
    def.body.source = &attention;
    ReportBand device{.name = QStringLiteral("sdDevice"), .height = 20, .alternate = true};
    // Naming dsLoop reads the enclosing loop's row, so the loop Id is repeated on each device
    // line; a field without a dataset name comes from the device row.
    device.items.push_back(
        ReportItem::data(QRectF(0, 2, 40, 14), QStringLiteral("dsLoop"), QStringLiteral("Id")));
    device.items.push_back(ReportItem::data(QRectF(40, 2, 40, 14), QStringLiteral("Address")));
    device.items.push_back(ReportItem::data(QRectF(80, 2, 100, 14), QStringLiteral("Type")));
    // The handler receives the cell's value and the row, and from the row reaches two levels up to
    // the panel. An empty value is passed too, which is why the last device's cell holds just the
    // added text.
    device.items.push_back(ReportItem::data(QRectF(180, 2, 200, 14), QStringLiteral("Fault"))
                               .printWith([](const QString& v, const ReportRow& row) {
                                   return v + QStringLiteral(" - panel ") +
                                          row.value(QStringLiteral("dsAttention"), QStringLiteral("PanelId"));
                               }));
    ReportSection devices{.dataset = QStringLiteral("dsDevices")};
    devices.rowBands.push_back(device);
    // This section has no bands of its own and serves to step through the loops.
    ReportSection loopSection{.dataset = QStringLiteral("dsLoop")};
    loopSection.sections.push_back(std::move(devices));
    def.body.sections.push_back(std::move(loopSection));

    const ReportDocument doc = layoutReport(def);
    QCOMPARE(joinedLines(doc, 0), (QStringList{
                                      "1|4|Optical|12 - panel 3",
                                      "1|9|Heat|3 - panel 3",
                                      "3|1|Module|7 - panel 3",
                                      "3|2|Sounder| - panel 3",
                                  }));
    // The row colours run on across the loops.
    const auto rows = bandsNamed(doc, QStringLiteral("sdDevice"));
    QCOMPARE(rows.size(), size_t(4));
    QCOMPARE(rows[0]->background, QColor(Qt::white));
    QCOMPARE(rows[1]->background, QColor(240, 240, 240));
    QCOMPARE(rows[2]->background, QColor(Qt::white));
    QCOMPARE(rows[3]->background, QColor(240, 240, 240));
}

void TestReportLayout::rowsAlternateAmongPrintedRows() {
    ReportTable zones({QStringLiteral("Id"), QStringLiteral("State")});
    for (int i = 1; i <= 6; ++i)
        zones.addRow(
            {QString::number(i), i == 2 || i == 3 ? QStringLiteral("SKIP") : QStringLiteral("NORMAL")});
    ReportDefinition def;
    def.body.dataset = QStringLiteral("dsZone");
    def.body.source = &zones;
    ReportBand row = fieldBand(QStringLiteral("zone"), {QStringLiteral("Id")});
    row.alternate = true;
    // Rows 2 and 3 are skipped, leaving 1, 4, 5 and 6 as white, grey, white, grey.
    row.printIf = [](const ReportRow& r) {
        return r.value(QStringLiteral("State")) != QLatin1String("SKIP");
    };
    def.body.rowBands.push_back(row);
    // A plain band beside it keeps no colour.
    def.body.rowBands.push_back(textBand(QStringLiteral("plain"), QStringLiteral("x"), 4));

    const ReportDocument doc = layoutReport(def);
    const auto rows = bandsNamed(doc, QStringLiteral("zone"));
    QStringList printed;
    QList<QColor> colours;
    for (const LaidOutBand* b : rows) {
        printed << b->cells.at(0).text;
        colours << b->background;
    }
    QCOMPARE(printed, (QStringList{"1", "4", "5", "6"}));
    const QColor white(Qt::white), grey(240, 240, 240);
    QCOMPARE(colours, (QList<QColor>{white, grey, white, grey}));
    // Without alternate the background stays an invalid QColor, which is how no colour is told
    // from white.
    QVERIFY(!bandsNamed(doc, QStringLiteral("plain")).front()->background.isValid());
}

void TestReportLayout::filterLeavesRowsOut() {
    const auto master = historyTable(9);
    ReportDefinition def = historyDefinition(master.get());
    // Changes just the row choice of the fixture: entries 2, 5 and 8 are faults and print as 1, 4
    // and 7.
    def.body.sections[0].filter = [](const ReportRow& r) {
        return r.value(QStringLiteral("Ty")) == QLatin1String("FLT");
    };
    const ReportDocument doc = layoutReport(def);
    const auto rows = bandsNamed(doc, QStringLiteral("trace"));
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(cellTexts(*rows[0]).at(0), QStringLiteral("1"));
    QCOMPARE(cellTexts(*rows[1]).at(0), QStringLiteral("4"));
    QCOMPARE(cellTexts(*rows[2]).at(0), QStringLiteral("7"));
    // Colours are counted after filtering. By table position, 1, 4 and 7, they would come out as
    // grey, white, grey.
    QCOMPARE(rows[0]->background, QColor(Qt::white));
    QCOMPARE(rows[1]->background, QColor(240, 240, 240));
    QCOMPARE(rows[2]->background, QColor(Qt::white));
}

void TestReportLayout::emptySectionPrintsEmptyBands_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<bool>("headerWhenEmpty");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("holidays") << QStringList{"25/12/2024", "01/01/2025"} << true
                              << QStringList{"Feriados", "25/12/2024", "01/01/2025", "fim"};
    // headerWhenEmpty governs the footer too: with it an empty section prints head, empty band and
    // footer, without it the empty band alone.
    QTest::newRow("none") << QStringList{} << true << QStringList{"Feriados", "Nada", "fim"};
    QTest::newRow("none, no header") << QStringList{} << false << QStringList{"Nada"};
}

void TestReportLayout::emptySectionPrintsEmptyBands() {
    QFETCH(QStringList, dates);
    QFETCH(bool, headerWhenEmpty);
    QFETCH(QStringList, lines);
    ReportTable common({QStringLiteral("Name")});
    common.addRow({QStringLiteral("Obra")});
    ReportTable& holidays = common.addDetail(0, QStringLiteral("dsHolidays"), {QStringLiteral("Date")});
    // With no dates the detail table exists but is empty, which is the case that brings out
    // emptyBands.
    for (const QString& d : dates)
        holidays.addRow({d});

    ReportDefinition def;
    def.body.dataset = QStringLiteral("dsCommon");
    def.body.source = &common;
    ReportSection section{.dataset = QStringLiteral("dsHolidays"), .headerWhenEmpty = headerWhenEmpty};
    section.headerBands.push_back(textBand(QStringLiteral("head"), QStringLiteral("Feriados")));
    section.rowBands.push_back(fieldBand(QStringLiteral("date"), {QStringLiteral("Date")}));
    section.emptyBands.push_back(textBand(QStringLiteral("none"), QStringLiteral("Nada")));
    section.footerBands.push_back(textBand(QStringLiteral("end"), QStringLiteral("fim")));
    def.body.sections.push_back(std::move(section));

    QCOMPARE(joinedLines(layoutReport(def), 0), lines);
}

// 25 rows of 20 points leave 24 points above the footer: room for a header, not for its first row.
void TestReportLayout::keepWithNextMovesHeaderAlong_data() {
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("headerPage");
    QTest::newRow("kept with its row") << true << 1;
    QTest::newRow("left at the bottom") << false << 0;
}

void TestReportLayout::keepWithNextMovesHeaderAlong() {
    QFETCH(bool, keep);
    QFETCH(int, headerPage);
    ReportTable first({QStringLiteral("N")});
    for (int i = 0; i < 25; ++i)
        first.addRow({QString::number(i)});
    ReportTable second({QStringLiteral("N")});
    second.addRow({QStringLiteral("b0")});

    ReportDefinition def;
    def.pageFooterBands.push_back(pageNumberFooter(def.contentWidth()));
    // Each section has its own source here; the body has neither data nor bands and just runs the
    // two in turn.
    ReportSection a{.dataset = QStringLiteral("a"), .source = &first};
    a.rowBands.push_back(fieldBand(QStringLiteral("rowA"), {QStringLiteral("N")}));
    ReportSection b{.dataset = QStringLiteral("b"), .source = &second};
    ReportBand header = textBand(QStringLiteral("headerB"), QStringLiteral("Zonas"));
    // The header takes 20 of the 24 points, leaving 4. Header and row together need 40, so when
    // kept they both move to page 1; otherwise the header stays on page 0 and the row goes on
    // alone.
    header.keepWithNext = keep;
    b.headerBands.push_back(header);
    b.rowBands.push_back(fieldBand(QStringLiteral("rowB"), {QStringLiteral("N")}));
    def.body.sections.push_back(std::move(a));
    def.body.sections.push_back(std::move(b));

    const ReportDocument doc = layoutReport(def);
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(namesOf(doc, 0, QStringLiteral("rowA")).size(), 25);
    QCOMPARE(namesOf(doc, headerPage, QStringLiteral("headerB")).size(), 1);
    QCOMPARE(namesOf(doc, 1, QStringLiteral("rowB")).size(), 1);
}

void TestReportLayout::newPageBefore() {
    ReportDefinition def;
    ReportBand first = textBand(QStringLiteral("first"), QStringLiteral("Dados painel"));
    first.newPageBefore = true; // nothing above it yet: stays on the first page
    ReportBand second = textBand(QStringLiteral("second"), QStringLiteral("Disp."));
    second.newPageBefore = true;
    // The band in between puts something on the first page, so the flag on second does start a new
    // one.
    def.body.rowBands = {first, textBand(QStringLiteral("between"), QStringLiteral("x")), second};
    const ReportDocument doc = layoutReport(def);
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.bandNames(0), (QStringList{"first", "between"}));
    QCOMPARE(doc.bandNames(1), (QStringList{"second"}));
}

// Page header 20 and rows 20 leave room for 25 rows a page.
void TestReportLayout::pageBandsReadTheMasterRowOfThePage() {
    ReportTable projects({QStringLiteral("Name")});
    for (const char* name : {"A", "B"}) {
        const int r = projects.addRow({QLatin1String(name)});
        ReportTable& panels = projects.addDetail(r, QStringLiteral("dsPanel"), {QStringLiteral("PanelName")});
        // 30 panels for each project plus its own row make 62 rows: 25, 25 and 12 on the three
        // pages.
        for (int i = 0; i < 30; ++i)
            panels.addRow({QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i)});
    }
    ReportDefinition def;
    ReportBand pageHeader{.name = QStringLiteral("pageHeader"), .height = 20};
    pageHeader.items.push_back(ReportItem::label(QRectF(0, 2, 100, 14), QStringLiteral("Relat. projecto")));
    pageHeader.items.push_back(ReportItem::data(QRectF(100, 2, 100, 14), QStringLiteral("Name")));
    def.pageHeaderBands.push_back(pageHeader);
    def.pageFooterBands.push_back(pageNumberFooter(def.contentWidth()));
    def.body.dataset = QStringLiteral("dsProject");
    def.body.source = &projects;
    def.body.rowBands.push_back(fieldBand(QStringLiteral("project"), {QStringLiteral("Name")}));
    ReportSection panels{.dataset = QStringLiteral("dsPanel")};
    panels.rowBands.push_back(fieldBand(QStringLiteral("panel"), {QStringLiteral("PanelName")}));
    def.body.sections.push_back(std::move(panels));

    const ReportDocument doc = layoutReport(def);
    // Page 0 has project A and A0 to A23. Page 1 has A24 to A29, project B and B0 to B17, and its
    // header still says A, the project at its first row. Page 2 begins with B18 and says B.
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(joined(doc.lines(0).first()), QStringLiteral("Relat. projecto|A"));
    QCOMPARE(joined(doc.lines(1).first()), QStringLiteral("Relat. projecto|A")); // A24 starts page 2
    QCOMPARE(joined(doc.lines(2).first()), QStringLiteral("Relat. projecto|B"));
    QCOMPARE(joined(doc.lines(1).at(1)), QStringLiteral("A24"));
    QCOMPARE(joined(doc.lines(2).at(1)), QStringLiteral("B18"));
}

// Sections without data print once; a section whose band is skipped still runs the sections under it.
// A provided source lists rows computed from the enclosing row.
void TestReportLayout::staticAndProvidedSections() {
    ReportTable zones({QStringLiteral("Id")});
    zones.addRow({QStringLiteral("1")});
    zones.addRow({QStringLiteral("2")});

    ReportDefinition def;
    ReportBand hidden = textBand(QStringLiteral("globalZones"), QStringLiteral("Zonas globais"));
    hidden.printIf = [](const ReportRow&) { return false; };
    ReportSection once;
    once.rowBands.push_back(hidden);
    ReportSection nested;
    nested.rowBands.push_back(textBand(QStringLiteral("auxiliary"), QStringLiteral("Auxiliar")));
    once.sections.push_back(std::move(nested));
    def.body.sections.push_back(std::move(once));

    ReportSection zoneSection{.dataset = QStringLiteral("dsZone"), .source = &zones};
    zoneSection.rowBands.push_back(fieldBand(QStringLiteral("zone"), {QStringLiteral("Id")}));
    int calls = 0;
    ReportSection detectors{.dataset = QStringLiteral("zoneDetectors")};
    // Called with the zone's row; calls checks that this happens just once for each of the two
    // zones. The table is new each time and goes back as a shared pointer, which keeps it alive
    // after the provider returns.
    detectors.provider = [&calls](const ReportRow& row) {
        ++calls;
        auto list = std::make_shared<ReportTable>(QStringList{QStringLiteral("Add")});
        // Zone 2 gets an empty table, not a null one, and so prints None.
        if (row.value(QStringLiteral("dsZone"), QStringLiteral("Id")) == QLatin1String("1")) {
            list->addRow({QStringLiteral("5")});
            list->addRow({QStringLiteral("6")});
        }
        return std::shared_ptr<const ReportSource>(std::move(list));
    };
    detectors.rowBands.push_back(fieldBand(QStringLiteral("detector"), {QStringLiteral("Add")}));
    detectors.emptyBands.push_back(textBand(QStringLiteral("none"), QStringLiteral("None")));
    zoneSection.sections.push_back(std::move(detectors));
    def.body.sections.push_back(std::move(zoneSection));

    const ReportDocument doc = layoutReport(def);
    QCOMPARE(joinedLines(doc, 0), (QStringList{"Auxiliar", "1", "5", "6", "2", "None"}));
    QCOMPARE(calls, 2);
}

void TestReportLayout::checksAndPageNumbers() {
    ReportTable panel({QStringLiteral("ConfiguredNodes")});
    panel.addRow({QStringLiteral("1010")});
    ReportDefinition def;
    def.body.source = &panel;
    def.body.dataset = QStringLiteral("dsPanel");
    ReportBand nodes{.name = QStringLiteral("nodes"), .height = 20};
    for (int i = 0; i < 4; ++i) {
        // Each box reads the same field and printAs cuts out one character: 1010 gives 1, 0, 1, 0,
        // and 1 is shown as ticked. i is captured by value because the handler runs after the loop
        // has ended.
        nodes.items.push_back(ReportItem::check(QRectF(i * 20, 2, 12, 12), QStringLiteral("ConfiguredNodes"))
                                  .printAs([i](const QString& v) { return v.mid(i, 1); }));
    }
    // newPageBefore sends this band to the second page, where the item must print 2.
    ReportBand tall{.name = QStringLiteral("tall"), .height = 530, .newPageBefore = true};
    tall.items.push_back(ReportItem::pageNumber(QRectF(0, 0, 40, 14)));
    def.body.rowBands = {nodes, tall};
    const ReportDocument doc = layoutReport(def);
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(joinedLines(doc, 0), (QStringList{"[X]|[ ]|[X]|[ ]"}));
    // A page number in a row band reads the page the band lands on.
    QCOMPARE(joinedLines(doc, 1), (QStringList{"2"}));
}

void TestReportLayout::oversizeBandsStillProgress() {
    ReportTable rows({QStringLiteral("N")});
    for (int i = 0; i < 3; ++i)
        rows.addRow({QString::number(i)});
    ReportDefinition def;
    def.pageFooterBands.push_back(pageNumberFooter(def.contentWidth()));
    def.body.source = &rows;
    // A band of 1000 points is taller than the page. It is placed anyway, one to a page; waiting
    // for a page with enough room would never end.
    def.body.rowBands.push_back(fieldBand(QStringLiteral("huge"), {QStringLiteral("N")}, 1000));
    const ReportDocument doc = layoutReport(def);
    QCOMPARE(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        QCOMPARE(doc.bandNames(p), (QStringList{"huge", "pageFooter"}));
}

void TestReportLayout::handlerErrorEndsLayout() {
    const auto master = historyTable(3);
    ReportDefinition def = historyDefinition(master.get());
    // Index 1 is the date column. The Error thrown while its value is converted must come out of
    // layoutReport, with no document returned.
    def.body.sections[0].rowBands[0].items[1].printAs(
        [](const QString&) -> QString { throw Error(QStringLiteral("conversion")); });
    QVERIFY_THROWS_EXCEPTION(Error, layoutReport(def));
}

void TestReportLayout::tableRejectsBadInput() {
    ReportTable t({QStringLiteral("A"), QStringLiteral("B")});
    // More values than columns are refused, while a shorter row is accepted: B then reads as an
    // empty string.
    QVERIFY_THROWS_EXCEPTION(Error, t.addRow({"1", "2", "3"}));
    const int r = t.addRow({QStringLiteral("1")});
    QCOMPARE(t.value(r, QStringLiteral("B")), QString());
    // Reading an unknown column or a row past the end gives an empty string, whereas writing to an
    // unknown column throws.
    QCOMPARE(t.value(r, QStringLiteral("missing")), QString());
    QCOMPARE(t.value(5, QStringLiteral("A")), QString());
    QVERIFY_THROWS_EXCEPTION(Error, t.setValue(r, QStringLiteral("missing"), QStringLiteral("x")));
    QVERIFY(t.detail(r, QStringLiteral("dsX")) == nullptr);
    t.addDetail(r, QStringLiteral("dsX"), {QStringLiteral("C")}).addRow({QStringLiteral("old")});
    // A second addDetail for the same row and name replaces the first table, so just the row with
    // new is left.
    t.addDetail(r, QStringLiteral("dsX"), {QStringLiteral("C")}).addRow({QStringLiteral("new")});
    QCOMPARE(t.detail(r, QStringLiteral("dsX"))->rowCount(), 1);
    QCOMPARE(t.detail(r, QStringLiteral("dsX"))->value(0, QStringLiteral("C")), QStringLiteral("new"));
}

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
