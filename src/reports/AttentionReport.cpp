/*
 * Describes the attention report as nested sections: the attention dataset holds loops, and each
 * loop holds its device rows. The constructor gives the base class the title, the file mapping and
 * the extension, and definition() adds the columns and sections to the base's panel layout.
 */
#include "reports/AttentionReport.h"

#include "model/files/ReportFileMappings.h"
#include "model/text/Global.h"
#include "model/text/ResStrings.h"

namespace q4726 {

TFormAttentionReport::TFormAttentionReport()
    : TPanelDataReport(Translate(QStringLiteral("Relatório Atenção")), attentionReportMapping(),
                       QStringLiteral(".ATR")) {}

ReportDefinition TFormAttentionReport::definition() const {
    ReportDefinition def = panelDefinition(QStringLiteral("dsAttention"));
    const std::vector<ReportColumn> columns{
        {{}, QStringLiteral("Id"), 0, 50, {}, QStringLiteral("dsLoop")},
        {{}, QStringLiteral("Address"), 50, 60},
        {{}, QStringLiteral("Type"), 110, 260},
        {{}, QStringLiteral("Fault"), 370, 350, DeviceFaultText},
    };
    ReportSection devices{.dataset = QStringLiteral("dsDevices")};
    devices.rowBands.push_back(rowBand(QStringLiteral("sdDevice"), columns, true));
    ReportSection loops{.dataset = QStringLiteral("dsLoop")};
    loops.sections.push_back(std::move(devices));
    def.body.sections.push_back(std::move(loops));
    return def;
}

} // namespace q4726
