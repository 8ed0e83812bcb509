// Any bytes as a report data file (.ATR, .CUR, .HIS, .STA, .ZON), loaded into report tables through the
// mapping of each kind whose root element the bytes name, or of one kind picked by size when they name none.
#include <QStringList>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "model/files/ReportFileMappings.h"
#include "platform/Error.h"
#include "reports/ReportLoader.h"

using namespace q4726;

namespace {

struct Kind {
    const char* root;
    const char* fileName;
    const XmlMapping& (*mapping)();
};

const Kind kKinds[] = {
    {"AttentionRequired", "PANEL01.ATR", attentionReportMapping},
    {"CurrentEvents", "PANEL01.CUR", currentEventReportMapping},
    {"HistoryLog", "PANEL01.HIS", historyLogReportMapping},
    {"PointStatus", "PANEL01.STA", pointStatusReportMapping},
    {"ZoneStatus", "PANEL01.ZON", zoneStatusReportMapping},
};

// Every value a report can print, nested tables included: each row has a table for every dataset nested in
// its own, and no value is longer than its field (a surrogate pair counts as one character).
void check(const XmlMapping& mapping, const XmlDatasetDef& ds, ReportTable& table) {
    fuzz::require(table.fields().size() == qsizetype(ds.fields.size()));
    std::vector<const XmlDatasetDef*> nested;
    for (const XmlDatasetDef& other : mapping.datasets) {
        if (masterOf(mapping, other.name) == ds.name)
            nested.push_back(&other);
    }
    for (int row = 0; row < table.rowCount(); ++row) {
        for (size_t i = 0; i < ds.fields.size(); ++i)
            fuzz::require(table.value(row, ds.fields[i].name).size() <= 2 * ds.fields[i].width);
        fuzz::require(table.value(row, QStringLiteral("NoSuchField")).isEmpty());
        for (const XmlDatasetDef* child : nested) {
            ReportTable* detail = table.detailTable(row, child->name);
            fuzz::require(detail != nullptr);
            check(mapping, *child, *detail);
        }
    }
}

void load(const Kind& kind, const QByteArray& bytes) {
    const XmlMapping& mapping = kind.mapping();
    const QString path = fuzz::writeScratchFile(QString::fromLatin1(kind.fileName), bytes);
    std::unique_ptr<ReportTable> table;
    try {
        table = loadReportData(mapping, path);
    } catch (const Error& e) {
        fuzz::require(!e.message().isEmpty());
        return;
    }
    const XmlDatasetDef* top = findDataset(mapping, mapping.root.dataset);
    fuzz::require(table != nullptr && top != nullptr);
    check(mapping, *top, *table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::inputBytes(data, size);
    bool named = false;
    for (const Kind& kind : kKinds) {
        if (bytes.contains(kind.root)) {
            named = true;
            load(kind, bytes);
        }
    }
    if (!named)
        load(kKinds[size % std::size(kKinds)], bytes);
    return 0;
}
