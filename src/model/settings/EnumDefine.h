#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/settings/EnumInfo.h"

namespace q4726::detail {

// The names of a stringified enumerator list ("No, Yes"), in order.
inline QStringList splitEnumeratorList(const char* list) {
    QStringList names = QString::fromLatin1(list).split(QLatin1Char(','));
    for (QString& name : names)
        name = name.trimmed();
    return names;
}

} // namespace q4726::detail

// Declares a one-byte enumeration together with its value names, taken from the enumerators themselves so
// that the two can never drift apart. Use inside namespace q4726.
#define Q4726_ENUM(Name, ...)                                                                                \
    enum class Name : uint8_t { __VA_ARGS__ };                                                               \
    template <>                                                                                              \
    inline const EnumInfo& enumInfo<Name>() {                                                                \
        static const EnumInfo info(QStringLiteral(#Name), detail::splitEnumeratorList(#__VA_ARGS__));        \
        return info;                                                                                         \
    }
