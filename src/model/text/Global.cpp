/*
 * Turns raw values into display texts and adds context to caught exceptions. FormatDateText reads
 * the shared dateFormatSettings() at each call, so its result follows any change made to that set
 * before. DeviceFaultText passes its explanations through Translate(), so they appear in the
 * language loaded by TResStrings::start(), or as written here before that has run.
 */
#include "model/text/Global.h"

#include <QLocale>

#include "model/text/DateFormat.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"

namespace q4726 {

namespace {

// An Error carries its message as a QString, which is taken as it is; other exceptions offer only
// the bytes of what(), which are read as UTF-8.
QString messageOf(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

struct FaultCode {
    const char* code;
    const char* text;
};

constexpr FaultCode kFaultCodes[] = {
    {"NONE", "Nada"},
    {"COMM", "Communication fault"},
    {"NOTFOUND", "Device not found"},
    {"DOUBLE", "Double answer"},
    {"INTERNAL", "Internal device fault"},
    {"TYPE", "Invalid device type"},
    {"OPEN", "Open circuit fault"},
    {"SUPPLY", "Power supply fault"},
    {"SHORT", "Short circuit fault"},
    {"UNEXP", "Unexpected fault"},
};

} // namespace

QString PadLeft(const QString& text, int width, QChar fill) {
    return text.size() >= width ? text : QString(width - text.size(), fill) + text;
}

QString FormatDateText(const QString& text, const QString& format) {
    if (text == QLatin1String("N/A"))
        return text;
    QLocale us = QLocale::c();
    // With this option "1,234" is refused and gives an empty result, instead of being read as
    // 1234.
    us.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double days = us.toDouble(text, &ok);
    QDate date;
    QTime time;
    if (!ok || !dayNumberToDateTime(days, date, time))
        return QString();
    const DateFormatSettings& settings = dateFormatSettings();
    return formatDateTime(format.isEmpty() ? settings.shortDateFormat : format, date, time, settings);
}

QString GetExeVersion() {
    return QStringLiteral(Q4726_FILE_VERSION).left(5);
}

QString BitmaskToList(const QString& text) {
    QStringList positions;
    // Positions count from the left and begin at 1, so "1010" gives "1, 3"; characters after the
    // 32nd are ignored.
    const qsizetype n = std::min<qsizetype>(text.size(), 32);
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) == QLatin1Char('1'))
            positions.append(QString::number(i + 1));
    }
    return positions.join(QStringLiteral(", "));
}

QString DeviceFaultText(const QString& code) {
    for (const FaultCode& f : kFaultCodes) {
        if (code == QLatin1String(f.code))
            return code + QStringLiteral(" - ") + Translate(QString::fromUtf8(f.text));
    }
    return code;
}

void XmlHeaderForLanguage(int languageOrdinal, QString& text) {
    // The range is checked before the cast, so no value outside the enumeration reaches
    // currentLanguageCodePage().
    if (languageOrdinal < 0 || languageOrdinal >= enumInfo<TCurrentLanguage>().count())
        return;
    const QString codePage = currentLanguageCodePage(TCurrentLanguage(languageOrdinal));
    if (!codePage.isEmpty())
        text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(codePage);
}

void ReRaiseWithPath(const std::exception& caught, const QString& text, const QString& path,
                     const QString& fileName) {
    // The three parts are joined without anything between them, so path must already end in its
    // separator.
    throw Error(messageOf(caught) + QStringLiteral("  ") + text + path + fileName);
}

void ReRaiseWithText(const std::exception& caught, const QString& text) {
    throw Error(messageOf(caught) + QLatin1Char(' ') + text);
}

void ReRaiseWithCommand(const std::exception& caught, const QString& text) {
    throw Error(messageOf(caught) + QLatin1Char(' ') + text);
}

} // namespace q4726
