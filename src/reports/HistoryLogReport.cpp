/*
 * Lays out the history log as one table with a caption band and one row per entry. Entry numbers
 * and types are converted while printing, whereas the event filter compares the stored type code.
 * The filter index is read when definition() runs, so SetEventFilter has to be called before it.
 */
#include "reports/HistoryLogReport.h"

#include "model/files/ReportFileMappings.h"
#include "model/text/Global.h"
#include "model/text/ResStrings.h"

namespace q4726 {

QString historyEntryNumber(const QString& id) {
    bool ok = false;
    // "250" prints as "249". Since the result is formatted from the number, leading zeros are
    // lost: "007" becomes "6".
    const qint64 n = id.toLongLong(&ok);
    return ok ? QString::number(n - 1) : id;
}

QString historyTypeText(const QString& type) {
    if (type == QLatin1String("ALM"))
        return type + QStringLiteral(" - ") + Translate(QStringLiteral("Alarms"));
    if (type == QLatin1String("FLT"))
        return type + QStringLiteral(" - ") + Translate(QStringLiteral("Faults"));
    if (type == QLatin1String("STC"))
        return type + QStringLiteral(" - ") + Translate(QStringLiteral("Status change"));
    return type;
}

TFormHistoryLogReport::TFormHistoryLogReport()
    : TPanelDataReport(Translate(QStringLiteral("Relatório Historial")), historyLogReportMapping(),
                       QStringLiteral(".HIS")) {}

ReportDefinition TFormHistoryLogReport::definition() const {
    ReportDefinition def = panelDefinition(QStringLiteral("dsHistoryLog"),
                                           [](const QString& v) { return PadLeft(v, 2, QLatin1Char('0')); });
    const std::vector<ReportColumn> columns{
        {Translate(QStringLiteral("ID")), QStringLiteral("Id"), 0, 50, historyEntryNumber},
        {Translate(QStringLiteral("Data")), QStringLiteral("Dt"), 50, 70},
        {Translate(QStringLiteral("Hora")), QStringLiteral("Tm"), 120, 60},
        {Translate(QStringLiteral("Tipo")), QStringLiteral("Ty"), 180, 180, historyTypeText},
        {Translate(QStringLiteral("Descrição")), QStringLiteral("Ds"), 360, 360},
    };
    // Captions and rows are built from the same column list, which keeps them aligned.
    def.columnHeaderBands.push_back(captionBand(QStringLiteral("columnHeader"), columns));

    ReportSection trace{.dataset = QStringLiteral("dsTrace")};
    // The null at 0 lets the filter index address the table directly; the range check below keeps
    // that entry from being read.
    static const char* const kTypes[] = {nullptr, "ALM", "FLT", "STC"};
    if (m_filter >= 1 && m_filter <= 3) {
        const QString wanted = QLatin1String(kTypes[m_filter]);
        // The code is captured by value, so the condition outlives this call and a later
        // SetEventFilter does not alter a definition already made. The comparison is
        // case-sensitive.
        trace.filter = [wanted](const ReportRow& row) { return row.value(QStringLiteral("Ty")) == wanted; };
    }
    trace.rowBands.push_back(rowBand(QStringLiteral("trace"), columns, true));
    def.body.sections.push_back(std::move(trace));
    return def;
}

} // namespace q4726
