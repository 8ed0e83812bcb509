#include "reports/ReportLoader.h"

#include <QHash>

#include "model/text/ResStrings.h"
#include "platform/RowStore.h"

namespace q4726 {

namespace {

class Copier {
public:
    Copier(RowStore& store, const XmlMapping& mapping) : m_store(store) {
        for (const XmlDatasetDef& ds : mapping.datasets) {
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
                QString v = ds.field(i);
                // Cheap test first: a text no longer in code units than the width has no more characters.
                if (v.size() > widths[size_t(i)])
                    v = ds.fitted(fields.at(i), v);
                values.append(std::move(v));
            }
            const int row = table.addRow(values);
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

} // namespace

std::unique_ptr<ReportTable> loadReportData(const XmlMapping& mapping, const QString& path) {
    if (mapping.root.dataset.isEmpty())
        throw Error(QStringLiteral("Report: the mapping of %1 has no top dataset").arg(mapping.fileTitle));
    RowStore store(mapping);
    store.open(path);
    Dataset& top = store.dataset(mapping.root.dataset);
    auto table = std::make_unique<ReportTable>(top.fieldNames());
    Copier(store, mapping).copy(top, *table);
    return table;
}

QString reportLoadFailureMessage() {
    return Translate(
        QStringLiteral("The panel report has characters incompatibles with the current character "
                       "set. The report cannot be shown."));
}

} // namespace q4726
