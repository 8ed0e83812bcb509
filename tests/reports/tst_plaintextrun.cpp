/*
 * Holds PlainTextRun to the results of Qt's own text shaper, QTextLayout. One test lays out the
 * same text both ways for 24 report fonts at three resolutions and requires equal widths, heights,
 * fonts, glyphs and glyph positions. The other feeds in texts that must be refused and checks that
 * a refusal leaves the caller's Line as it was. Both take their fonts from one helper, which reads
 * the resolution of the PDF writer passed to it, so a writer's resolution has to be set before its
 * fonts are built.
 */
#include <QFont>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include "reports/PlainTextRun.h"

using namespace q4726;

namespace {

// The fonts a report paints with: its family at the sizes and weights its styles use, resolved for a PDF
// writer's resolution as the painter resolves them.
QList<QFont> reportFonts(QPaintDevice& device) {
    QList<QFont> fonts;
    for (const qreal size : {7.0, 8.0, 9.0, 10.0, 12.0, 14.0}) {
        for (const bool bold : {false, true}) {
            for (const bool italic : {false, true}) {
                QFont font(QStringLiteral("Arial"));
                font.setPointSizeF(size);
                font.setBold(bold);
                font.setItalic(italic);
                // Hinting fits glyphs to the pixel grid and can change their advances, so it is
                // turned off to keep widths in proportion to the size.
                font.setHintingPreference(QFont::PreferNoHinting);
                // The two-argument constructor ties the font to the device's resolution. A 12
                // point font becomes 200 units high at 1200 dpi but 16 at 96 dpi, so without it
                // the three resolutions would not be tested.
                fonts.append(QFont(font, &device));
            }
        }
    }
    return fonts;
}

QString described(const QFont& font) {
    return QStringLiteral("%1 %2pt%3%4")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(font.bold() ? QStringLiteral(" bold") : QString())
        .arg(font.italic() ? QStringLiteral(" italic") : QString());
}

} // namespace

class TestPlainTextRun : public QObject {
    Q_OBJECT

private slots:
    void measuresAsTheShaper_data();
    void measuresAsTheShaper();
    void othersAreLeftToTheShaper_data();
    void othersAreLeftToTheShaper();
};

void TestPlainTextRun::measuresAsTheShaper_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << "7";
    QTest::newRow("entry number") << "50000";
    QTest::newRow("every digit") << "0123456789";
    QTest::newRow("date") << "04/03/2024";
    QTest::newRow("time") << "08:59:00";
    QTest::newRow("date and time") << "04/03/2024 08:59";
    QTest::newRow("decimal comma") << "1,5";
    QTest::newRow("signed decimal") << "-12.75";
    QTest::newRow("range") << "1 - 127";
    // Spaces at either end, or alone, still count as plain text: layOut has to accept them and
    // measure them as the shaper does.
    QTest::newRow("leading spaces") << "  42";
    QTest::newRow("trailing spaces") << "42   ";
    QTest::newRow("only spaces") << "   ";
    // Kerning can draw neighbouring glyphs together, so adding up single advances is not enough
    // where a pair is kerned. This row and the next put such neighbours side by side.
    QTest::newRow("punctuation pairs") << "1.1,1:1/1-1 .,:/- 7.7,4/4-";
    QTest::newRow("repeated ones") << "1111111111.111,111";
    // A tiny error per glyph adds up over 300 glyphs and shows in the total.
    QTest::newRow("long") << QString(300, QLatin1Char('8'));
}

