#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace q4726 {

// The modal dialog of a multi-line setting: one text box of at most 650 characters, OK and Cancel.
class TFormMemo : public QDialog {
public:
    static constexpr int kMaxLength = 650;

    explicit TFormMemo(QWidget* parent = nullptr);

    // The stored form: every line followed by "&#13;&#10;"; and back.
    static QString joinLines(const QString& text);
    static QString splitLines(const QString& value);

    QPlainTextEdit* Memo = nullptr;
    QPushButton* fcBtnOK = nullptr;
    QPushButton* fcBtnCancel = nullptr;

private:
    void capLength();
};

} // namespace q4726
