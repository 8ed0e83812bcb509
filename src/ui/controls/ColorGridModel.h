#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>

namespace q4726 {

// The columns a check-box column text names: runs of digits read left to right, any other character
// ending a run; numbers above 255 are left out.
QSet<int> parseCheckBoxColumns(const QString& text);

// How a cell is being drawn.
struct GridDrawState {
    bool fixed = false;
    bool selected = false;
    bool focused = false;
};

// The settings a cell's colours come from.
struct GridLook {
    QFont font;
    QColor fontColor;
    QFont titleFont;
    QColor titleFontColor;
    QColor color;             // the grid's own colour, behind odd rows
    QColor fixedColor;        // behind fixed cells
    QColor alternateRowColor; // behind even rows; invalid for none
    QColor highlight;
    QColor highlightText;
    bool drawFocusSelected = false;
    bool rowSelect = false;
};

struct CellLook {
    QFont font;
    QColor fontColor;
    QBrush brush;
};

// The font and brush of the cell at a grid row (the title row is row 0) before any per-cell hook.
CellLook gridCellLook(const GridLook& look, int gridRow, const GridDrawState& state);

// The cells of a string grid whose first fixed row is the title row: grid row 0 is the horizontal header
// and grid row r > 0 model row r - 1 (without fixed rows, grid row r is model row r). Further fixed rows and
// the fixed columns are ordinary model cells that are not selectable. Cells of check-box columns hold "X"
// or nothing and show it as a check state.
class ColorGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ColorGridModel(QObject* parent = nullptr);

    int colCount() const { return m_cols; }
    int gridRowCount() const { return int(m_cells.size()); }
    void setColCount(int cols);
    void setGridRowCount(int rows);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols);
    bool isFixed(int col, int gridRow) const { return col < m_fixedCols || gridRow < m_fixedRows; }

    QString cell(int col, int gridRow) const;
    void setCell(int col, int gridRow, const QString& text);

    QSet<int> checkBoxColumns() const { return m_checkBoxColumns; }
    void setCheckBoxColumns(const QSet<int>& columns);
    bool isCheckBoxCell(int col, int gridRow) const;
    // Asked before a check-box cell may change; allowed when not set.
    void setIsCheckable(std::function<bool(int gridRow, int col)> hook) { m_isCheckable = std::move(hook); }
    bool isCheckable(int col, int gridRow) const;
    // Flips a check-box cell between "X" and nothing when allowed; false when it did not change.
    bool toggleCheck(int col, int gridRow);

    void setTitleLook(const QFont& font, const QColor& fontColor, const QColor& fixedColor);

    int gridRow(const QModelIndex& index) const { return index.row() + firstModelGridRow(); }
    QModelIndex indexOf(int col, int gridRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int firstModelGridRow() const { return m_fixedRows > 0 ? 1 : 0; }
    void changed(int col, int gridRow);

    QVector<QStringList> m_cells; // by grid row
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    QSet<int> m_checkBoxColumns;
    std::function<bool(int, int)> m_isCheckable;
    QFont m_titleFont;
    QColor m_titleFontColor;
    QColor m_fixedColor;
};

} // namespace q4726
