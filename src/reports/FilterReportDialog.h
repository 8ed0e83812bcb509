#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;

namespace q4726 {

// The history log's event filter: "T. Eventos", "Alarmes", "Falhas", "Notificações" (index 0 to 3), the
// first chosen; "OK" accepts, "Anular" rejects.
class TFilterReportDialog final : public QDialog {
    Q_OBJECT

public:
    explicit TFilterReportDialog(QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    QGroupBox* radioGroup() const { return m_group; }

private:
    QGroupBox* m_group = nullptr;
    QButtonGroup* m_buttons = nullptr;
};

} // namespace q4726
