#pragma once

// Shorthands for writing the compiled-in mapping tables.

#include <initializer_list>

#include "platform/XmlMapping.h"

namespace q4726::mapping {

// Attributes that feed fields of the same names.
inline std::vector<XmlAttrDef> same(std::initializer_list<const char*> names) {
    std::vector<XmlAttrDef> attrs;
    for (const char* n : names)
        attrs.push_back({QString::fromLatin1(n), QString::fromLatin1(n)});
    return attrs;
}

// A group element: written once, its attributes belong to the enclosing row.
inline XmlElementDef group(const char* name, std::vector<XmlAttrDef> attrs = {},
                           std::vector<XmlElementDef> children = {}) {
    return XmlElementDef{QString::fromLatin1(name), QString(), std::move(attrs), std::move(children)};
}

// A repeated element: one per row of the dataset.
inline XmlElementDef rows(const char* name, const char* dataset, std::vector<XmlAttrDef> attrs,
                          std::vector<XmlElementDef> children = {}) {
    return XmlElementDef{QString::fromLatin1(name), QString::fromLatin1(dataset), std::move(attrs),
                         std::move(children)};
}

// Fields of one width.
inline std::vector<XmlFieldDef> fields(int width, std::initializer_list<const char*> names) {
    std::vector<XmlFieldDef> result;
    for (const char* n : names)
        result.push_back({QString::fromLatin1(n), width});
    return result;
}

inline std::vector<XmlFieldDef> operator+(std::vector<XmlFieldDef> a, const std::vector<XmlFieldDef>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace q4726::mapping
