#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "model/devices/GenericDeviceComponent.h"

namespace q4726::test {

// Stands in for the panel model: the stored texts of every device, keyed by loop, address and setting
// name, behind the four device handlers, with a log of what was written.
struct DeviceStore {
    QHash<QString, QString> values;
    // "D:" or "M:" (detector or module handler) + name + "=" + text, in the order written.
    QStringList writes;
    int detectorReads = 0;
    int moduleReads = 0;
    bool failWrites = false;
    // Refuses writes of this one setting only.
    QString failSetting;

    static QString key(int loop, int address, const QString& name) {
        return QStringLiteral("%1/%2/%3").arg(loop).arg(address).arg(name);
    }
    void put(int loop, int address, const QString& name, const QString& text) {
        values.insert(key(loop, address, name), text);
    }
    QString at(int loop, int address, const QString& name) const {
        return values.value(key(loop, address, name));
    }

    void attach(TPropDevice& device) {
        device.OnDetectorRead = [this](TPropDevice*, quint8 loop, quint8 address, const QString& name,
                                       QString& text) {
            ++detectorReads;
            read(loop, address, name, text);
        };
        device.OnModuleRead = [this](TPropDevice*, quint8 loop, quint8 address, const QString& name,
                                     QString& text) {
            ++moduleReads;
            read(loop, address, name, text);
        };
        device.OnDetectorWrite = [this](TPropDevice*, quint8 loop, quint8 address, const QString& name,
                                        const QString& text) { write("D:", loop, address, name, text); };
        device.OnModuleWrite = [this](TPropDevice*, quint8 loop, quint8 address, const QString& name,
                                      const QString& text) { write("M:", loop, address, name, text); };
    }

private:
    // Like the panel model's handlers: a setting without a stored value leaves the text untouched.
    void read(int loop, int address, const QString& name, QString& text) const {
        const auto it = values.constFind(key(loop, address, name));
        if (it != values.constEnd())
            text = *it;
    }
    void write(const char* side, int loop, int address, const QString& name, const QString& text) {
        if (failWrites || name == failSetting)
            throw Error(QStringLiteral("the panel file could not be written"));
        values.insert(key(loop, address, name), text);
        writes.append(QLatin1String(side) + name + QLatin1Char('=') + text);
    }
};

} // namespace q4726::test
