#pragma once

#include "reports/ReportForm.h"

namespace q4726 {

// "Relat. estado ponto": the panel's point status file (.STA), one row per device of every loop.
class TFormPointStatusReport final : public TPanelDataReport {
public:
    TFormPointStatusReport();
    ReportDefinition definition() const override;
};

// NORMAL, ALARM, PREALARM, WARNING, EVACUATION and ON translated; other states as they stand.
QString pointStateText(const QString& state);
// An analogue value: "NA" prints as "--".
QString analogueText(const QString& value);

} // namespace q4726
