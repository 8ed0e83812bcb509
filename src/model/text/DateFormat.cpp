/*
 * Converts a day count with a fraction into a date and a time, and writes a date and time out by a
 * format string. A Formatter walks the format from left to right: letters select fields, repeated
 * letters choose their width or form, and other characters are separators, quoted text or
 * literals. Formats that stand for other formats are expanded by calling append again, which adds
 * to the same output. Separators, names and the named formats come from the settings passed in.
 */
#include "model/text/DateFormat.h"

#include <cmath>

namespace q4726 {

namespace {

constexpr qint64 kMsPerDay = 86400000;
// 1 January 0001 and 31 December 9999 as day numbers.
constexpr double kFirstDay = -693593;
// An exclusive bound: 2958465 is the last whole day number let through.
constexpr double kLastDay = 2958466;

class Formatter {
public:
    Formatter(const QDate& date, const QTime& time, const DateFormatSettings& settings)
        : m_date(date), m_time(time), m_settings(settings) {}

    void append(const QString& format) {
        // Formats naming formats (ddddd, t, c) nest once, no deeper.
        if (m_level >= 2)
            return;
        ++m_level;
        const qsizetype n = format.size();
        qsizetype p = 0;
        while (p < n) {
            const QChar starter = format.at(p);
            char16_t token = starter.unicode();
            if (token >= u'a' && token <= u'z')
                token = char16_t(token - 32);
            if (token >= u'A' && token <= u'Z') {
                // An M whose preceding letter token was H means minutes: hh:mm gives hour and
                // minutes. The token is remembered as N, so in hh:mm mm the second mm is the month
                // again. Separators and quoted text leave m_lastToken alone.
                if (token == u'M' && m_lastToken == u'H')
                    token = u'N';
                m_lastToken = token;
            }
            ++p;
            // Consumes the rest of the run and returns its length. It compares with the character
            // as written, so a change of letter case starts a new run.
            auto count = [&] {
                int c = 1;
                while (p < n && format.at(p) == starter) {
                    ++p;
                    ++c;
                }
                return c;
            };
            switch (token) {
            case u'Y':
                if (count() <= 2)
                    number(m_date.year() % 100, 2);
                else
                    number(m_date.year(), 4);
                break;
            case u'M': {
                const int c = count();
                if (c <= 2)
                    number(m_date.month(), c);
                else
                    m_out += m_settings.names.monthName(m_date.month(),
                                                        c == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            }
            case u'D': {
                const int c = count();
                if (c <= 2)
                    number(m_date.day(), c);
                else if (c <= 4)
                    m_out += m_settings.names.dayName(m_date.dayOfWeek(),
                                                      c == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                else
                    append(c == 5 ? m_settings.shortDateFormat : m_settings.longDateFormat);
                break;
            }
            case u'H': {
                const int c = count();
                int h = m_time.hour();
                // The run is already consumed, so the search starts behind this hour. With am/pm
                // following, 0 shows as 12 and 13 as 1.
                if (twelveHourClock(format, p)) {
                    if (h == 0)
                        h = 12;
                    else if (h > 12)
                        h -= 12;
                }
                number(h, std::min(c, 2));
                break;
            }
            case u'N':
                number(m_time.minute(), std::min(count(), 2));
                break;
            case u'S':
                number(m_time.second(), std::min(count(), 2));
                break;
            case u'Z':
                number(m_time.msec(), std::min(count(), 3));
                break;
            case u'T':
                append(count() == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat);
                break;
            case u'C':
                count();
                append(m_settings.shortDateFormat);
                // Midnight shows the date alone; milliseconds don't count here.
                if (m_time.hour() != 0 || m_time.minute() != 0 || m_time.second() != 0) {
                    m_out += QLatin1Char(' ');
                    append(m_settings.longTimeFormat);
                }
                break;
            case u'A':
                amPm(format, p);
                break;
            case u'/':
                m_out += m_settings.dateSeparator;
                break;
            case u':':
                m_out += m_settings.timeSeparator;
                break;
            case u'\'':
            case u'"': {
                const qsizetype close = format.indexOf(starter, p);
                // A quote without a partner takes the rest of the format as literal text.
                const qsizetype end = close < 0 ? n : close;
                m_out += QStringView(format).sliced(p, end - p);
                p = close < 0 ? n : close + 1;
                break;
            }
            default:
                m_out += starter;
            }
        }
        --m_level;
    }

    const QString& result() const { return m_out; }

private:
    // The digits are a minimum width: 7 with 3 digits gives 007, but 123 with 1 digit stays 123.
    void number(int value, int digits) {
        m_out += QString::number(value).rightJustified(digits, QLatin1Char('0'));
    }

    static bool startsWithIgnoringCase(const QString& format, qsizetype p, QLatin1String what) {
        return QStringView(format).sliced(p).startsWith(what, Qt::CaseInsensitive);
    }

    // An hour is on the 12-hour clock when the first "a" after it, outside quotes and before the next hour
    // token, starts am/pm, a/p or ampm.
    static bool twelveHourClock(const QString& format, qsizetype p) {
        bool quoted = false;
        for (; p < format.size(); ++p) {
            const QChar c = format.at(p);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) {
                // The first unquoted a decides, so a weekday pattern such as aaa leaves the hour
                // on the 24-hour clock.
                return startsWithIgnoringCase(format, p, QLatin1String("am/pm")) ||
                       startsWithIgnoringCase(format, p, QLatin1String("a/p")) ||
                       startsWithIgnoringCase(format, p, QLatin1String("ampm"));
            } else if (!quoted && (c == QLatin1Char('h') || c == QLatin1Char('H'))) {
                return false;
            }
        }
        return false;
    }

    // p is just after the "a"; the markers keep the letter case they are written in.
    void amPm(const QString& format, qsizetype& p) {
        const qsizetype start = p - 1;
        const bool pm = m_time.hour() >= 12;
        if (startsWithIgnoringCase(format, start, QLatin1String("am/pm"))) {
            // Copies two characters out of the format itself, from offset 0 for am or 3 for pm, so
            // AM/PM gives PM at 12:00.
            m_out += QStringView(format).sliced(start + (pm ? 3 : 0), 2);
            p = start + 5;
        } else if (startsWithIgnoringCase(format, start, QLatin1String("a/p"))) {
            m_out += format.at(start + (pm ? 2 : 0));
            p = start + 3;
        } else if (startsWithIgnoringCase(format, start, QLatin1String("ampm"))) {
            m_out += pm ? m_settings.timePmString : m_settings.timeAmString;
            p = start + 4;
        } else if (startsWithIgnoringCase(format, start, QLatin1String("aaaa"))) {
            m_out += m_settings.names.dayName(m_date.dayOfWeek(), QLocale::LongFormat);
            p = start + 4;
        } else if (startsWithIgnoringCase(format, start, QLatin1String("aaa"))) {
            m_out += m_settings.names.dayName(m_date.dayOfWeek(), QLocale::ShortFormat);
            p = start + 3;
        } else {
            // A lone a is literal text, and p already stands behind it.
            m_out += format.at(start);
        }
    }

    const QDate m_date;
    const QTime m_time;
    // Held by reference, so the settings must outlive the formatter.
    const DateFormatSettings& m_settings;
    QString m_out;
    char16_t m_lastToken = u' ';
    int m_level = 0;
};

} // namespace

// One instance shared by its callers and changeable through the reference.
DateFormatSettings& dateFormatSettings() {
    static DateFormatSettings settings;
    return settings;
}

// Day 0 is 30 December 1899. The fraction counts forward within the day even for negative numbers:
// -1.25 is 29 December 1899 at 06:00. Input that is not finite or out of range returns false with
// date and time untouched.
bool dayNumberToDateTime(double days, QDate& date, QTime& time) {
    if (!std::isfinite(days) || days < kFirstDay || days >= kLastDay)
        return false;
    // Rounded to the millisecond first, so that 0.99999999 is the next midnight and not 23:59:59.999.
    const auto ms = qint64(std::nearbyint(std::abs(days) * double(kMsPerDay)));
    const qint64 day = (days < 0 ? -1 : 1) * (ms / kMsPerDay);
    date = QDate(1899, 12, 30).addDays(day);
    time = QTime::fromMSecsSinceStartOfDay(int(ms % kMsPerDay));
    // Rounding can carry a value just below the upper bound into year 10000, which is refused
    // here, after date and time have been set.
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

QString formatDateTime(const QString& format, const QDate& date, const QTime& time,
                       const DateFormatSettings& settings) {
    // A new formatter per call starts with empty output, no remembered token and nesting level 0.
    Formatter f(date, time, settings);
    f.append(format);
    return f.result();
}

} // namespace q4726
