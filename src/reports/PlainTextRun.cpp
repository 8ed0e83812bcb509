/*
 * Lays out short texts of sixteen plain characters from stored measurements. layOut walks the
 * text, asks glyph for each character and pairAdvance for each neighbouring pair, and adds up the
 * positions. Both helpers fill their tables on first use by shaping one or two characters in the
 * shared m_layout, so each shaping overwrites the last and its results must be read before the
 * next. Where the stored measurements would not reproduce the shaper's result, layOut returns
 * false and the caller has to lay the text out another way.
 */
#include "reports/PlainTextRun.h"

#include <QFont>
#include <cmath>
#include <limits>

namespace q4726 {

namespace {

// The index of a character here is its slot number, so the order must agree with slot(); the
// assertion in the constructor checks only the length.
constexpr char16_t kPlainChars[] = u"0123456789 :/-.,";
// Infinity marks a pair not yet measured, because NaN already marks a refused one and could not be
// found by comparison, being unequal even to itself.
constexpr qreal kUnshaped = std::numeric_limits<qreal>::infinity();

} // namespace

PlainTextRun::PlainTextRun(const QFont& font) {
    static_assert(std::size(kPlainChars) - 1 == kChars);
    m_layout.setFont(font);
    // Keeps the layout data after endLayout, since the glyph runs are read after that.
    m_layout.setCacheEnabled(true);
    for (auto& row : m_pairs)
        row.fill(kUnshaped);
    // The line's ascent and height come from the font, not from the text, so any plain text gives them.
    const QTextLine line = shape(QStringLiteral("0"));
    const QList<QGlyphRun> runs = m_layout.glyphRuns();
    // Without exactly one run there is no single font to compare with; m_valid stays false and
    // layOut refuses every text.
    if (runs.size() != 1)
        return;
    m_raw = runs.first().rawFont();
    m_valid = m_raw.isValid();
    m_ascent = line.ascent();
    m_height = line.height();
}

int PlainTextRun::slot(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    switch (c) {
    case u' ':
        return 10;
    case u':':
        return 11;
    case u'/':
        return 12;
    case u'-':
        return 13;
    case u'.':
        return 14;
    case u',':
        return 15;
    default:
        return -1;
    }
}

bool PlainTextRun::isPlain(QStringView text) {
    for (const QChar c : text) {
        if (slot(c.unicode()) < 0)
            return false;
    }
    // Empty text is not plain, which lets layOut read text[0] without a check of its own.
    return !text.isEmpty();
}

// The returned line refers to the layout's data, so it is of use only until the layout is given
// its next text.
QTextLine layOutOneLine(QTextLayout& layout, const QString& text) {
    layout.setText(text);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line;
}

QTextLine PlainTextRun::shape(const QString& text) {
    return layOutOneLine(m_layout, text);
}

const PlainTextRun::Glyph& PlainTextRun::glyph(int s) {
    Glyph& g = m_glyphs[size_t(s)];
    if (g.state != Glyph::State::Unknown)
        return g;
    // Set before the checks, so that every early return leaves a remembered refusal and the
    // character is not shaped again.
    g.state = Glyph::State::Refused;
    const QTextLine line = shape(QString(QChar(kPlainChars[s])));
    const QList<QGlyphRun> runs = m_layout.glyphRuns();
    // One glyph of the line's own font; a glyph from a fallback font is left to the shaper.
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1 || runs.first().rawFont() != m_raw ||
        line.ascent() != m_ascent || line.height() != m_height)
        return g;
    g.index = runs.first().glyphIndexes().first();
    g.advance = line.horizontalAdvance();
    g.overhang = line.naturalTextWidth() - line.horizontalAdvance();
    g.state = Glyph::State::Usable;
    return g;
}

qreal PlainTextRun::pairAdvance(int first, int second) {
    qreal& advance = m_pairs[size_t(first)][size_t(second)];
    if (advance != kUnshaped)
        return advance;
    // As in glyph, the refusal is stored first and replaced only once all the checks have passed.
    advance = std::numeric_limits<qreal>::quiet_NaN();
    // Both glyphs must be fetched before the pair is shaped, because fetching may itself reshape
    // m_layout.
    const Glyph& a = glyph(first);
    const Glyph& b = glyph(second);
    if (a.state != Glyph::State::Usable || b.state != Glyph::State::Usable)
        return advance;
    const QChar pair[] = {QChar(kPlainChars[first]), QChar(kPlainChars[second])};
    const QTextLine line = shape(QString(pair, 2));
    const QList<QGlyphRun> runs = m_layout.glyphRuns();
    if (runs.size() != 1 || runs.first().rawFont() != m_raw ||
        runs.first().glyphIndexes() != QList<quint32>{a.index, b.index})
        return advance;
    const qreal kerned = runs.first().positions().at(1).x() - runs.first().positions().at(0).x();
    // The kerning moves the second glyph only; its own advance is as alone.
    if (kerned + b.advance != line.horizontalAdvance())
        return advance;
    advance = kerned;
    return advance;
}

bool PlainTextRun::layOut(QStringView text, Line& line) {
    if (!m_valid || !isPlain(text))
        return false;
    const qsizetype n = text.size();
    QList<quint32> glyphs(n);
    QList<QPointF> positions(n);
    qreal x = 0;
    int last = slot(text[0].unicode());
    for (qsizetype i = 0; i < n; ++i) {
        const Glyph& g = glyph(last);
        if (g.state != Glyph::State::Usable)
            return false;
        glyphs[i] = g.index;
        // Glyph positions lie on the baseline, which is one ascent below the line's top.
        positions[i] = QPointF(x, m_ascent);
        if (i + 1 < n) {
            const int next = slot(text[i + 1].unicode());
            const qreal advance = pairAdvance(last, next);
            if (std::isnan(advance))
                return false;
            x += advance;
            last = next;
        }
    }
    // The loop has already found this last glyph usable. If x is 6, its advance 7 and its overhang
    // 0.5, the line's advance is 13 and its width 13.5.
    const Glyph& end = m_glyphs[size_t(last)];
    line.run = QGlyphRun();
    line.run.setRawFont(m_raw);
    line.run.setGlyphIndexes(glyphs);
    line.run.setPositions(positions);
    line.advance = x + end.advance;
    line.width = line.advance + end.overhang;
    return true;
}

} // namespace q4726
