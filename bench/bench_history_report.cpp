#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "GuiBenchMain.h"
#include "model/Prompter.h"
#include "reports/HistoryLogReport.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPdf.h"

using namespace q4726;

namespace {

// A history log file as a panel writes it: windows-1252, one Tr element per entry.
class HistoryFile {
public:
    explicit HistoryFile(int rows) {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                         "<HistoryLog PanelId=\"3\" Date=\"05/03/2024\" Time=\"14:00\">\r\n";
        static const char* const types[] = {"ALM", "FLT", "STC"};
        for (int i = 1; i <= rows; ++i) {
            xml += "  <Tr Id=\"" + QByteArray::number(i) +
                   "\" Dt=\"04/03/2024\" Tm=\"08:" + QByteArray::number(i % 60).rightJustified(2, '0') +
                   ":00\" Ty=\"" + types[i % 3] + "\" Ds=\"Zona " + QByteArray::number(i % 64) +
                   " Loop 1 Endere\xe7o " + QByteArray::number(i % 127) + " detector \xf3ptico\"/>\r\n";
        }
        xml += "</HistoryLog>\r\n";
        QFile f(base() + QStringLiteral(".HIS"));
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
            qFatal("cannot write the history file");
        m_bytes = xml.size();
    }
    QString base() const { return m_dir.filePath(QStringLiteral("PANEL03")); }
    QString pdf() const { return m_dir.filePath(QStringLiteral("history.pdf")); }
    qint64 bytes() const { return m_bytes; }

private:
    QTemporaryDir m_dir;
    qint64 m_bytes = 0;
};

// A load that shows a message measures the wrong thing.
class FatalPrompter : public IPrompter {
public:
    TPromptButton ask(TPromptKind, const QString&, const QString& text, uint32_t) override {
        qFatal("%s", qPrintable(text));
    }
};

void load(TFormHistoryLogReport& form, const HistoryFile& file) {
    static FatalPrompter fatal;
    setPrompter(&fatal);
    form.SetProjectName(QStringLiteral("Edifício Sul"));
    form.LoadFromFile(file.base());
}

void BM_LoadHistoryFile(benchmark::State& state) {
    const HistoryFile file(int(state.range(0)));
    for (auto _ : state) {
        TFormHistoryLogReport form;
        load(form, file);
        benchmark::DoNotOptimize(form.data());
    }
    state.counters["file_MiB"] = double(file.bytes()) / (1024.0 * 1024.0);
    state.counters["rows/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakRSS_MiB"] = q4726::bench::peakRssMiB();
}

// What the user waits for: the file loaded, laid out, and written as PDF.
void BM_LoadLayoutExportPdf(benchmark::State& state) {
    const HistoryFile file(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        TFormHistoryLogReport form;
        load(form, file);
        const ReportDocument doc = form.layout();
        exportReportPdf(doc, file.pdf());
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = double(QFile(file.pdf()).size()) / (1024.0 * 1024.0);
    state.counters["peakRSS_MiB"] = q4726::bench::peakRssMiB();
}

BENCHMARK(BM_LoadHistoryFile)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayoutExportPdf)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return q4726::bench::runGuiBenchmarks(argc, argv);
}
