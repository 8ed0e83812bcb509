#pragma once

#include <QTableView>

namespace q4726 {

// A table view that takes drops of one MIME type from one source model, found by the name the drag carries
// (a synthetic drop has no source widget), and says on which row it fell (-1 below the rows).
class RowDropView : public QTableView {
    Q_OBJECT
public:
    RowDropView(const QString& mimeType, const QString& sourceName, QWidget* parent = nullptr);

signals:
    void rowsDropped(int row);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool accepts(const QMimeData* mime) const;

    QString m_mimeType;
    QString m_sourceName;
};

} // namespace q4726
