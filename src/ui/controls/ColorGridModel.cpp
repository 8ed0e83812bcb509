/*
 * Keeps a grid of strings by grid row and shows it to Qt views as a table model, with the first
 * fixed row handed out as the horizontal header. Callers speak in grid rows, and
 * firstModelGridRow() supplies the offset of 0 or 1 that turns them into model rows and back. Text
 * changes pass through setCell(), which picks the header or the cell signal by row. The cell rows
 * all have the length m_cols, and neither count may drop below its fixed part, so sizes have to be
 * set before fixed counts.
 */
#include "ui/controls/ColorGridModel.h"

namespace q4726 {

// The value -1 means that no run is open, so a comma or a space adds nothing. For "2, 10;300" the
// result is 2 and 10: the last run grows 3, 30, 300 and is dropped by endRun. A minus sign only
// ends a run, so "-3" names column 3.
QSet<int> parseCheckBoxColumns(const QString& text) {
    QSet<int> columns;
    int number = -1;
    const auto endRun = [&] {
        if (number >= 0 && number <= 255)
            columns.insert(number);
        number = -1;
    };
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Anything past 255 is out whatever follows; stop growing so long runs cannot overflow.
            number = number < 0 ? 0 : number;
            // The value can reach 2559 at most (255 * 10 + 9), which endRun then leaves out.
            if (number <= 255)
                number = number * 10 + (c.unicode() - u'0');
        } else {
            endRun();
        }
    }
    // A run that reaches the end of the text has no following character to close it.
    endRun();
    return columns;
}

// The order of the tests is the order of precedence: fixed beats selected, and selected beats the
// alternating colour.
CellLook gridCellLook(const GridLook& look, int gridRow, const GridDrawState& state) {
    if (state.fixed)
        return {look.titleFont, look.titleFontColor, QBrush(look.fixedColor)};
    // A selected cell that has the focus keeps its ordinary look unless drawFocusSelected or
    // rowSelect is on; selected cells without the focus are highlighted either way.
    const bool highlighted = state.selected && (!state.focused || look.drawFocusSelected || look.rowSelect);
    if (highlighted)
        return {look.font, look.highlightText, QBrush(look.highlight)};
    // Parity is taken from the grid row, not the model row. With one fixed row, grid row 1 gets
    // the plain colour and grid row 2 the alternate one.
    const bool alternate = gridRow % 2 == 0 && look.alternateRowColor.isValid();
    return {look.font, look.fontColor, QBrush(alternate ? look.alternateRowColor : look.color)};
}

ColorGridModel::ColorGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Each stored row is resized between the begin and end calls, together with m_cols, because cell()
// checks a column only against m_cols. Going from 3 to 5 columns announces columns 3 to 4; going
// back announces the same two as removed, and their text is lost.
void ColorGridModel::setColCount(int cols) {
    cols = qMax(cols, m_fixedCols);
    if (cols == m_cols)
        return;
    if (cols > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
        for (QStringList& row : m_cells)
            row.resize(cols);
        m_cols = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
        for (QStringList& row : m_cells)
            row.resize(cols);
        m_cols = cols;
        endRemoveColumns();
    }
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, m_cols - 1));
}

// Model rows are announced with the title row taken off. With one fixed row, growing from 2 to 5
// grid rows inserts model rows 1 to 3, and shrinking back removes the same three along with their
// text.
void ColorGridModel::setGridRowCount(int rows) {
    rows = qMax(rows, m_fixedRows);
    const int old = gridRowCount();
    if (rows == old)
        return;
    const int first = firstModelGridRow();
    if (rows > old) {
        // Rows above the title row are in the model once the title row itself exists.
        const int from = qMax(old, first) - first;
        const int to = rows - 1 - first;
        if (to >= from)
            beginInsertRows(QModelIndex(), from, to);
        while (m_cells.size() < rows)
            m_cells.append(QStringList(m_cols, QString()));
        if (to >= from)
            endInsertRows();
    } else {
        const int from = qMax(rows, first) - first;
        const int to = old - 1 - first;
        if (to >= from)
            beginRemoveRows(QModelIndex(), from, to);
        m_cells.resize(rows);
        if (to >= from)
            endRemoveRows();
    }
}

// Going between no fixed rows and some moves every grid row by one model row, so indexes held by a
// view would point at other cells. A reset makes views drop them.
void ColorGridModel::setFixedRows(int rows) {
    rows = qBound(0, rows, gridRowCount());
    if (rows == m_fixedRows)
        return;
    beginResetModel();
    m_fixedRows = rows;
    endResetModel();
}

