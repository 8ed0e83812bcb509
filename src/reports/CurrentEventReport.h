#pragma once

#include "reports/ReportForm.h"

namespace q4726 {

// "Relatório Eventos Actuais": the panel's current events file (.CUR): its alarms, its faults, each with the
// details of its kind, and its conditions.
class TFormCurrentEventReport final : public TPanelDataReport {
public:
    TFormCurrentEventReport();
    ReportDefinition definition() const override;
};

// A fault type code followed by " - " and its translated meaning; the comparison is exact, and other codes
// print as they stand.
QString faultTypeText(const QString& type);
// The name of a panel output by its number 0 to 18; a text that is no whole number counts as 1. A number
// outside the table prints as it stands.
QString outputNameText(const QString& value);
// The name of a panel input, 0 or 1, read the same way.
QString inputNameText(const QString& value);

} // namespace q4726
