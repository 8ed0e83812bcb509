/*
 * The enter, move and drop handlers all ask accepts, so a foreign drag is refused at every stage.
 * An accepted drop only becomes a signal carrying a row number; no model is changed here, so the
 * receiver of the signal has to do the assignment.
 */
#include "ui/panel/RowDropView.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace q4726 {

RowDropView::RowDropView(const QString& mimeType, const QString& sourceName, QWidget* parent)
    : QTableView(parent), m_mimeType(mimeType), m_sourceName(sourceName) {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
}

bool RowDropView::accepts(const QMimeData* mime) const {
    return mime && mime->hasFormat(m_mimeType) && QString::fromUtf8(mime->data(m_mimeType)) == m_sourceName;
}

void RowDropView::dragEnterEvent(QDragEnterEvent* event) {
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RowDropView::dragMoveEvent(QDragMoveEvent* event) {
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RowDropView::dropEvent(QDropEvent* event) {
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // With x fixed at 1 the height alone picks the row, even for a drop to the right of the last
    // column.
    const QModelIndex at = indexAt(QPoint(1, event->position().toPoint().y()));
    emit rowsDropped(at.isValid() ? at.row() : -1);
}

} // namespace q4726
