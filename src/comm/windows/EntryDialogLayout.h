#pragma once

#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q4726 {

// Lays a dialog out as one labelled edit above a row of "OK" and "Anular": OK runs confirm, Anular closes the
// dialog. The buttons are created here and handed back.
void layOutEntryDialog(QDialog* dialog, QLabel* label, QLineEdit* edit, QPushButton*& ok,
                       QPushButton*& cancel, std::function<void()> confirm);

// Why an entry was refused, as an error through the program's prompter.
void showEntryError(const QString& message);

} // namespace q4726
