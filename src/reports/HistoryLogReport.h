#pragma once

#include "reports/ReportForm.h"

namespace q4726 {

// "Relatório Historial": the panel's history log file (.HIS), one row per entry, filtered by event type.
class TFormHistoryLogReport final : public TPanelDataReport {
public:
    TFormHistoryLogReport();

    // 0 every entry, 1 alarms (Ty "ALM"), 2 faults ("FLT"), 3 notifications ("STC"); any other index shows
    // every entry.
    void SetEventFilter(int index) { m_filter = index; }
    int eventFilter() const { return m_filter; }

    ReportDefinition definition() const override;

private:
    int m_filter = 0;
};

// An entry number as the panel counts it: the stored number minus one; a text that is no number prints as
// it stands.
QString historyEntryNumber(const QString& id);
// "ALM", "FLT" and "STC" with their translated meaning; other types as they stand.
QString historyTypeText(const QString& type);

} // namespace q4726
