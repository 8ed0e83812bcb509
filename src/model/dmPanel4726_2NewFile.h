#pragma once

#include <QByteArray>
#include <QString>

namespace q4726 {

// The built-in passwords a new panel file carries; each holds its default until the program's settings say
// otherwise.
struct PanelFilePasswords {
    QString operatorPassword = QStringLiteral("0917");
    QString maintenancePassword = QStringLiteral("0629");
    QString installerPassword = QStringLiteral("0385");
    QString controlUnitPassword = QStringLiteral("0746");
};

// The default network identity of a new panel file.
inline constexpr const char* kNewPanelAddress = "192.168.1.100";
inline constexpr const char* kNewPanelHostName = "FirePanel";

// The complete bytes of a new panel file (windows-1252, CR LF, two spaces per level) for the panel type given
// by its value name ("ptQZ_F1"; case is ignored). Throws q4726::Error for a name that is no panel type.
QByteArray NewPanelXml(const QString& panelName, const QString& panelId, const QString& panelTypeName,
                       const PanelFilePasswords& passwords = PanelFilePasswords());

} // namespace q4726
