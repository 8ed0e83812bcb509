#pragma once

#include <QGlyphRun>
#include <QRawFont>
#include <QStringView>
#include <QTextLayout>
#include <array>

class QFont;

namespace q4726 {

// Texts made only of characters that no shaping changes (digits, spaces and a few punctuation marks: entry
// numbers, dates, times) laid out in one left-to-right line without shaping each text: every glyph, its
// advance and the kerning of every pair of them are taken from the shaper once, the first time they are
// met, so a text gets the glyphs, places and measures the shaper would give it.
// Lays the text out as one line of the layout's font; the line is wider than any text, so nothing wraps.
QTextLine layOutOneLine(QTextLayout& layout, const QString& text);

class PlainTextRun {
public:
    // `font` as resolved for the device the runs are drawn on.
    explicit PlainTextRun(const QFont& font);

    static bool isPlain(QStringView text);

    struct Line {
        QGlyphRun run;     // glyph positions from the line's top left corner
        qreal width = 0;   // as a laid-out line's natural width, what decides clipping
        qreal advance = 0; // to where the next text would start, what alignment uses
    };

    // False, leaving `line` alone, when the text is not plain or the shaper does anything to it that
    // is not a glyph per character kerned by pairs.
    bool layOut(QStringView text, Line& line);

    qreal ascent() const { return m_ascent; }
    qreal height() const { return m_height; }

private:
    static constexpr int kChars = 16;
    static int slot(char16_t c);

    struct Glyph {
        enum class State : quint8 { Unknown, Usable, Refused } state = State::Unknown;
        quint32 index = 0;
        qreal advance = 0;
        qreal overhang = 0; // what the natural width adds after the glyph when it ends the line
    };

    QTextLine shape(const QString& text);
    const Glyph& glyph(int s);
    // The advance of the first glyph when the second follows it; NaN when the pair is not plain.
    qreal pairAdvance(int first, int second);

    QTextLayout m_layout;
    QRawFont m_raw;
    bool m_valid = false;
    qreal m_ascent = 0;
    qreal m_height = 0;
    std::array<Glyph, kChars> m_glyphs;
    std::array<std::array<qreal, kChars>, kChars> m_pairs; // infinity: not yet shaped
};

} // namespace q4726
