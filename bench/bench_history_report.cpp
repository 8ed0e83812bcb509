// The history log report: loading its file, and the whole road to PDF; and the painting of a laid-out report
// to PDF against drawing the same texts from glyph runs shaped beforehand.

#include <QFile>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <vector>

#include "FloorRatio.h"
#include "GuiBenchMain.h"
#include "model/Prompter.h"
#include "platform/Files.h"
#include "reports/HistoryLogReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPdf.h"

using namespace q4726;

namespace {

// A history log file as a panel writes it: windows-1252, one Tr element per entry.
class HistoryFile {
public:
    // Builds the whole log in memory and writes it in one go. m_dir is already constructed when
    // this body runs, so base() gives a usable path, and m_bytes is set only once the write has
    // succeeded.
    explicit HistoryFile(int rows) {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                         "<HistoryLog PanelId=\"3\" Date=\"05/03/2024\" Time=\"14:00\">\r\n";
        static const char* const types[] = {"ALM", "FLT", "STC"};
        for (int i = 1; i <= rows; ++i) {
            // Bytes, not QStrings: \xe7 and \xf3 are one windows-1252 byte each, and both escapes
            // end in the right place because the letters after them, o and p, are not hex digits.
            // Row 61 gets 08:01:00, FLT and zone 61; row 60 wraps to 08:00:00 and ALM.
            xml += "  <Tr Id=\"" + QByteArray::number(i) +
                   "\" Dt=\"04/03/2024\" Tm=\"08:" + QByteArray::number(i % 60).rightJustified(2, '0') +
                   ":00\" Ty=\"" + types[i % 3] + "\" Ds=\"Zona " + QByteArray::number(i % 64) +
                   " Loop 1 Endere\xe7o " + QByteArray::number(i % 127) + " detector \xf3ptico\"/>\r\n";
        }
        xml += "</HistoryLog>\r\n";
        // The extension is added here and not in base(), since load() hands the form the bare
        // path. The file closes as the constructor returns, so it is complete before a form loads
        // it.
        QFile f(base() + QStringLiteral(".HIS"));
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
            qFatal("cannot write the history file");
        m_bytes = xml.size();
    }
    QString base() const { return m_dir.filePath(QStringLiteral("PANEL03")); }
    QString pdf() const { return m_dir.filePath(QStringLiteral("history.pdf")); }
    qint64 bytes() const { return m_bytes; }

private:
    // Owns the folder of the log and of the PDFs written beside it. They go when this object goes,
    // so their sizes are read while it still lives.
    QTemporaryDir m_dir;
    qint64 m_bytes = 0;
};

// A load that shows a message measures the wrong thing.
class FatalPrompter : public IPrompter {
public:
    TPromptButton ask(TPromptKind, const QString&, const QString& text, uint32_t) override {
        // qFatal ends the process, which is why no answer has to be returned.
        qFatal("%s", qPrintable(text));
    }
};

void load(TFormHistoryLogReport& form, const HistoryFile& file) {
    // Static, because setPrompter is given its address and the prompter has to exist after this
    // function returns.
    static FatalPrompter fatal;
    setPrompter(&fatal);
    form.SetProjectName(QStringLiteral("Edifício Sul"));
    form.LoadFromFile(file.base());
}

void BM_LoadHistoryFile(benchmark::State& state) {
    const HistoryFile file(int(state.range(0)));
    for (auto _ : state) {
        // A new form per iteration: no rows carry over from the last load, and building and
        // destroying the form is timed with it.
        TFormHistoryLogReport form;
        load(form, file);
        benchmark::DoNotOptimize(form.data());
    }
    state.counters["file_MiB"] = double(file.bytes()) / (1024.0 * 1024.0);
    // An iteration-invariant rate is multiplied by the iteration count before the division by
    // time: 10,000 rows at 50 ms per iteration show as 200,000 rows/s.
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
        // Each iteration writes to the same path, so pdf_MiB below is the size of the last export.
        exportReportPdf(doc, file.pdf());
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = double(QFile(file.pdf()).size()) / (1024.0 * 1024.0);
    state.counters["peakRSS_MiB"] = q4726::bench::peakRssMiB();
}

// The document painted as the painter would, except that every text is a glyph run shaped beforehand: the
// floor of painting the report. Band backgrounds, fills and frames are drawn as the painter draws them; a
// text wider than its cell is clipped to it.
class PreShapedReport {
public:
    explicit PreShapedReport(const ReportDocument& doc) : m_doc(doc) {
        QTemporaryDir dir;
        // Never painted on: it tells the device size and resolution, and is the device the texts
        // are shaped for. Declared after dir, it is destroyed before the folder is removed.
        QPdfWriter probe(dir.filePath(QStringLiteral("probe.pdf")));
        probe.setPageLayout(doc.pageLayout());
        const QSizeF pagePoints = doc.pageLayout().fullRectPoints().size();
        // Device units per point. Taking the smaller of the two ratios keeps the proportions and
        // fits the page in both directions.
        m_scale = qMin(probe.width() / pagePoints.width(), probe.height() / pagePoints.height());
        // The painter itself turns point sizes into device units at dpi / 72, so fonts need only
        // what m_scale differs from that. At 1200 dpi a scale of 15, instead of 1200 / 72 = 16.67,
        // gives 0.9, and a 10 pt style becomes 9 pt.
        const qreal fontScale = m_scale / (probe.logicalDpiY() / 72.0);
        // Fonts and pens are pushed in the order of the styles, so a cell's style number indexes
        // them too. Both the fonts and m_scale must be ready before shape() runs below.
        for (const ReportStyle& s : doc.styles()) {
            QFont font(doc.fontFamily());
            font.setPointSizeF(s.pointSize * fontScale);
            font.setBold(s.bold);
            font.setItalic(s.italic);
            font.setHintingPreference(QFont::PreferNoHinting);
            QPen pen(s.color);
            pen.setWidthF(qMax(1.0, 0.5 * m_scale));
            m_fonts.push_back(font);
            m_framePens.push_back(pen);
        }
        for (int i = 0; i < doc.pageCount(); ++i) {
            // One entry per page, even for a page without texts, because paint() looks pages up by
            // number. The reference stays valid, as m_texts grows again only for the next page.
            std::vector<Text>& texts = m_texts.emplace_back();
            for (const LaidOutBand& band : doc.page(i).bands) {
                for (const LaidOutCell& cell : band.cells) {
                    if (cell.text.isEmpty() ||
                        (cell.kind != ReportItem::Kind::Text && cell.kind != ReportItem::Kind::PageNumber))
                        continue;
                    // Cell rectangles are relative to their band, hence the shift before the
                    // scaling; paint() maps them the same way.
                    texts.push_back(shape(cell, map(cell.rect.translated(band.rect.topLeft())), probe));
                }
            }
        }
    }

