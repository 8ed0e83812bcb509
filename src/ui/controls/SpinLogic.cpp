/*
 * Turns a number into the text a spin edit shows and back, and judges typed characters. text()
 * limits a value and then formats it, while value() reads text without applying the limits. Only
 * limit() has an effect outside its result: given a link, it moves the linked edit before it
 * settles its own value. Steps and limits are worked out in 64 bits and narrowed afterwards, so a
 * step past the integer range cannot wrap round.
 */
#include "ui/controls/SpinLogic.h"

#include <limits>

namespace q4726 {

namespace {

int clampToInt(qint64 v) {
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(v);
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digit's value, or -1.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Leading blanks, an optional sign, then only digits, within the integer range.
bool readDecimal(const QString& text, int* out) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // A text of blanks, or of a sign alone, holds no number and is refused.
    if (i == text.size())
        return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            return false;
        v = v * 10 + (text[i].unicode() - u'0');
        // The bound is one above the largest integer, so that the digits of -2147483648 get
        // through before the sign is applied; 2147483648 without a sign fails the range check
        // below. Testing at every digit also keeps a long text from overflowing v.
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *out = int(v);
    return true;
}

// Up to eight hexadecimal digits, read as the 32 bits of an integer (FFFFFFFF is -1).
bool readHex(const QString& text, int* out) {
    if (text.isEmpty() || text.size() > 8)
        return false;
    quint32 v = 0;
    for (QChar c : text) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        v = v * 16 + quint32(d);
    }
    *out = int(v);
    return true;
}

} // namespace

QString SpinLogic::format(qint64 value) const {
    const int v = clampToInt(value);
    if (showHex) {
        // The unsigned cast shows a negative value as its 32 bits: -1 gives FFFFFFFF, which
        // readHex() turns back into -1.
        QString digits = QString::number(quint32(v), 16).toUpper();
        if (leadingZeros >= 1)
            digits = digits.rightJustified(leadingZeros, QLatin1Char('0'));
        return digits;
    }
    // The magnitude is taken in 64 bits because the smallest integer has no positive counterpart.
    // The sign goes on after the padding, so -5 with three digits shows as -005.
    QString digits = QString::number(qAbs(qint64(v)));
    if (leadingZeros >= 1)
        digits = digits.rightJustified(leadingZeros, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

QString SpinLogic::text(qint64 value, SpinLink* link) const {
    // This comes before limit(), so showing the default text never borrows from the linked edit.
    if (useDefaultText && value < minValue)
        return defaultText;
    return format(limit(value, link));
}

int SpinLogic::value(const QString& text) const {
    if (useDefaultText && text == defaultText)
        return clampToInt(qint64(minValue) - increment);
    int v = 0;
    if (showHex)
        return readHex(text, &v) ? v : minValue;
    return readDecimal(text, &v) ? v : 0;
}

int SpinLogic::limit(qint64 value, SpinLink* link) const {
    // Equal limits pin the value and leave the linked edit alone, even for a value outside them.
    if (minValue == maxValue)
        return minValue;
    if (value < minValue) {
        int result = useDefaultText ? clampToInt(qint64(minValue) - increment) : minValue;
        if (link) {
            // The linked edit moves first and is read again afterwards, because it may limit the
            // new value or carry further. With link limits 0 and 9, a link at 5 goes to 4, which
            // is above 0, so this value wraps to its maximum.
            link->setLinkValue(clampToInt(qint64(link->linkValue()) - 1));
            if (link->linkValue() > link->linkMinValue())
                result = maxValue;
        }
        return result;
    }
    if (value > maxValue) {
        int result = maxValue;
        if (link) {
            link->setLinkValue(clampToInt(qint64(link->linkValue()) + 1));
            if (link->linkValue() < link->linkMaxValue())
                result = minValue;
        }
        return result;
    }
    return int(value);
}

bool SpinLogic::acceptsChar(QChar c) const {
    const char16_t u = c.unicode();
    const bool control = u < 0x20 || u == 0x7f;
    if (!editorEnabled && (!control || u == u'\b'))
        return false;
    if (u == u'\r')
        return false;
    if (control)
        return true;
    if (showHex)
        return hexDigit(c) >= 0;
    // Only the character is judged, not its place; a text such as 1-2 can be typed, and value()
    // reads it as 0.
    return isAsciiDigit(c) || u == u'+' || u == u'-' || c == decimalSeparator;
}

} // namespace q4726
