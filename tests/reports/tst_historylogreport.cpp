/*
 * Tests the history log report from loading a data file to the text on its laid-out pages. The
 * helper loaded builds a form, sets print time, project name and filter, and loads the data; a
 * test then asks the form for its layout and compares lines, row shades and band names. A small
 * panel file covers odd values, and a generated log of 200 entries covers page breaks. The number
 * and type conversions are also called directly, and a file with a bad byte covers a failing load.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "DataReportFixtures.h"
#include "reports/HistoryLogReport.h"

using namespace q4726;
using namespace q4726::fixtures;

namespace {

// A history log of `rows` entries, Id 1 to rows, types ALM, FLT and STC in turn.
void writeHistory(const QString& path, int rows) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                     "<HistoryLog PanelId=\"12\" Date=\"05/03/2024\" Time=\"14:00\">\r\n";
    static const char* const types[] = {"ALM", "FLT", "STC"};
    // The marker %1 stands twice in the text, so one arg call fills both the Id and the
    // description. Entry 4 gets Id 4, "Entrada 4" and, by (4 - 1) % 3 = 0, the type ALM again.
    for (int i = 1; i <= rows; ++i)
        xml +=
            QStringLiteral("  <Tr Id=\"%1\" Dt=\"04/03/2024\" Tm=\"08:00\" Ty=\"%2\" Ds=\"Entrada %1\"/>\r\n")
                .arg(i)
                .arg(QLatin1String(types[(i - 1) % 3]))
                .toLatin1();
    xml += "</HistoryLog>\r\n";
    // QVERIFY leaves the function by a plain return, so this helper has to return void. The file
    // closes when f goes out of scope, which puts the log on disk before a test loads it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
}

std::unique_ptr<TFormHistoryLogReport> loaded(const QString& base, int filter = 0) {
    auto form = std::make_unique<TFormHistoryLogReport>();
    const NoMessages noMessages;
    form->setPrintTime(printTime());
    form->SetProjectName(QStringLiteral("Edifício Sul"));
    form->SetEventFilter(filter);
    // The base name has no extension: PANEL03 is read from PANEL03.HIS, which is also the data
    // name the form reports afterwards.
    form->LoadFromFile(base);
    return form;
}

} // namespace

// The class is declared in a source file, so its moc output has to be included at the end. Qt Test
// calls a slot ending in _data first, to fill the table for the slot of the same name.
class TestHistoryLogReport : public QObject {
    Q_OBJECT

private slots:
    void printsEveryEntry();
    void filterChoosesTheType_data();
    void filterChoosesTheType();
    void entryNumbersAndTypes_data();
    void entryNumbersAndTypes();
    void longLogRepeatsColumnsAndFooter();
    void badByteShowsTheMessage();
};

void TestHistoryLogReport::printsEveryEntry() {
    const auto form = loaded(reportData(QStringLiteral("PANEL03")));
    QCOMPARE(form->dataName(), reportData(QStringLiteral("PANEL03.HIS")));
    const ReportDocument doc = form->layout();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(
        allLines(doc),
        (QStringList{
            QStringLiteral("Relatório Historial|") + printTimeText(),
            QStringLiteral("Projecto:|Edifício Sul|Nome painel:|PANEL03"),
            // The panel number, date and time are padded with "0" to two characters at least.
            QStringLiteral("ID painel:|03|Data:|05/03/2024|Hora:|09"),
            QStringLiteral("ID|Data|Hora|Tipo|Descrição"),
            QStringLiteral("0|04/03/2024|08:00:01|ALM - Alarms|Alarme zona 2 - detecção óptica"),
            QStringLiteral("1|04/03/2024|08:01:10|FLT - Faults|Falha: circuito aberto em saída"),
            QStringLiteral("2|04/03/2024|08:02:00|STC - Status change|Reposição efectuada pelo utilizador"),
            // An identifier that is no number prints as it stands, and the report goes on.
            QStringLiteral("x7|04/03/2024|08:03:00|FLT - Faults|Identificador que não é número"),
            QStringLiteral("4|04/03/2024|08:04:00|flt|Tipo em minúsculas"),
            // A description keeps the 60 characters of its field.
            QStringLiteral("5|04/03/2024|08:05:00|ALM - Alarms|Descrição com setenta caracteres: "
                           "01234567890123456789012345"),
            QStringLiteral("Pág:|1"),
        }));
    QCOMPARE(rowShades(doc, QStringLiteral("trace")), QStringLiteral("WGWGWG"));
}

// Filter 0 keeps all six rows, while 1, 2 and 3 keep ALM, FLT and STC. Row 4 has the type flt in
// lower case and appears under filter 0 alone, so the filter compares with case.
void TestHistoryLogReport::filterChoosesTheType_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("T. Eventos") << 0 << QStringList{"0", "1", "2", "x7", "4", "5"};
    QTest::newRow("Alarmes") << 1 << QStringList{"0", "5"};
    QTest::newRow("Falhas") << 2 << QStringList{"1", "x7"};
    QTest::newRow("Notificações") << 3 << QStringList{"2"};
}

void TestHistoryLogReport::filterChoosesTheType() {
    QFETCH(int, filter);
    QFETCH(QStringList, ids);
    const auto form = loaded(reportData(QStringLiteral("PANEL03")), filter);
    const ReportDocument doc = form->layout();
    QStringList printed;
    // Title, project, panel and column titles take the first four lines, so entries start at index
    // 4.
    for (const QStringList& line : doc.lines(0).mid(4)) {
        if (line.first() != QStringLiteral("Pág:"))
            printed << line.first();
    }
    QCOMPARE(printed, ids);
    // Shading counts the printed rows only.
    QCOMPARE(rowShades(doc, QStringLiteral("trace")), QStringLiteral("WGWGWG").left(ids.size()));
}

// A numeric identifier prints one lower than stored, without a lower limit: 1 gives 0 and 0 gives
// -1. Text that is no number, the empty string included, comes back unchanged, as does a type code
// that differs in case or is unknown.
void TestHistoryLogReport::entryNumbersAndTypes_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typeText");
    QTest::newRow("first") << "1"
                           << "0"
                           << "ALM"
                           << "ALM - Alarms";
    QTest::newRow("zero") << "0"
                          << "-1"
                          << "STC"
                          << "STC - Status change";
    QTest::newRow("no number") << "abc"
                               << "abc"
                               << "Flt"
                               << "Flt";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("largest of the field") << "99999"
                                          << "99998"
                                          << "OTHER"
                                          << "OTHER";
}

void TestHistoryLogReport::entryNumbersAndTypes() {
    QFETCH(QString, id);
    QFETCH(QString, number);
    QFETCH(QString, type);
    QFETCH(QString, typeText);
    QCOMPARE(historyEntryNumber(id), number);
    QCOMPARE(historyTypeText(type), typeText);
}

// Column titles on every page, the title band on the first only, every entry once, footers numbered.
void TestHistoryLogReport::longLogRepeatsColumnsAndFooter() {
    QTemporaryDir dir;
    writeHistory(dir.filePath(QStringLiteral("PANEL12.HIS")), 200);
    const auto form = loaded(dir.filePath(QStringLiteral("PANEL12")));
    const ReportDocument doc = form->layout();
    QVERIFY(doc.pageCount() >= 6);
    // Runs on across the pages and equals the printed number, one less than the stored Id: the
    // first row must read 0 and "Entrada 1". An entry lost or doubled at a page break fails on the
    // next row, and the final count catches a loss at the end.
    int next = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList names = doc.bandNames(p);
        QCOMPARE(names.contains(QStringLiteral("title")), p == 0);
        QCOMPARE(names.count(QStringLiteral("columnHeader")), 1);
        QCOMPARE(names.last(), QStringLiteral("pageFooter"));
        const QList<QStringList> lines = doc.lines(p);
        QCOMPARE(lines.last(), (QStringList{QStringLiteral("Pág:"), QString::number(p + 1)}));
        // Three lines stand above the column titles on the first page and none on later ones, so
        // entries start at index 4 or 1.
        const int first = p == 0 ? 4 : 1;
        QCOMPARE(lines.at(first - 1).join(QLatin1Char('|')), QStringLiteral("ID|Data|Hora|Tipo|Descrição"));
        for (int i = first; i < lines.size() - 1; ++i) {
            QCOMPARE(lines.at(i).first(), QString::number(next));
            QCOMPARE(lines.at(i).last(), QStringLiteral("Entrada %1").arg(next + 1));
            ++next;
        }
    }
    QCOMPARE(next, 200);
}

void TestHistoryLogReport::badByteShowsTheMessage() {
    TFormHistoryLogReport form;
    // Has to exist before the load, so that the message of the failing load is recorded here.
    Messages messages;
    QVERIFY(!form.LoadFromFile(reportData(QStringLiteral("BADBYTE"))));
    QCOMPARE(messages.shown, QStringList{QString::fromUtf8(kLoadFailure)});
    QVERIFY(form.dataName().isEmpty());
}

QTEST_MAIN(TestHistoryLogReport)
#include "tst_historylogreport.moc"