    void paint(QPagedPaintDevice& device) const {
        QPainter painter(&device);
        for (int i = 0; i < m_doc.pageCount(); ++i) {
            // The painter starts on the first page by itself; a call for page 0 would leave a
            // blank one in front.
            if (i > 0)
                device.newPage();
            for (const LaidOutBand& band : m_doc.page(i).bands) {
                if (band.background.isValid() && band.background != Qt::white)
                    painter.fillRect(map(band.rect), band.background);
                for (const LaidOutCell& cell : band.cells) {
                    const ReportStyle& style = m_doc.styles().at(cell.style);
                    const QRectF rect = map(cell.rect.translated(band.rect.topLeft()));
                    if (style.fill.isValid())
                        painter.fillRect(rect, style.fill);
                    if (style.frame || cell.kind == ReportItem::Kind::Check) {
                        painter.save();
                        painter.setPen(m_framePens.at(cell.style));
                        painter.setBrush(Qt::NoBrush);
                        painter.drawRect(rect);
                        painter.restore();
                    }
                }
            }
            // The page's fills and frames are all down by now, so none can cover a text. Starting
            // from -1 makes the first text of each page set its pen; after that the pen changes
            // only with the style.
            int style = -1;
            for (const Text& text : m_texts.at(size_t(i))) {
                if (text.style != style) {
                    style = text.style;
                    painter.setPen(m_doc.styles().at(size_t(style)).color);
                }
                if (text.clip.isEmpty()) {
                    for (const QGlyphRun& run : text.runs)
                        painter.drawGlyphRun(text.origin, run);
                    continue;
                }
                // The clip must hold for this text alone. restore() drops it and leaves the pen as
                // it was, so the style remembered above still matches the painter.
                painter.save();
                painter.setClipRect(text.clip);
                for (const QGlyphRun& run : text.runs)
                    painter.drawGlyphRun(text.origin, run);
                painter.restore();
            }
        }
    }

private:
    // shape() fills this by position, so the order of the fields matters there.
    struct Text {
        QPointF origin;
        QRectF clip; // empty: the text fits
        int style = 0;
        QList<QGlyphRun> runs;
    };

