/*
 * Copies the rows of a RowStore into a tree of ReportTables by moving the store's own cursors.
 * Both loaders make the top table from the top dataset's field names and give it to a Copier,
 * which goes down into the nested datasets at each row, while their master still stands on it. The
 * file loader fills a store of its own and drops it; the other walks a caller's open store, so it
 * notes the cursors first and puts them back last.
 */
#include "reports/ReportLoader.h"

#include <QHash>
#include <algorithm>

#include "model/text/ResStrings.h"
#include "platform/RowStore.h"

namespace q4726 {

namespace {

class Copier {
public:
    explicit Copier(RowStore& store) : m_store(store) {
        const XmlMapping& mapping = store.mapping();
        for (const XmlDatasetDef& ds : mapping.datasets) {
            // A dataset without a master is nobody's child. In the history mapping this leaves one
            // entry, dsHistoryLog with dsTrace.
            const QString master = masterOf(mapping, ds.name);
            if (!master.isEmpty())
                m_nested[master].append(ds.name);
        }
    }

    // The rows the dataset shows under its master's current row, with theirs below each.
    void copy(Dataset& ds, ReportTable& table) {
        const QStringList fields = table.fields();
        std::vector<int> widths;
        for (const QString& f : fields)
            widths.push_back(ds.fieldWidth(f));
        const QStringList nested = m_nested.value(ds.name());
        QStringList values;
        for (ds.first(); !ds.eof(); ds.next()) {
            values.clear();
            for (int i = 0; i < fields.size(); ++i) {
                // At width 5 a text of 5 code units stays as read, while one of 7 goes to fitted,
                // which counts characters.
                QString v = ds.field(i);
                // Cheap test first: a text no longer in code units than the width has no more characters.
                if (v.size() > widths[size_t(i)])
                    v = ds.fitted(fields.at(i), v);
                values.append(std::move(v));
            }
            const int row = table.addRow(values);
            // This has to come before ds.next(), as the child's cursor runs over the rows of the
            // current master row. A child without rows still gets its table, empty.
            for (const QString& child : nested) {
                Dataset& cds = m_store.dataset(child);
                copy(cds, table.addDetail(row, child, cds.fieldNames()));
            }
        }
    }

private:
    RowStore& m_store;
    QHash<QString, QStringList> m_nested;
};

// Counts the masters above a dataset: 0 for a top one, 2 for dsDevices under dsLoop under
// dsAttention.
int depthOf(const Dataset& ds) {
    int depth = 0;
    for (const Dataset* m = ds.master(); m; m = m->master())
        ++depth;
    return depth;
}

// Where every cursor of a store stands, to put them back after a walk: masters first, since moving a
// master sends its nested datasets to their first row.
class CursorPositions {
public:
    explicit CursorPositions(RowStore& store) {
        for (const auto& ds : store.datasets()) {
            if (ds->isOpen())
                m_positions.push_back({ds.get(), depthOf(*ds), ds->recNo()});
        }
        std::stable_sort(m_positions.begin(), m_positions.end(),
                         [](const Position& a, const Position& b) { return a.depth < b.depth; });
    }
    void restore() const {
        for (const Position& p : m_positions) {
            // A number outside 1 to recordCount names no row, so that dataset is not moved.
            if (p.recNo > 0 && p.recNo <= p.dataset->recordCount())
                p.dataset->moveTo(p.recNo);
        }
    }

private:
    struct Position {
        Dataset* dataset;
        int depth;
        int recNo;
    };
    std::vector<Position> m_positions;
};

} // namespace

std::unique_ptr<ReportTable> loadReportData(const XmlMapping& mapping, const QString& path) {
    if (mapping.root.dataset.isEmpty())
        throw Error(QStringLiteral("Report: the mapping of %1 has no top dataset").arg(mapping.fileTitle));
    RowStore store(mapping);
    store.open(path);
    Dataset& top = store.dataset(mapping.root.dataset);
    auto table = std::make_unique<ReportTable>(top.fieldNames());
    Copier(store).copy(top, *table);
    return table;
}

std::unique_ptr<ReportTable> copyReportData(RowStore& store, const QString& topDataset) {
    const CursorPositions positions(store);
    Dataset& top = store.dataset(topDataset);
    auto table = std::make_unique<ReportTable>(top.fieldNames());
    Copier(store).copy(top, *table);
    positions.restore();
    return table;
}

QString reportLoadFailureMessage() {
    return Translate(
        QStringLiteral("The panel report has characters incompatibles with the current character "
                       "set. The report cannot be shown."));
}

} // namespace q4726
