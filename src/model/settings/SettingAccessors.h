#pragma once

#include <functional>

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// Setting descriptors over hand-written accessors, for settings whose setters do more than store the
// field: the by-name access then runs exactly the same code as a typed call.

inline SettingDesc textSetting(const QString& name, std::function<QString()> get,
                               std::function<bool(const QString&)> set) {
    SettingDesc d;
    d.name = name;
    d.kind = SettingKind::Text;
    d.get = std::move(get);
    d.set = std::move(set);
    return d;
}

inline SettingDesc integerSetting(const QString& name, std::function<qint32()> get,
                                  std::function<bool(qint32)> set) {
    SettingDesc d;
    d.name = name;
    d.kind = SettingKind::Integer;
    d.get = [get = std::move(get)] { return QString::number(get()); };
    d.set = [set = std::move(set)](const QString& text) { return set(settingTextToInt(text)); };
    return d;
}

template <typename E>
SettingDesc enumSetting(const QString& name, std::function<E()> get, std::function<bool(E)> set) {
    SettingDesc d;
    d.name = name;
    d.kind = SettingKind::Enumeration;
    d.enumInfo = &enumInfo<E>();
    d.get = [get = std::move(get)] { return enumName(get()); };
    d.set = [set = std::move(set)](const QString& text) { return set(enumFromName<E>(text)); };
    return d;
}

} // namespace q4726