    QRectF map(const QRectF& r) const {
        return QRectF(r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale);
    }

    Text shape(const LaidOutCell& cell, const QRectF& rect, QPaintDevice& device) const {
        const Qt::Alignment alignment = m_doc.styles().at(cell.style).alignment;
        QTextLayout layout(cell.text, m_fonts.at(cell.style), &device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Far wider than a cell, so the text does not wrap and the single line holds it all.
        line.setLineWidth(1e9);
        layout.endLayout();
        const qreal width = line.naturalTextWidth();
        // Left is the fallback. In a cell from 100, 200 wide, a text of 80 starts at 100, at 220
        // when aligned right, or at 160 when centred. A centred text of 260 starts at 70 and is
        // clipped on both sides.
        qreal x = rect.left();
        if (alignment & Qt::AlignRight)
            x = rect.right() - width;
        else if (alignment & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - width) / 2;
        qreal y = rect.top();
        if (alignment & Qt::AlignBottom)
            y = rect.bottom() - line.height();
        else if (alignment & Qt::AlignVCenter)
            y = rect.top() + (rect.height() - line.height()) / 2;
        // The origin is the line's top left, not its baseline: the glyph positions in the runs
        // already include the ascent.
        return {QPointF(x, y), width <= rect.width() ? QRectF() : rect, cell.style, layout.glyphRuns()};
    }

    // A reference, not a copy: the document has to outlive this object.
    const ReportDocument& m_doc;
    qreal m_scale = 1;
    std::vector<QFont> m_fonts;
    std::vector<QPen> m_framePens;
    std::vector<std::vector<Text>> m_texts;
};

// The laid-out report written as PDF, against the same report drawn from pre-shaped glyph runs into a file
// written the same way.
void BM_ExportPdfAgainstGlyphRuns(benchmark::State& state) {
    const HistoryFile file(int(state.range(0)));
    // Loading, layout and shaping are done once, ahead of the comparison, so that only the writing
    // of the two files is measured.
    TFormHistoryLogReport form;
    load(form, file);
    const ReportDocument doc = form.layout();
    const PreShapedReport floor(doc);
    const QString floorPdf = file.pdf() + QStringLiteral(".floor.pdf");
    q4726::bench::runAgainstFloor(
        state, [&] { exportReportPdf(doc, file.pdf()); },
        [&] {
            ReplacingFile out(floorPdf);
            if (!out.open())
                state.SkipWithError("the floor's file could not be created");
            {
                // The inner scope destroys the writer, and so finishes the PDF, before commit() is
                // called on the file.
                QPdfWriter writer(out.device());
                writer.setTitle(doc.title());
                writer.setPageLayout(doc.pageLayout());
                floor.paint(writer);
            }
            if (!out.commit())
                state.SkipWithError("the floor's file could not be written");
        });
    state.counters["pages"] = doc.pageCount();
    state.counters["pdf_MiB"] = double(QFile(file.pdf()).size()) / (1024.0 * 1024.0);
    state.counters["floor_pdf_MiB"] = double(QFile(floorPdf).size()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_LoadHistoryFile)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayoutExportPdf)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdfAgainstGlyphRuns)->Arg(50000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

// Fonts and text layout need a QGuiApplication, which a plain BENCHMARK_MAIN() would not create.
int main(int argc, char** argv) {
    return q4726::bench::runGuiBenchmarks(argc, argv);
}
