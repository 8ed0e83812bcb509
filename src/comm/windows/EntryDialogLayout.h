#pragma once

#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace q4726 {

// Lays a dialog out as one labelled edit above a row of "OK" and "Anular": OK runs confirm, Anular closes the
// dialog. The buttons are created here and handed back.
void layOutEntryDialog(QDialog* dialog, QLabel* label, QLineEdit* edit, QPushButton*& ok,
                       QPushButton*& cancel, std::function<void()> confirm);

// Why an entry was refused, in a message box.
void showEntryError(QWidget* parent, const QString& message);

} // namespace q4726
