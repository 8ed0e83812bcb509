/*
 * Supplies the default passwords, either built in or read from an INI file in which each bad or
 * absent entry falls back to its built-in value. fromIniFile only returns a set of values; the set
 * shared by the program is the one defaultPasswords() hands out, and it starts with the built-in
 * values.
 */
#include "model/project/DefaultPasswords.h"

#include <QSettings>

namespace q4726 {

namespace {

const char* const groupName = "DefaultPasswords";

// Surrounding blanks are trimmed before the check. The value stays text throughout, so leading
// zeros survive.
QString readPassword(const QSettings& settings, const char* key, const QString& fallback) {
    const QVariant value = settings.value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    const QString text = value.toString().trimmed();
    // A value a panel login cannot use would fail silently later: keep the shipped one instead.
    return isFourDigitPassword(text) ? text : fallback;
}

} // namespace

DefaultPasswords DefaultPasswords::builtIn() {
    DefaultPasswords p;
    p.panel = QStringLiteral("0473");
    p.operatorUser = QStringLiteral("0917");
    p.maintenance = QStringLiteral("0629");
    p.installer = QStringLiteral("0385");
    p.controlUnit = QStringLiteral("0746");
    p.newUser = QStringLiteral("0582");
    return p;
}

// Each key falls back separately, so a file may override just one of them. A file that does not
// exist is no error for QSettings: every key is then absent and the result equals builtIn().
DefaultPasswords DefaultPasswords::fromIniFile(const QString& path) {
    const DefaultPasswords shipped = builtIn();
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return shipped;
    settings.beginGroup(QLatin1String(groupName));
    DefaultPasswords p;
    p.panel = readPassword(settings, "Panel", shipped.panel);
    p.operatorUser = readPassword(settings, "Operator", shipped.operatorUser);
    p.maintenance = readPassword(settings, "Maintenance", shipped.maintenance);
    p.installer = readPassword(settings, "Installer", shipped.installer);
    p.controlUnit = readPassword(settings, "ControlUnit", shipped.controlUnit);
    p.newUser = readPassword(settings, "NewUser", shipped.newUser);
    settings.endGroup();
    return p;
}

// Accepts exactly four characters from '0' to '9'; digits of other scripts are refused, as are
// signs and blanks.
bool isFourDigitPassword(const QString& text) {
    if (text.size() != 4)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Built on the first call and returned by reference, so a value assigned through it is seen by all
// later callers.
DefaultPasswords& defaultPasswords() {
    static DefaultPasswords values = DefaultPasswords::builtIn();
    return values;
}

} // namespace q4726
