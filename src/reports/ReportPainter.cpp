#include "reports/ReportPainter.h"
#include "model/text/ResStrings.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <vector>

#include "platform/Error.h"
#include "reports/ReportDocument.h"

namespace q4726 {

namespace {

struct DeviceStyle {
    QFont font;
    QFontMetricsF metrics;
    QPen framePen;
};

class PagePainter {
public:
    PagePainter(const ReportDocument& doc, QPainter& painter, QPaintDevice& device)
        : m_doc(doc), m_painter(painter), m_device(device) {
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
            m_styles.push_back({font, QFontMetricsF(font, &device), pen});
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
        if (m_currentStyle != cell.style) {
            m_painter.setFont(ds.font);
            m_painter.setPen(style.color);
            m_currentStyle = cell.style;
        }
        const Shaped& text = shaped(cell.style, cell.text);
        if (text.advance > rect.width()) {
            // Clipping costs a clip path per item in a PDF; only text too wide for its item needs it.
            m_painter.drawText(rect, int(style.alignment) | Qt::TextSingleLine, cell.text);
            return;
        }
        // Text that fits is drawn as the glyphs it was shaped into once: reports repeat the same few texts
        // thousands of times, and shaping is most of the cost of drawing them.
        const QPointF origin(alignedX(style.alignment, rect, text.advance),
                             baseline(style.alignment, ds, rect) - text.ascent);
        for (const QGlyphRun& run : text.runs)
            m_painter.drawGlyphRun(origin, run);
    }

    static constexpr qsizetype kShapedPerStyle = 4096;

    struct Shaped {
        QList<QGlyphRun> runs;
        qreal advance = 0;
        qreal ascent = 0;
    };

    const Shaped& shaped(quint16 style, const QString& text) {
        QHash<QString, Shaped>& cache = m_shaped.at(style);
        const auto it = cache.constFind(text);
        if (it != cache.constEnd())
            return *it;
        // Texts that never repeat (descriptions in a long log) would otherwise pile up.
        if (cache.size() >= kShapedPerStyle)
            cache.clear();
        QTextLayout layout(text, m_styles.at(style).font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        return *cache.insert(text, Shaped{layout.glyphRuns(), line.naturalTextWidth(), line.ascent()});
    }

    static qreal alignedX(Qt::Alignment alignment, const QRectF& rect, qreal advance) {
        if (alignment & Qt::AlignRight)
            return rect.right() - advance;
        if (alignment & Qt::AlignHCenter)
            return rect.left() + (rect.width() - advance) / 2;
        return rect.left();
    }

    static qreal baseline(Qt::Alignment alignment, const DeviceStyle& ds, const QRectF& rect) {
        if (alignment & Qt::AlignTop)
            return rect.top() + ds.metrics.ascent();
        if (alignment & Qt::AlignBottom)
            return rect.bottom() - ds.metrics.descent();
        return rect.top() + (rect.height() - ds.metrics.height()) / 2 + ds.metrics.ascent();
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
    QPaintDevice& m_device;
    qreal m_scale = 1;
    std::vector<DeviceStyle> m_styles;
    std::vector<QHash<QString, Shaped>> m_shaped; // per style
    int m_currentStyle = -1;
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
