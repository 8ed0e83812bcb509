#pragma once

#include <QByteArray>
#include <QString>

#include "model/project/DefaultPasswords.h"
#include "model/settings/GlobalTypes.h"

namespace q4726 {

// The default network identity of a new panel file.
inline constexpr const char* kNewPanelAddress = "192.168.1.100";
inline constexpr const char* kNewPanelHostName = "FirePanel";

// The complete bytes of a new panel file (windows-1252, CR LF, two spaces per level). The user and
// control-unit passwords come from the program's default-password settings.
QByteArray NewPanelXml(const QString& panelName, const QString& panelId, TPanelType panelType,
                       const DefaultPasswords& passwords = defaultPasswords());

} // namespace q4726
