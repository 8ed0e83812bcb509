#pragma once

#include <QTableView>
#include <functional>

#include "ui/controls/ColorGridModel.h"

namespace q4726 {

// A text grid with a title row in its own font, fixed cells in the fixed colour, alternating row colours,
// highlighted selection, a per-cell colour hook and check-box columns. Rows and columns are counted as in
// a string grid: the title row is row 0, and fixed columns count as columns.
class TVKOColorStringGrid : public QTableView {
    Q_OBJECT

public:
    // May change the font, its colour and the brush of one cell, after the grid chose them.
    using CellColorHook =
        std::function<void(TVKOColorStringGrid* grid, int row, QFont& font, QColor& fontColor, QBrush& brush,
                           const GridDrawState& state, int col)>;
    using IsCheckableHook = std::function<void(TVKOColorStringGrid* grid, int row, bool& allowed, int col)>;

    explicit TVKOColorStringGrid(QWidget* parent = nullptr);

    ColorGridModel* gridModel() const { return m_model; }

    int colCount() const { return m_model->colCount(); }
    void setColCount(int cols) { m_model->setColCount(cols); }
    int rowCount() const { return m_model->gridRowCount(); }
    void setRowCount(int rows) { m_model->setGridRowCount(rows); }
    int fixedRows() const { return m_model->fixedRows(); }
    void setFixedRows(int rows);
    int fixedCols() const { return m_model->fixedCols(); }
    void setFixedCols(int cols) { m_model->setFixedCols(cols); }
    QString cells(int col, int row) const { return m_model->cell(col, row); }
    void setCells(int col, int row, const QString& text) { m_model->setCell(col, row, text); }
    // The grid cell's place on the view, in viewport coordinates (empty for the title row).
    QRect cellRect(int col, int row) const;

    QFont titleFont() const { return m_titleFont; }
    // The grid's own font then stops following its parent's.
    void setTitleFont(const QFont& font);
    QColor titleFontColor() const { return m_titleFontColor; }
    void setTitleFontColor(const QColor& color);
    QColor fixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor& color);
    // Kept as the palette's alternate base, so that styling the view as a table styles this grid too.
    QColor alternatingRowColor() const;
    void setAlternatingRowColor(const QColor& color);
    bool drawFocusSelected() const { return m_drawFocusSelected; }
    void setDrawFocusSelected(bool on);

    QString checkBoxColumns() const { return m_checkBoxColumnsText; }
    void setCheckBoxColumns(const QString& text);

    void setOnGetCellColor(CellColorHook hook) { m_cellColor = std::move(hook); }
    void setOnIsCheckable(IsCheckableHook hook);

    // The look of a cell as it is drawn now, hook included (the brush is what fills the cell).
    CellLook cellLook(int col, int row, const GridDrawState& state) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Delegate;
    friend class Delegate;
    GridLook look() const;
    void updateTitleLook();

    ColorGridModel* m_model;
    QFont m_titleFont;
    QColor m_titleFontColor = Qt::black;
    QColor m_fixedColor{0x00, 0x80, 0x80};
    bool m_drawFocusSelected = false;
    QString m_checkBoxColumnsText;
    CellColorHook m_cellColor;
    IsCheckableHook m_isCheckable;
};

// The house style of a coloured grid: blue fixed cells, a white bold title font, light-blue even rows.
void StyleColorGrid(TVKOColorStringGrid* grid);

} // namespace q4726
