#pragma once

#include <QString>

namespace q4726 {

// The stored PanelType text of the panel file's first panel row, read through a short-lived panel data module
// (which also opens the output-group list of programFolder, the program folder when empty). A file that
// cannot be opened throws q4726::Error with the data module's failure message.
QString GetPanelTypeOfFile(const QString& folder, const QString& fileName,
                           const QString& programFolder = QString());

} // namespace q4726
