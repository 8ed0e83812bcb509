#pragma once

#include <QString>

namespace q4726 {

// Program-wide values the main window sets at start or when a project opens; read by help topics,
// report launchers and form styling.
struct ProgramValues {
    QString programFolder; // ends with the folder separator
    QString projectName;   // the open project
    int edition = 1;       // 0 Brenlox, 1 Dalvor
    QString helpFileName;
    QString helpTopicPrefix; // help file + "::\Embedded_Topics\"
    QString languagePrefix;  // for example "EN_GB_"
};

ProgramValues& programValues();

} // namespace q4726
