#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace q4726 {

// The date and time conventions behind the program's date formats. There is one program-wide set; the USB
// transfer changes it for the rest of the run.
struct DateFormatSettings {
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("d 'de' mmmm 'de' yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAmString = QStringLiteral("AM");
    QString timePmString = QStringLiteral("PM");
    QLocale names = QLocale(QLocale::Portuguese, QLocale::Portugal); // month and day names
};

DateFormatSettings& dateFormatSettings();

// A date and time of day from a day number counted from 30 December 1899, the fraction being the time of day
// (also for negative numbers, whose fraction counts forward from midnight). False outside the years 1 to
// 9999.
bool dayNumberToDateTime(double days, QDate& date, QTime& time);

// Formats with the tokens of the program's date formats: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes
// when the letter token before is an hour), yy yyyy, h hh (12-hour with am/pm, a/p or ampm), n nn, s ss, z
// zzz, t tt, c, aaa aaaa (day names), "/" and ":" as the separators, and quoted literals. Letters are matched
// without regard to case.
QString formatDateTime(const QString& format, const QDate& date, const QTime& time,
                       const DateFormatSettings& settings = dateFormatSettings());

} // namespace q4726
