#pragma once

#include <QDialog>
#include <QList>

#include "platform/RemovableDrives.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace q4726 {

// The drive choice: the mounted volumes in a list, OK and Cancel. The caller sets caption and label.
class TFormSelectUSBD : public QDialog {
public:
    explicit TFormSelectUSBD(QWidget* parent = nullptr);

    void setLabelText(const QString& text);
    void setDrives(const QList<Drive>& drives);
    // The chosen drive's root folder; empty without one.
    QString selectedRoot() const;
    void selectRoot(const QString& root);

    QComboBox* driveList() const { return m_drives; }

private:
    QLabel* m_label;
    QComboBox* m_drives;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace q4726
