#pragma once

#include "reports/ReportForm.h"

namespace q4726 {

// "Relatório Atenção": the panel's attention file (.ATR), one row per device of every loop that needs
// attention.
class TFormAttentionReport final : public TPanelDataReport {
public:
    TFormAttentionReport();
    ReportDefinition definition() const override;
};

} // namespace q4726
