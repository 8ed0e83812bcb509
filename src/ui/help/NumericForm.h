#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace q4726 {

// What OK does with the text of the numeric entry.
struct NumericVerdict {
    enum Action { Accept, SetToMaximum, SetToMinimum, NotANumber };
    Action action = NotANumber;
    int value = 0; // the number accepted, or the limit the edit is set to
};
// Above the maximum the edit is set to it, below the minimum to that, and the dialog stays open; a text that
// is no number is refused.
NumericVerdict judgeNumericEntry(const QString& text, int minimum, int maximum);

// A small dialog that asks for one whole number within limits: digits only, at most three, with up and down
// buttons (and the Up and Down keys) that step within the limits.
class TFormNumeric : public QDialog {
public:
    TFormNumeric(const QString& title, int minimum, int maximum, int value, QWidget* parent = nullptr);

    int value() const { return m_value; }
    // What OK does: closes with the number, or sets the edit to a limit, or shows the conversion error.
    void ok();
    void step(int delta);

    QLabel* lblTitle = nullptr;
    QLineEdit* edNumeric = nullptr;
    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_minimum;
    int m_maximum;
    int m_value;
};

// Asks for a number at the screen position given; on OK stores it in value and gives true, on cancel gives
// false and leaves value as it was.
bool ShowNumericForm(int top, int left, const QString& title, int minimum, int maximum, int& value,
                     QWidget* parent = nullptr);

} // namespace q4726
