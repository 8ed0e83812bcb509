/*
 * Times the configuration report of a filled panel, first the layout alone and then the layout
 * with its export to a PDF file. Both benchmarks get their panel from fullPanel and their pages
 * from layOut, so the gap between their times is roughly the cost of the export. Argument 0 or 1
 * picks the brand of the panel.
 */
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "FullPanelFixture.h"
#include "GuiBenchMain.h"
#include "reports/PanelConfigurationReport.h"
#include "reports/ReportPdf.h"

using namespace q4726;
using q4726::bench::FullPanel;
using q4726::bench::fullPanel;

namespace {

// A new form is made on each call, so a timed iteration pays for LoadFromData as well as for
// layout().
ReportDocument layOut(FullPanel& panel) {
    TFormPanelConfigurationReport form;
    form.SetProjectName(QStringLiteral("Edifício"));
    form.SetPanelName(QStringLiteral("/w/PANEL01"));
    form.LoadFromData(panel.dm);
    return form.layout();
}

// Copying the panel's datasets, joining zones and groups, and laying the pages out.
void BM_PanelReportLayout(benchmark::State& state) {
    FullPanel& panel = fullPanel(state.range(0) == 1);
    state.SetLabel(state.range(0) == 1 ? "second brand (BRX)" : "first brand (WOD)");
    int pages = 0;
    for (auto _ : state) {
        ReportDocument doc = layOut(panel);
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["pages"] = pages;
    state.counters["peakRSS_MiB"] = q4726::bench::peakRssMiB();
}

// The whole report of a full panel to a PDF file.
void BM_PanelReportPdf(benchmark::State& state) {
    FullPanel& panel = fullPanel(state.range(0) == 1);
    state.SetLabel(state.range(0) == 1 ? "second brand (BRX)" : "first brand (WOD)");
    // The folder lives until the function returns and each iteration exports to the same path, so
    // the size read after the loop is that of the last export.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const ReportDocument doc = layOut(panel);
        exportReportPdf(doc, path);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    state.counters["peakRSS_MiB"] = q4726::bench::peakRssMiB();
}

BENCHMARK(BM_PanelReportLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelReportPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return q4726::bench::runGuiBenchmarks(argc, argv);
}
