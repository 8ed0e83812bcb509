/*
 * Draws a string grid whose cells take font and colours from one calculated look, and draws and
 * toggles centred check boxes. For each cell the delegate works out the grid state and asks
 * cellLook, which combines the grid's settings with the owner's colour hook. Contents, fixed cells
 * and check states belong to the model, while the grid keeps the title look and passes it on to
 * the model. Setters that affect only the look end in a viewport update.
 */
#include "ui/controls/Clrgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace q4726 {

namespace {

constexpr int kCheckBoxSize = 10;

} // namespace

// Reaches into the grid for its model and look, so it works only with the grid it was built for,
// which is also its parent.
class TVKOColorStringGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TVKOColorStringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    // The base paint calls this on its own copy of the option, so what is set here decides how the
    // cell is drawn. The selected and focused flags are read before they are cleared below.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = m_grid->m_model->gridRow(index);
        const int col = index.column();
        GridDrawState state;
        state.fixed = m_grid->m_model->isFixed(col, row);
        state.selected = option->state & QStyle::State_Selected;
        state.focused = option->state & QStyle::State_HasFocus;
        const CellLook look = m_grid->cellLook(col, row, state);
        option->font = look.font;
        option->fontMetrics = QFontMetrics(look.font);
        option->backgroundBrush = look.brush;
        option->palette.setColor(QPalette::Text, look.fontColor);
        option->palette.setColor(QPalette::HighlightedText, look.fontColor);
        // The colours above already say whether the cell shows as selected; a grid shows no hover, and
        // paint() marks the focused cell with an outline only, keeping its colour.
        option->state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
        // Otherwise the base class would draw a second check box beside the text, in addition to
        // the centred one from paint().
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }

public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // The flag is still set here because initStyleOption cleared it only in the base class's
        // copy.
        if (option.state & QStyle::State_HasFocus) {
            painter->save();
            QPen dotted(option.palette.color(QPalette::Active, QPalette::Text), 1, Qt::DotLine);
            painter->setPen(dotted);
            painter->setBrush(Qt::NoBrush);
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size. In a
            // cell 60 by 20 the rectangle is 57 by 17 from (1, 1), so the line ends at (58, 18)
            // and leaves one pixel free on each side.
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
            painter->restore();
        }
        const int row = m_grid->m_model->gridRow(index);
        if (!m_grid->m_model->isCheckBoxCell(index.column(), row))
            return;
        QStyleOptionViewItem box = option;
        initStyleOption(&box, index);
        const QRect r = option.rect;
        // Centres the box: in a cell 64 wide and 20 high at (0, 0) it starts at (27, 5).
        box.rect = QRect(r.x() + (r.width() - kCheckBoxSize) / 2, r.y() + (r.height() - kCheckBoxSize) / 2,
                         kCheckBoxSize, kCheckBoxSize);
        // The indicator needs exactly one of On and Off, so both are cleared first. A value other
        // than Checked draws as off.
        box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus);
        box.state |=
            index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        QStyle* style = m_grid->style();
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, m_grid);
    }

    // Handles check box cells itself and leaves the others to the base class. A left release
    // anywhere in the cell toggles, not just one on the box, and so do Space and Select.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const int row = m_grid->m_model->gridRow(index);
        if (!m_grid->m_model->isCheckBoxCell(index.column(), row))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        }
        if (toggle)
            m_grid->m_model->toggleCheck(index.column(), row);
        // A double click is used up without toggling, so the base class does not act on it.
        return toggle || event->type() == QEvent::MouseButtonDblClick;
    }

private:
    TVKOColorStringGrid* m_grid;
};

// Starts as a grid of five by five with one fixed row and one fixed column. The title font begins
// as a copy of the grid's font and is separate from then on.
TVKOColorStringGrid::TVKOColorStringGrid(QWidget* parent)
    : QTableView(parent), m_model(new ColorGridModel(this)), m_titleFont(font()) {
    m_model->setColCount(5);
    m_model->setGridRowCount(5);
    m_model->setFixedRows(1);
    m_model->setFixedCols(1);
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    updateTitleLook();
}

void TVKOColorStringGrid::setFixedRows(int rows) {
    m_model->setFixedRows(rows);
    // The model's count is asked rather than the argument. The horizontal header stands for the
    // first fixed row, so it goes when there is none.
    horizontalHeader()->setVisible(m_model->fixedRows() > 0);
}

