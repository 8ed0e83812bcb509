/*
 * Makes a source flat, with no nested rows, unless it overrides detail().
 */
#include "reports/ReportSource.h"

namespace q4726 {

const ReportSource* ReportSource::detail(int, const QString&) const {
    return nullptr;
}

} // namespace q4726
