/*
 * Times the report engine on a made-up history log, once for the layout alone and once with the
 * export to PDF. historyLog builds a master table with one row and hangs the log entries below it
 * as the detail dsTrace. historyDefinition describes the bands and refers to that detail by name,
 * and layoutReport turns the two into pages. The definition keeps only a plain pointer to the
 * master table, so the table must outlive each layout.
 */
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "GuiBenchMain.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPdf.h"
#include "reports/ReportTable.h"

using namespace q4726;

namespace {

// A history log of `rows` entries with the columns, widths and value rewriting of the real one.
std::unique_ptr<ReportTable> historyLog(int rows) {
    auto master = std::make_unique<ReportTable>(
        QStringList{QStringLiteral("PanelId"), QStringLiteral("Date"), QStringLiteral("Time")});
    master->addRow({QStringLiteral("3"), QStringLiteral("01/02/2024"), QStringLiteral("10:11")});
    ReportTable& trace = master->addDetail(0, QStringLiteral("dsTrace"),
                                           {QStringLiteral("Id"), QStringLiteral("Dt"), QStringLiteral("Tm"),
                                            QStringLiteral("Ty"), QStringLiteral("Ds")});
    static const char* const types[] = {"ALM", "FLT", "STC"};
    for (int i = 0; i < rows; ++i) {
        // The values cycle at different lengths, so neighbouring rows differ. For i = 130 the row
        // has Id 131, time 08:10, type FLT, zone 2 and address 3.
        trace.addRow({QString::number(i + 1), QStringLiteral("02/02/2024"),
                      QStringLiteral("08:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                      QLatin1String(types[i % 3]),
                      QStringLiteral("Zona %1 Loop 1 Endereço %2 detector óptico").arg(i % 64).arg(i % 127)});
    }
    return master;
}

ReportDefinition historyDefinition(const ReportSource* master) {
    ReportDefinition def;
    def.title = QStringLiteral("Relatório Historial");
    const qreal w = def.contentWidth();
    ReportBand title{.name = QStringLiteral("title"), .height = 40};
    title.items.push_back(ReportItem::label(QRectF(0, 0, w, 18), def.title, {.pointSize = 12, .bold = true}));
    title.items.push_back(ReportItem::data(QRectF(0, 22, 60, 14), QStringLiteral("PanelId")));
    def.titleBands.push_back(title);
    // Each column starts where the one before it ends: 0 + 40 = 40, 40 + 70 = 110, and so on up to
    // a right edge of 370 + 350 = 720. A changed width means moving every later start.
    const qreal x[] = {0, 40, 110, 170, 370};
    const qreal cw[] = {40, 70, 60, 200, 350};
    const char* const heads[] = {"ID", "Data", "Hora", "Tipo", "Descrição"};
    const char* const fields[] = {"Id", "Dt", "Tm", "Ty", "Ds"};
    ReportBand columns{.name = QStringLiteral("columnHeader"), .height = 18};
    ReportBand row{.name = QStringLiteral("trace"), .height = 14, .alternate = true};
    for (int i = 0; i < 5; ++i) {
        columns.items.push_back(
            ReportItem::label(QRectF(x[i], 2, cw[i], 14), QString::fromUtf8(heads[i]), {.bold = true}));
        row.items.push_back(ReportItem::data(QRectF(x[i], 1, cw[i], 12), QLatin1String(fields[i])));
    }
    // The Id column prints one less than the stored number, so the first entry, stored as 1,
    // prints as 0. Text that is not a number prints unchanged.
    row.items[0].printAs([](const QString& v) {
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? QString::number(n - 1) : v;
    });
    // Index 3 is the Ty column, by the order of fields above. ALM and FLT are printed with their
    // description, while STC falls through and prints as the bare code.
    row.items[3].printAs([](const QString& v) {
        if (v == QLatin1String("ALM"))
            return QStringLiteral("ALM - Alarmes");
        if (v == QLatin1String("FLT"))
            return QStringLiteral("FLT - Falhas");
        return v;
    });
    def.columnHeaderBands.push_back(columns);
    def.body.dataset = QStringLiteral("dsHistoryLog");
    def.body.source = master;
    ReportSection trace{.dataset = QStringLiteral("dsTrace")};
    // The row band is copied here, so the two printAs rewrites have to be attached before this
    // line to reach the report.
    trace.rowBands.push_back(row);
    def.body.sections.push_back(std::move(trace));
    def.pageFooterBands.push_back(pageNumberFooter(w));
    return def;
}

void BM_LayoutHistory(benchmark::State& state) {
    // The table and the definition are built once outside the loop, so the time covers the layout
    // and the release of its document, not the filling of rows.
    const auto master = historyLog(int(state.range(0)));
    const ReportDefinition def = historyDefinition(master.get());
    int pages = 0;
    for (auto _ : state) {
        ReportDocument doc = layoutReport(def);
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["pages"] = pages;
    // This counter scales the rows of one iteration by the iteration count and divides by the
    // elapsed time: 10,000 rows at 50 ms per layout would show as 200,000 rows/s.
    state.counters["rows/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakRSS_MiB"] = q4726::bench::peakRssMiB();
}

void BM_LayoutAndExportPdf(benchmark::State& state) {
    const auto master = historyLog(int(state.range(0)));
    const ReportDefinition def = historyDefinition(master.get());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const ReportDocument doc = layoutReport(def);
        exportReportPdf(doc, path);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    // Each iteration exports to the same path, so this is the size of the last file, in units of
    // 1,048,576 bytes.
    state.counters["pdf_MiB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    state.counters["peakRSS_MiB"] = q4726::bench::peakRssMiB();
}

// Two sizes a factor of five apart show whether time and memory grow in step with the rows.
BENCHMARK(BM_LayoutHistory)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAndExportPdf)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return q4726::bench::runGuiBenchmarks(argc, argv);
}