// Fixed columns remain model columns, so no index moves; only look and flags differ, and a data
// change over the whole table is enough.
void ColorGridModel::setFixedCols(int cols) {
    cols = qBound(0, cols, m_cols);
    if (cols == m_fixedCols)
        return;
    m_fixedCols = cols;
    if (rowCount() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

QString ColorGridModel::cell(int col, int gridRow) const {
    if (gridRow < 0 || gridRow >= gridRowCount() || col < 0 || col >= m_cols)
        return {};
    return m_cells[gridRow][col];
}

// A position outside the grid is ignored, and equal text sends no signal.
void ColorGridModel::setCell(int col, int gridRow, const QString& text) {
    if (gridRow < 0 || gridRow >= gridRowCount() || col < 0 || col >= m_cols)
        return;
    if (m_cells[gridRow][col] == text)
        return;
    m_cells[gridRow][col] = text;
    changed(col, gridRow);
}

// With a title row, grid row 0 has no model index and must be announced as a header section.
void ColorGridModel::changed(int col, int gridRow) {
    if (gridRow < firstModelGridRow()) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex i = indexOf(col, gridRow);
    emit dataChanged(i, i);
}

void ColorGridModel::setCheckBoxColumns(const QSet<int>& columns) {
    if (columns == m_checkBoxColumns)
        return;
    m_checkBoxColumns = columns;
    if (rowCount() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

bool ColorGridModel::isCheckBoxCell(int col, int gridRow) const {
    return m_checkBoxColumns.contains(col) && !isFixed(col, gridRow);
}

// flags() asks this too, so the hook runs whenever a view queries a cell's flags, not just on a
// click. The hook takes the row first, unlike the methods here.
bool ColorGridModel::isCheckable(int col, int gridRow) const {
    return isCheckBoxCell(col, gridRow) && (!m_isCheckable || m_isCheckable(gridRow, col));
}

bool ColorGridModel::toggleCheck(int col, int gridRow) {
    if (!isCheckable(col, gridRow))
        return false;
    // Both "x" and "X" count as ticked. Any other text counts as unticked and is replaced by "X".
    const bool ticked = cell(col, gridRow).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
    setCell(col, gridRow, ticked ? QString() : QStringLiteral("X"));
    return true;
}

// Fixed columns share this look with the title row, so both the header and the cells are
// announced.
void ColorGridModel::setTitleLook(const QFont& font, const QColor& fontColor, const QColor& fixedColor) {
    m_titleFont = font;
    m_titleFontColor = fontColor;
    m_fixedColor = fixedColor;
    if (m_cols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    if (rowCount() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

// For the title row the model row comes out as -1, for which index() returns an invalid index.
QModelIndex ColorGridModel::indexOf(int col, int gridRow) const {
    return index(gridRow - firstModelGridRow(), col);
}

int ColorGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : qMax(0, gridRowCount() - firstModelGridRow());
}

int ColorGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_cols;
}

QVariant ColorGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !checkIndex(index))
        return {};
    const int row = gridRow(index);
    const int col = index.column();
    // A check-box cell shows no display text, since its "X" appears as a check state; the edit
    // role still returns the stored text.
    const bool checkBox = isCheckBoxCell(col, row);
    switch (role) {
    case Qt::DisplayRole:
        if (checkBox)
            return {};
        return cell(col, row);
    case Qt::EditRole:
        return cell(col, row);
    case Qt::CheckStateRole:
        if (!checkBox)
            return {};
        return cell(col, row).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0 ? Qt::Checked
                                                                                    : Qt::Unchecked;
    // Only fixed cells name a font and colours here. Other cells return nothing, which leaves
    // their look to the view or its delegate.
    case Qt::FontRole:
        return isFixed(col, row) ? QVariant(m_titleFont) : QVariant();
    case Qt::ForegroundRole:
        return isFixed(col, row) ? QVariant(QBrush(m_titleFontColor)) : QVariant();
    case Qt::BackgroundRole:
        return isFixed(col, row) ? QVariant(QBrush(m_fixedColor)) : QVariant();
    default:
        return {};
    }
}

bool ColorGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !checkIndex(index))
        return false;
    const int row = gridRow(index);
    const int col = index.column();
    if (role == Qt::CheckStateRole) {
        if (!isCheckable(col, row))
            return false;
        // Only Qt::Checked ticks the cell; a partial state clears it.
        const bool tick = value.toInt() == Qt::Checked;
        setCell(col, row, tick ? QStringLiteral("X") : QString());
        return true;
    }
    if (role == Qt::EditRole) {
        setCell(col, row, value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags ColorGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    const int row = gridRow(index);
    const int col = index.column();
    // Fixed cells stay enabled, so they are not drawn greyed, but they cannot be selected.
    if (isFixed(col, row))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isCheckable(col, row))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ColorGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Without fixed rows there is no title text, so the base class supplies its own section
    // labels, as it does for the vertical header.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_cols || m_fixedRows == 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return cell(section, 0);
    case Qt::FontRole:
        return m_titleFont;
    case Qt::ForegroundRole:
        return QBrush(m_titleFontColor);
    case Qt::BackgroundRole:
        return QBrush(m_fixedColor);
    default:
        return {};
    }
}

} // namespace q4726
