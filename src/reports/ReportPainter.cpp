#include "reports/ReportPainter.h"
#include "model/text/ResStrings.h"

#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Error.h"
#include "reports/PlainTextRun.h"
#include "reports/ReportDocument.h"

namespace q4726 {

namespace {

struct DeviceStyle {
    QFont font; // resolved for the device, as the painter resolves its own
    QPen framePen;
};

bool breaksLine(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
}

// What a single-line text shows: every line break, carriage return and tab as a space.
QString singleLine(const QString& text) {
    if (std::none_of(text.begin(), text.end(), breaksLine))
        return text;
    QString line = text;
    std::replace_if(line.begin(), line.end(), breaksLine, QLatin1Char(' '));
    return line;
}

// Left and right swap in a right-to-left painter, as its own text drawing swaps them.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment) {
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight)) &&
        direction == Qt::RightToLeft)
        alignment ^= (Qt::AlignLeft | Qt::AlignRight);
    return alignment;
}

class PagePainter {
public:
    PagePainter(const ReportDocument& doc, QPainter& painter, QPaintDevice& device)
        : m_doc(doc), m_painter(painter) {
        // Aligned here, as a whole line; the line is wider than any text, so nothing wraps.
        QTextOption option(Qt::AlignLeft);
        option.setTextDirection(painter.layoutDirection());
        m_layout.setTextOption(option);
        // Kept after the layout ends, so that drawing uses the glyphs that were measured.
        m_layout.setCacheEnabled(true);
        const QSizeF pagePoints = doc.pageLayout().fullRectPoints().size();
        // One report point in device pixels; the smaller ratio keeps the whole page on a device whose
        // page is shaped otherwise.
        m_scale = qMin(device.width() / pagePoints.width(), device.height() / pagePoints.height());
        // Fonts are sized in points of the device, so only the part of the scale that differs from the
        // device's own resolution is applied to them.
        const qreal fontScale = m_scale / (device.logicalDpiY() / 72.0);
        for (const ReportStyle& s : doc.styles()) {
            QFont font(doc.fontFamily());
            font.setPointSizeF(s.pointSize * fontScale);
            font.setBold(s.bold);
            font.setItalic(s.italic);
            font.setHintingPreference(QFont::PreferNoHinting);
            QPen pen(s.color);
            pen.setWidthF(qMax(1.0, 0.5 * m_scale));
            m_styles.push_back({QFont(font, &device), pen});
            // Digits and their punctuation keep their order in a line that is not right-to-left; with the
            // direction left to the text, a text of them alone is left-to-right.
            if (painter.layoutDirection() != Qt::RightToLeft)
                m_plain.push_back(std::make_unique<PlainTextRun>(m_styles.back().font));
            else
                m_plain.emplace_back();
        }
        m_shaped.resize(m_styles.size());
    }

    void paintPage(const LaidOutPage& page) {
        for (const LaidOutBand& band : page.bands) {
            if (band.background.isValid() && band.background != Qt::white)
                m_painter.fillRect(map(band.rect), band.background);
            for (const LaidOutCell& cell : band.cells)
                paintCell(cell, map(cell.rect.translated(band.rect.topLeft())));
        }
    }

private:
    QRectF map(const QRectF& r) const {
        return QRectF(r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale);
    }

    void paintCell(const LaidOutCell& cell, const QRectF& rect) {
        const ReportStyle& style = m_doc.styles().at(cell.style);
        DeviceStyle& ds = m_styles.at(cell.style);
        switch (cell.kind) {
        case ReportItem::Kind::Box:
            if (style.fill.isValid())
                m_painter.fillRect(rect, style.fill);
            if (style.frame)
                drawFrame(ds, rect);
            return;
        case ReportItem::Kind::Check:
            drawFrame(ds, rect);
            if (isChecked(cell.text))
                drawTick(ds, rect);
            return;
        case ReportItem::Kind::Text:
        case ReportItem::Kind::PageNumber:
            break;
        }
        if (style.fill.isValid())
            m_painter.fillRect(rect, style.fill);
        if (style.frame)
            drawFrame(ds, rect);
        if (cell.text.isEmpty())
            return;
        m_text = singleLine(cell.text);
        if (m_currentStyle != cell.style) {
            m_painter.setFont(ds.font);
            m_painter.setPen(style.color);
            m_layout.setFont(ds.font);
            m_currentStyle = cell.style;
        }
        drawText(cell.style, rect, style.alignment);
    }

    // The glyphs of a text in one style, laid out as one line from the origin, and its measures.
    struct Shaped {
        QList<QGlyphRun> runs;
        qreal width = 0;   // of the ink's advance, what decides clipping
        qreal advance = 0; // to the next text, what right and centred alignment use
        qreal height = 0;
    };

