/*
 * Looks up the panel's exchange files in one constant table, by operation code or by position, and
 * joins stem and extension into their names in Work. The pointers and references handed out lead
 * into that static table, so they stay valid for the whole run and the caller must not free them.
 */
#include "comm/PanelFiles.h"

#include <array>

#include "model/text/Global.h"
#include "platform/Files.h"

namespace q4726 {

namespace {

constexpr std::array<TPanelFile, 6> kFiles{{
    {kOperationReadConfig, 0, "Config.XML", ".XML", 0},
    {kOperationHistoryLog, 1, "History.xml", ".HIS", kOperationHistoryLog},
    {kOperationCurrentEvents, 2, "sysstat.xml", ".CUR", kOperationCurrentEvents},
    {kOperationPointStatus, 3, "devstat.xml", ".STA", kOperationPointStatus},
    {kOperationZoneStatus, 4, "zonestat.xml", ".ZON", kOperationZoneStatus},
    {kOperationAttention, 5, "attreq.xml", ".ATR", kOperationAttention},
}};

} // namespace

std::span<const TPanelFile> panelFiles() {
    return kFiles;
}

const TPanelFile* panelFileOfOperation(int operation) {
    for (const TPanelFile& file : kFiles) {
        if (file.operation == operation)
            return &file;
    }
    return nullptr;
}

const TPanelFile& configurationFile() {
    // The configuration must stay the first row: this index picks it without looking at the
    // operation code.
    return kFiles[0];
}

bool isReportOperation(int operation) {
    const TPanelFile* file = panelFileOfOperation(operation);
    return file && file->reportCode != 0;
}

QString panelStem(int panelId) {
    return QStringLiteral("PANEL") + PadLeft(QString::number(panelId), 2, QLatin1Char('0'));
}

QString panelFilePath(const QString& workFolder, int panelId) {
    return pathIgnoringCase(workFolder, panelStem(panelId) + configurationFile().extension());
}

QString workFileName(int panelId, const TPanelFile& file) {
    return panelStem(panelId) + file.extension();
}

} // namespace q4726
