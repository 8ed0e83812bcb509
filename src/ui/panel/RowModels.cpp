/*
 * Holds table texts as lists of strings and, on top of that, rows that stand for devices, channels
 * or outputs. The text table answers the view from its cells and hands edits to a handler instead
 * of storing them itself. The device table keeps its row data, its lookup map and the base class's
 * cells in step, so one row number is valid in all of them; rows are therefore only appended, or
 * cleared together.
 */
#include "ui/panel/RowModels.h"

#include <QColor>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>

namespace q4726 {

TextTableModel::TextTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_cells.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const bool marked = m_highlighted.contains(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A row may hold fewer cells than there are headers; value then gives an empty string
        // where at would fail.
        return m_cells.at(index.row()).value(index.column());
    case Qt::BackgroundRole:
        if (marked)
            return QGuiApplication::palette().brush(QPalette::Highlight);
        return {};
    case Qt::ForegroundRole:
        if (marked)
            return QGuiApplication::palette().brush(QPalette::HighlightedText);
        return {};
    default:
        return {};
    }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= m_headers.size())
        return {};
    return m_headers.at(section);
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!m_dragType.isEmpty())
        f |= Qt::ItemIsDragEnabled;
    // Both the column number and a handler are needed, so with the default column of -1 no cell is
    // editable.
    if (index.column() == m_editableColumn && m_edit)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != m_editableColumn || !m_edit)
        return false;
    // The handler writes the cell back with what was stored.
    return m_edit(index.row(), value.toString());
}

QStringList TextTableModel::mimeTypes() const {
    return m_dragType.isEmpty() ? QStringList() : QStringList{m_dragType};
}

QMimeData* TextTableModel::mimeData(const QModelIndexList& indexes) const {
    if (m_dragType.isEmpty() || indexes.isEmpty())
        return nullptr;
    // The rows themselves are the source's selection; the data names only the source.
    auto* mime = new QMimeData;
    mime->setData(m_dragType, objectName().toUtf8());
    return mime;
}

void TextTableModel::setHighlighted(const QSet<int>& rows) {
    m_highlighted = rows;
    // The whole table is announced, because rows that have just lost their mark must be redrawn as
    // well as the new ones. An empty table has no valid corner indexes and is skipped.
    if (!m_cells.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void TextTableModel::setEditableColumn(int column, EditHandler handler) {
    m_editableColumn = column;
    m_edit = std::move(handler);
}

void TextTableModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QStringList& cells = m_cells[size_t(row)];
    // Short rows are padded up to the wanted column: writing column 4 of a row with 2 cells
    // appends 3 empty ones first, giving 5.
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, Qt::EditRole});
}

void TextTableModel::resetCells(std::vector<QStringList> cells) {
    beginResetModel();
    m_cells = std::move(cells);
    // Marks are row numbers, so keeping them would highlight unrelated rows of the new content.
    m_highlighted.clear();
    endResetModel();
}

void TextTableModel::appendCells(const QStringList& cells) {
    const int n = rowCount();
    // Qt wants the announcement before the data changes; the new row's number equals the old row
    // count.
    beginInsertRows({}, n, n);
    m_cells.push_back(cells);
    endInsertRows();
}

void DeviceRowModel::clear() {
    m_rows.clear();
    m_index.clear();
    resetCells({});
}

bool DeviceRowModel::add(const DeviceRow& row, const QStringList& cells) {
    // size is read before the row is pushed, so it is the number the row is about to get: with 3
    // rows listed, the new one is stored as 3. For a duplicate key the map stays as it was and
    // nothing is appended.
    if (!m_index.try_emplace(keyOf(row), size()).second)
        return false;
    m_rows.push_back(row);
    appendCells(cells);
    return true;
}

int DeviceRowModel::indexOf(const DeviceRow& row) const {
    const auto it = m_index.find(keyOf(row));
    return it == m_index.end() ? -1 : it->second;
}

} // namespace q4726