// With fixed rows, grid row 0 is the header and has no rectangle in the view, so the result is
// empty; without them, row 0 is an ordinary cell. The rectangle is in viewport coordinates.
QRect TVKOColorStringGrid::cellRect(int col, int row) const {
    if (row < (m_model->fixedRows() > 0 ? 1 : 0))
        return {};
    return visualRect(m_model->indexOf(col, row));
}

void TVKOColorStringGrid::setTitleFont(const QFont& font) {
    m_titleFont = font;
    QFont own = this->font();
    // Marks each property of the grid's own font as set explicitly, so a later change of the
    // parent's font no longer reaches the cells.
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
    updateTitleLook();
}

void TVKOColorStringGrid::setTitleFontColor(const QColor& color) {
    m_titleFontColor = color;
    updateTitleLook();
}

void TVKOColorStringGrid::setFixedColor(const QColor& color) {
    m_fixedColor = color;
    updateTitleLook();
}

// The title look is held here for look() and again in the model. A setter that skipped this call
// would leave the model with the old look.
void TVKOColorStringGrid::updateTitleLook() {
    m_model->setTitleLook(m_titleFont, m_titleFontColor, m_fixedColor);
    viewport()->update();
}

QColor TVKOColorStringGrid::alternatingRowColor() const {
    return alternatingRowColors() ? palette().color(QPalette::AlternateBase) : QColor();
}

// An invalid colour switches the alternation off and leaves the palette as it is;
// alternatingRowColor() then returns an invalid colour as well.
void TVKOColorStringGrid::setAlternatingRowColor(const QColor& color) {
    if (color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::AlternateBase, color);
        setPalette(p);
    }
    setAlternatingRowColors(color.isValid());
    viewport()->update();
}

void TVKOColorStringGrid::setDrawFocusSelected(bool on) {
    m_drawFocusSelected = on;
    viewport()->update();
}

void TVKOColorStringGrid::setCheckBoxColumns(const QString& text) {
    m_checkBoxColumnsText = text;
    m_model->setCheckBoxColumns(parseCheckBoxColumns(text));
}

void TVKOColorStringGrid::setOnIsCheckable(IsCheckableHook hook) {
    m_isCheckable = std::move(hook);
    if (!m_isCheckable) {
        m_model->setIsCheckable({});
        return;
    }
    m_model->setIsCheckable([this](int row, int col) {
        // The hook answers through this reference, so one that leaves it untouched allows the
        // check box.
        bool allowed = true;
        m_isCheckable(this, row, allowed, col);
        return allowed;
    });
}

GridLook TVKOColorStringGrid::look() const {
    GridLook g;
    const QPalette& p = palette();
    g.font = font();
    // The Active colours are read by name, so text, base and highlight do not change when the
    // window loses focus.
    g.fontColor = p.color(QPalette::Active, QPalette::Text);
    g.titleFont = m_titleFont;
    g.titleFontColor = m_titleFontColor;
    g.color = p.color(QPalette::Active, QPalette::Base);
    g.fixedColor = m_fixedColor;
    g.alternateRowColor = alternatingRowColor();
    g.highlight = p.color(QPalette::Active, QPalette::Highlight);
    g.highlightText = p.color(QPalette::Active, QPalette::HighlightedText);
    g.drawFocusSelected = m_drawFocusSelected;
    g.rowSelect = selectionBehavior() == QAbstractItemView::SelectRows;
    return g;
}

CellLook TVKOColorStringGrid::cellLook(int col, int row, const GridDrawState& state) const {
    CellLook l = gridCellLook(look(), row, state);
    // The hook runs last and may overwrite font, text colour and brush. It is called during
    // painting, twice for a check box cell, so it should give the same answer for the same state
    // and leave the grid unchanged.
    if (m_cellColor)
        m_cellColor(const_cast<TVKOColorStringGrid*>(this), row, l.font, l.fontColor, l.brush, state, col);
    return l;
}

void TVKOColorStringGrid::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so the repaint already sees the new selection.
    QTableView::mousePressEvent(event);
    // Cell colours may follow the selection in ways the view does not know of.
    viewport()->update();
}

void TVKOColorStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    viewport()->update();
}

void StyleColorGrid(TVKOColorStringGrid* grid) {
    grid->setFixedColor(QColor(0x3B, 0x73, 0xB9));
    // Works on a copy of the current title font, so only the weight changes and family and size
    // stay.
    QFont title = grid->titleFont();
    title.setBold(true);
    grid->setTitleFont(title);
    grid->setTitleFontColor(Qt::white);
    grid->setAlternatingRowColor(QColor(0xD3, 0xE4, 0xF8));
}

} // namespace q4726
