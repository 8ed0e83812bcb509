#pragma once

#include "reports/ReportForm.h"

namespace q4726 {

// "Relat. estado zona": the panel's zone status file (.ZON), one row per zone.
class TFormZoneStatusReport final : public TPanelDataReport {
public:
    TFormZoneStatusReport();
    ReportDefinition definition() const override;
};

// How a zone's State and Fault print: the code, " - " and the translated explanation; other codes as they
// stand.
QString zoneStateText(const QString& state);
QString zoneFaultText(const QString& fault);

} // namespace q4726
