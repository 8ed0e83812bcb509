/*
 * Stores report data as rows of strings and finds a column by name through m_index, which is built
 * once in the constructor. The filling methods throw on a bad row, field or value count, while
 * value() and the const detail() answer with an empty string or nullptr, so printing can probe
 * freely.
 */
#include "reports/ReportTable.h"

#include "platform/Error.h"

namespace q4726 {

ReportTable::ReportTable(QStringList fields) : m_fields(std::move(fields)) {
    // If a field name occurs twice, the later column replaces the earlier one in the index.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i), i);
}

ReportTable::~ReportTable() = default;

int ReportTable::addRow(QStringList values) {
    if (values.size() > m_fields.size())
        throw Error(
            QStringLiteral("Report table: %1 values for %2 fields").arg(values.size()).arg(m_fields.size()));
    // Padding keeps each row as long as m_fields, so value() and setValue() can use a column index
    // without checking the row's length.
    while (values.size() < m_fields.size())
        values.append(QString());
    m_rows.push_back(Row{std::move(values), {}});
    return int(m_rows.size()) - 1;
}

void ReportTable::setValue(int row, const QString& field, const QString& value) {
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error(QStringLiteral("Report table: no field %1").arg(field));
    // A negative row becomes a huge size_t, so at() throws for it as well.
    m_rows.at(size_t(row)).values[i] = value;
}

ReportTable& ReportTable::addDetail(int row, const QString& name, QStringList fields) {
    auto& details = m_rows.at(size_t(row)).details;
    auto table = std::make_unique<ReportTable>(std::move(fields));
    // The reference points to the table on the heap, so it survives the moves of the pointer
    // below. Replacing a table destroys the old one and invalidates references to it.
    ReportTable& result = *table;
    for (auto& [detailName, existing] : details) {
        if (detailName == name) {
            existing = std::move(table);
            return result;
        }
    }
    details.emplace_back(name, std::move(table));
    return result;
}

ReportTable* ReportTable::detailTable(int row, const QString& name) {
    for (auto& [detailName, table] : m_rows.at(size_t(row)).details) {
        if (detailName == name)
            return table.get();
    }
    return nullptr;
}

QString ReportTable::value(int row, const QString& field) const {
    const int i = fieldIndex(field);
    if (i < 0 || row < 0 || size_t(row) >= m_rows.size())
        return QString();
    return m_rows[size_t(row)].values.at(i);
}

const ReportSource* ReportTable::detail(int row, const QString& name) const {
    if (row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    for (const auto& [detailName, table] : m_rows[size_t(row)].details) {
        if (detailName == name)
            return table.get();
    }
    return nullptr;
}

} // namespace q4726
