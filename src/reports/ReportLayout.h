#pragma once

#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"

namespace q4726 {

// Walks the definition's sections over their sources once, evaluates conditions and print handlers, and
// breaks the bands into pages. An exception of a condition, handler or source ends the layout and
// passes to the caller.
ReportDocument layoutReport(const ReportDefinition& definition);

} // namespace q4726
