#pragma once

#include <QString>
#include <memory>

#include "platform/XmlMapping.h"
#include "reports/ReportTable.h"

namespace q4726 {

class RowStore;

// Reads a report data file through its mapping into report tables: the rows of the mapping's top dataset
// and, under each row, the rows of every dataset nested in it, named after that dataset ("dsTrace"), in file
// order. A value longer than its field keeps its first characters, as the dataset it fills would keep them.
// The file is only read. Throws q4726::Error when the file cannot be read, is no well-formed XML, holds bytes
// its declared encoding lacks, or has another root element.
std::unique_ptr<ReportTable> loadReportData(const XmlMapping& mapping, const QString& path);

// The same copy from a store that is open (a dataset of the mapping, with everything nested in it), as its
// rows stand, pending edits included. Every cursor of the store is back on its row afterwards.
std::unique_ptr<ReportTable> copyReportData(RowStore& store, const QString& topDataset);

// What a panel-data or common-settings report shows when its file cannot be loaded.
QString reportLoadFailureMessage();

} // namespace q4726
