#pragma once

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

#include "reports/ReportSource.h"

namespace q4726 {

// An in-memory ReportSource: a fixed list of fields, rows of values in that order, and nested tables per row.
class ReportTable final : public ReportSource {
public:
    explicit ReportTable(QStringList fields);
    ~ReportTable() override;

    const QStringList& fields() const { return m_fields; }

    // Values in field order; missing trailing values are empty. Returns the new row's index.
    int addRow(QStringList values = {});
    // Throws Error for a field the table does not have.
    void setValue(int row, const QString& field, const QString& value);
    // Creates (or replaces) the nested table `name` under `row`.
    ReportTable& addDetail(int row, const QString& name, QStringList fields);
    ReportTable* detailTable(int row, const QString& name);

    int rowCount() const override { return int(m_rows.size()); }
    QString value(int row, const QString& field) const override;
    const ReportSource* detail(int row, const QString& name) const override;

private:
    struct Row {
        QStringList values;
        std::vector<std::pair<QString, std::unique_ptr<ReportTable>>> details;
    };
    int fieldIndex(const QString& field) const { return m_index.value(field, -1); }

    QStringList m_fields;
    QHash<QString, int> m_index;
    std::vector<Row> m_rows;
};

} // namespace q4726
