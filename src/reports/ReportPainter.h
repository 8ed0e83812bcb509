#pragma once

class QPagedPaintDevice;

namespace q4726 {

class ReportDocument;

// Paints every page of a laid-out report on a paged device (a printer, a preview's printer, a PDF writer),
// scaled to the device's page, one report page per device page. The device's page layout is the caller's
// to set. Throws Error when the device cannot be painted on.
void paintReport(const ReportDocument& document, QPagedPaintDevice& device);

} // namespace q4726