// The widths decide clipping and the advances right and centred alignment; the glyphs and their places
// are what the PDF shows.
void TestPlainTextRun::measuresAsTheShaper() {
    QFETCH(QString, text);
    QTemporaryDir dir;
    for (const int dpi : {1200, 300, 96}) {
        QPdfWriter writer(dir.filePath(QStringLiteral("probe.pdf")));
        writer.setResolution(dpi);
        for (const QFont& font : reportFonts(writer)) {
            const QString where = described(font) + QStringLiteral(" at %1 dpi").arg(dpi);
            PlainTextRun plain(font);
            PlainTextRun::Line line;
            QVERIFY2(plain.layOut(text, line), qPrintable(where));

            QTextLayout layout(text, font);
            layout.beginLayout();
            QTextLine shaped = layout.createLine();
            // Wide enough that no row wraps: at 14 points and 1200 dpi an em is about 233 units,
            // so 300 digits stay far below the 16777216 allowed here.
            shaped.setLineWidth(0x01000000);
            shaped.setPosition(QPointF(0, 0));
            layout.endLayout();
            QCOMPARE(layout.lineCount(), 1);

            // qFuzzyCompare is relative and accepts nothing but 0 against 0. Adding 1 to both
            // sides leaves a small tolerance when a width is zero.
            QVERIFY2(
                qFuzzyCompare(1 + line.width, 1 + shaped.naturalTextWidth()),
                qPrintable(
                    where +
                    QStringLiteral(": width %1, shaper %2").arg(line.width).arg(shaped.naturalTextWidth())));
            QVERIFY2(qFuzzyCompare(1 + line.advance, 1 + shaped.horizontalAdvance()),
                     qPrintable(where + QStringLiteral(": advance %1, shaper %2")
                                            .arg(line.advance)
                                            .arg(shaped.horizontalAdvance())));
            QCOMPARE(plain.height(), shaped.height());
            QCOMPARE(plain.ascent(), shaped.ascent());

            const QList<QGlyphRun> runs = layout.glyphRuns();
            // A single run means the shaper took every glyph from one font, and that the first run
            // covers the whole text. Glyph indexes can be compared only within the same font,
            // hence the font check before them.
            QCOMPARE(runs.size(), 1);
            QCOMPARE(line.run.rawFont(), runs.first().rawFont());
            QCOMPARE(line.run.glyphIndexes(), runs.first().glyphIndexes());
            const QList<QPointF> mine = line.run.positions();
            const QList<QPointF> theirs = runs.first().positions();
            QCOMPARE(mine.size(), theirs.size());
            for (qsizetype i = 0; i < mine.size(); ++i) {
                QVERIFY2(qAbs(mine[i].x() - theirs[i].x()) < 1e-6 && qAbs(mine[i].y() - theirs[i].y()) < 1e-6,
                         qPrintable(where + QStringLiteral(": glyph %1 at %2,%3, shaper %4,%5")
                                                .arg(i)
                                                .arg(mine[i].x())
                                                .arg(mine[i].y())
                                                .arg(theirs[i].x())
                                                .arg(theirs[i].y())));
            }
        }
    }
}

void TestPlainTextRun::othersAreLeftToTheShaper_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("a letter") << "12a";
    QTest::newRow("accented") << "Endereço 12";
    QTest::newRow("plus") << "+12";
    QTest::newRow("tab") << "1\t2";
    // The escape takes exactly four hex digits, so this is 1, a no-break space and 2. The
    // fullwidth row works the same way: 1 followed by the single character U+FF12.
    QTest::newRow("no-break space") << QStringLiteral("1\u00a02");
    // Unicode classes these as decimal digits too, so a check built on QChar::isDigit would
    // wrongly let them through.
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662");
    QTest::newRow("fullwidth digit") << QStringLiteral("1\uff12");
    QTest::newRow("ligature-prone") << "fi";
}

// A text with anything the shaper might change (a ligature, a mark, another script, a glyph from another
// font) is not laid out here.
void TestPlainTextRun::othersAreLeftToTheShaper() {
    QFETCH(QString, text);
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("probe.pdf")));
    PlainTextRun plain(reportFonts(writer).first());
    PlainTextRun::Line line;
    // No layout gives a negative width, so finding -1 afterwards proves that the refused call did
    // not write to the line.
    line.width = -1;
    QVERIFY(!PlainTextRun::isPlain(text));
    QVERIFY(!plain.layOut(text, line));
    QCOMPARE(line.width, -1.0);
    QVERIFY(line.run.glyphIndexes().isEmpty());
}

QTEST_MAIN(TestPlainTextRun)
#include "tst_plaintextrun.moc"
