#pragma once

#include <QString>

namespace q4726 {

// The quote escaping that values passing through a property object's write and read steps get.
QString XmlEscapeQuotes(const QString& text);
QString XmlUnescapeQuotes(const QString& text);

} // namespace q4726
