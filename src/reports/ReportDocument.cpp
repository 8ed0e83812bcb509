/*
 * Holds a finished report: a table of shared styles and a list of pages whose bands and cells
 * already have positions. While laying out, a style is registered first and the index it gets goes
 * into the cells, and pages are appended in print order. The reading side turns a page back into
 * lines of text by position alone, so the order in which cells were placed does not matter.
 */
#include "reports/ReportDocument.h"

#include <algorithm>
#include <limits>

#include "platform/Error.h"

namespace q4726 {

ReportDocument::ReportDocument(QString title, QString fontFamily, QPageLayout layout)
    : m_title(std::move(title)), m_fontFamily(std::move(fontFamily)), m_layout(std::move(layout)) {}

quint16 ReportDocument::addStyle(const ReportStyle& style) {
    const auto it = std::find(m_styles.begin(), m_styles.end(), style);
    // An equal style is reused, so cells that look alike share one index.
    if (it != m_styles.end())
        return quint16(it - m_styles.begin());
    // Indexes run from 0 to 65535, so 65536 styles fit: a size of 65535 still passes and a size of
    // 65536 throws.
    if (m_styles.size() > std::numeric_limits<quint16>::max())
        throw Error(QStringLiteral("Report: too many item styles"));
    m_styles.push_back(style);
    return quint16(m_styles.size() - 1);
}

// The reference points into the page vector and holds only until the next page is appended.
LaidOutPage& ReportDocument::appendPage() {
    m_pages.emplace_back();
    return m_pages.back();
}

bool isChecked(const QString& text) {
    return !text.isEmpty() && text != QLatin1String("0");
}

QList<QStringList> ReportDocument::lines(int pageIndex) const {
    struct Placed {
        QRectF rect;
        QString text;
    };
    std::vector<Placed> placed;
    for (const LaidOutBand& band : page(pageIndex).bands) {
        for (const LaidOutCell& cell : band.cells) {
            if (cell.kind == ReportItem::Kind::Box)
                continue;
            QString text = cell.text;
            if (cell.kind == ReportItem::Kind::Check)
                text = isChecked(cell.text) ? QStringLiteral("[X]") : QStringLiteral("[ ]");
            // Cell positions count from the band's corner; adding the band's own makes cells of
            // different bands comparable.
            placed.push_back({cell.rect.translated(band.rect.topLeft()), std::move(text)});
        }
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.rect.top() != b.rect.top())
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    // Items a fraction of a point apart in height still read as one line.
    QList<QStringList> result;
    std::vector<Placed> line;
    auto closeLine = [&] {
        // The first sort puts a cell at top 10.0, left 200 before one at 10.3, left 0; within one
        // line only the left edge counts.
        std::stable_sort(line.begin(), line.end(),
                         [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
        QStringList texts;
        for (Placed& p : line)
            texts.append(std::move(p.text));
        result.append(texts);
        line.clear();
    };
    for (Placed& p : placed) {
        // The distance is taken from the line's first cell, not the previous one: tops 10.0, 10.3
        // and 10.6 give two lines, since 10.6 is 0.6 below the first.
        if (!line.empty() && p.rect.top() - line.front().rect.top() >= 0.5)
            closeLine();
        line.push_back(std::move(p));
    }
    if (!line.empty())
        closeLine();
    return result;
}

QStringList ReportDocument::bandNames(int pageIndex) const {
    QStringList names;
    for (const LaidOutBand& band : page(pageIndex).bands)
        names.append(band.name);
    return names;
}

} // namespace q4726
