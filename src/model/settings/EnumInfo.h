#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <type_traits>

#include "platform/Error.h"

namespace q4726 {

// The value names of one enumeration in ordinal order: what a setting of that type shows and accepts.
class EnumInfo {
public:
    EnumInfo(QString typeName, QStringList names)
        : m_typeName(std::move(typeName)), m_names(std::move(names)) {}

    const QString& typeName() const { return m_typeName; }
    int count() const { return int(m_names.size()); }
    const QStringList& names() const { return m_names; }

    // Empty for an ordinal outside the enumeration.
    QString nameOf(int ordinal) const {
        return ordinal >= 0 && ordinal < count() ? m_names.at(ordinal) : QString();
    }

    // -1 when no value has that name; names are compared without regard to case.
    int indexOf(const QString& name) const {
        for (int i = 0; i < count(); ++i) {
            if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // Throws when no value has that name.
    int valueOf(const QString& name) const {
        const int i = indexOf(name);
        if (i < 0)
            throw Error(QStringLiteral("'%1' is not a valid %2 value").arg(name, m_typeName));
        return i;
    }

private:
    QString m_typeName;
    QStringList m_names;
};

// Each enumeration specialises this to give its value names.
template <typename E>
const EnumInfo& enumInfo();

template <typename E>
QString enumName(E value) {
    return enumInfo<E>().nameOf(int(static_cast<std::underlying_type_t<E>>(value)));
}

template <typename E>
E enumFromName(const QString& name) {
    return static_cast<E>(enumInfo<E>().valueOf(name));
}

} // namespace q4726
