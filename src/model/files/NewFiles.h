#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "model/project/DefaultPasswords.h"

namespace q4726 {

// The first version of every new project.
inline constexpr const char* kFirstProjectVersion = "01_00_00";

// The complete bytes of a new Project.XML: windows-1252, CR LF, the self-closing root Project on the second
// line with its attributes in the stored order. StartDate is the date in the program's short date format.
// Values are escaped, so any project name gives a well-formed file.
QByteArray NewProjectIndexXml(const QString& projectName, const QString& version,
                              const QDate& startDate = QDate::currentDate());

// The complete bytes of a new Common.XML for the edition: edition 0 names the Brenlox brand, every other
// value the Dalvor brand. The three users' passwords come from the default-password settings.
QByteArray NewCommonXml(int edition, const DefaultPasswords& passwords = defaultPasswords());

// The program's output-group list "OutputGroup.xml" with the 52 groups and no devices.
QByteArray NewOutputGroupXml();

} // namespace q4726
