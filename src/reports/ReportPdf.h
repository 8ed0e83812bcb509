#pragma once

#include <QString>

namespace q4726 {

class ReportDocument;

// Writes the report as a PDF file of its own page size. The file is replaced only when the whole PDF was
// written; on any failure the old file stays and Error says why.
void exportReportPdf(const ReportDocument& document, const QString& path);

} // namespace q4726
