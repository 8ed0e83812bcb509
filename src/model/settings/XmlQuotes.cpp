/*
 * Replaces single and double quotes by decimal character references and back; ampersands and angle
 * brackets pass through as they are, so Joe's becomes Joe&#39;s.
 */
#include "model/settings/XmlQuotes.h"

namespace q4726 {

QString XmlEscapeQuotes(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    result.replace(QLatin1Char('"'), QStringLiteral("&#34;"));
    return result;
}

QString XmlUnescapeQuotes(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    result.replace(QStringLiteral("&#34;"), QStringLiteral("\""));
    return result;
}

} // namespace q4726