    // Reports repeat a few texts thousands of times, and shaping is most of what drawing a text costs: a text
    // seen before in the style is drawn from the glyphs kept for it. Plain texts (entry numbers, dates,
    // times, which mostly never repeat) are laid out without shaping and never kept, so every other text is
    // kept from its first sighting. A style's set starts again when its texts reach the budget, counted in
    // characters plus a share per text: a kept character holds about 22 bytes, a kept text about 300 more,
    // so a style keeps at most some 24 MiB.
    static constexpr qsizetype kKeptBudgetPerStyle = qsizetype(1) << 20;
    static constexpr qsizetype kKeptCostPerText = 16;

    struct StyleTexts {
        QHash<QString, Shaped> kept;
        qsizetype cost = 0;
    };

    QTextLine layOut(const QString& text) { return layOutOneLine(m_layout, text); }

    // Placed in the rectangle by the alignment as the painter's own text drawing places it, and clipped to
    // it only when too wide, since clipping costs a clip path per item in a PDF.
    void drawText(quint16 style, const QRectF& rect, Qt::Alignment given) {
        const Qt::Alignment alignment = visualAlignment(m_painter.layoutDirection(), given);
        StyleTexts& texts = m_shaped.at(style);
        const Shaped* kept = nullptr;
        Shaped once;
        PlainTextRun::Line plain;
        PlainTextRun* plainRun = m_plain.at(style).get();
        if (plainRun && plainRun->layOut(m_text, plain)) {
            // Cheaper to lay out again than to look up, and these mostly never repeat.
            once = {{std::move(plain.run)}, plain.width, plain.advance, plainRun->height()};
        } else if (const auto it = texts.kept.constFind(m_text); it != texts.kept.constEnd()) {
            kept = &*it;
        } else {
            const QTextLine line = layOut(m_text);
            const qsizetype cost = m_text.size() + kKeptCostPerText;
            if (texts.cost + cost > kKeptBudgetPerStyle) {
                texts.kept.clear();
                texts.cost = 0;
            }
            texts.cost += cost;
            kept = &*texts.kept.insert(m_text, {m_layout.glyphRuns(), line.naturalTextWidth(),
                                                line.horizontalAdvance(), line.height()});
        }
        const Shaped& text = kept ? *kept : once;
        qreal x = rect.x();
        if (alignment & Qt::AlignRight)
            x = rect.right() - text.advance;
        else if (alignment & Qt::AlignHCenter)
            x = rect.x() + (rect.width() - text.advance) / 2;
        qreal y = rect.y();
        if (alignment & Qt::AlignBottom)
            y = rect.bottom() - text.height;
        else if (alignment & Qt::AlignVCenter)
            y = rect.y() - qRound(-(rect.height() - text.height) / 2); // on whole device pixels
        const bool clip = text.width > rect.width();
        if (clip) {
            m_painter.save();
            m_painter.setClipRect(rect, Qt::IntersectClip);
        }
        const QPointF origin(x, y);
        for (const QGlyphRun& run : text.runs)
            m_painter.drawGlyphRun(origin, run);
        if (clip)
            m_painter.restore();
    }

    void drawFrame(const DeviceStyle& ds, const QRectF& rect) {
        m_painter.save();
        m_painter.setPen(ds.framePen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(rect);
        m_painter.restore();
    }

    void drawTick(const DeviceStyle& ds, const QRectF& r) {
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
        tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
        m_painter.save();
        QPen pen = ds.framePen;
        pen.setWidthF(pen.widthF() * 2);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(tick);
        m_painter.restore();
    }

    const ReportDocument& m_doc;
    QPainter& m_painter;
    qreal m_scale = 1;
    std::vector<DeviceStyle> m_styles;
    int m_currentStyle = -1;
    // One layout for every text shaped, so that its engine is made once.
    QTextLayout m_layout;
    QString m_text;
    std::vector<StyleTexts> m_shaped;                   // by style
    std::vector<std::unique_ptr<PlainTextRun>> m_plain; // by style
};

} // namespace

void paintReport(const ReportDocument& document, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(Translate(QStringLiteral("Impossível iniciar a impressão do relatório.")));
    PagePainter pages(document, painter, device);
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw Error(Translate(QStringLiteral("Impossível iniciar a impressão do relatório.")));
        }
        pages.paintPage(document.page(i));
    }
    if (!painter.end())
        throw Error(Translate(QStringLiteral("Impossível concluir a impressão do relatório.")));
}

} // namespace q4726
