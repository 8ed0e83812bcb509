#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace q4726 {

// Operation codes of the communication menu, as the main window sends them.
inline constexpr int kOperationReadConfig = 5002;
inline constexpr int kOperationWriteConfig = 5003;
inline constexpr int kOperationAttention = 13003;
inline constexpr int kOperationCurrentEvents = 13005;
inline constexpr int kOperationHistoryLog = 13006;
inline constexpr int kOperationPointStatus = 13007;
inline constexpr int kOperationZoneStatus = 13008;

// One file the panel exchanges: the identifier the file commands carry, its name on the panel (and in
// Communication once received), the extension its copy gets in Work, and the operation that reads it.
struct TPanelFile {
    int operation;
    uint8_t fileId;
    const char* remoteName;
    const char* workExtension;
    // The report the received file opens: the operation code itself for the data files, 0 for the
    // configuration.
    int reportCode;

    QString name() const { return QString::fromLatin1(remoteName); }
    QString extension() const { return QString::fromLatin1(workExtension); }
};

// The six files, configuration first.
std::span<const TPanelFile> panelFiles();
// The file read by a read operation (5002, 13003, 13005 to 13008); null for any other code.
const TPanelFile* panelFileOfOperation(int operation);
// The configuration file, which the write operation sends.
const TPanelFile& configurationFile();
bool isReportOperation(int operation);

// "PANEL" + the identifier in two digits, padded with "0": the stem of the panel's files in Work.
QString panelStem(int panelId);
// The panel's file in the Work folder, found without regard to letter case (Work/PANELnn.XML when absent).
QString panelFilePath(const QString& workFolder, int panelId);
// The name a received file's copy gets in Work: the stem with the file's extension.
QString workFileName(int panelId, const TPanelFile& file);

} // namespace q4726
