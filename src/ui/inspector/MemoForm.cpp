/*
 * Lets a multi-line text be edited in a dialog and converts between text lines and the stored
 * form. capLength() runs on each change of the box and keeps it within the limit; the two static
 * conversions work on strings alone and do not touch the dialog.
 */
#include "ui/inspector/MemoForm.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

const QString kLineBreak = QStringLiteral("&#13;&#10;");

} // namespace

TFormMemo::TFormMemo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormMemo"));
    resize(480, 383);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Tab moves on to the buttons, so that the dialog can be left by keyboard.
    Memo->setTabChangesFocus(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("pnlMemoCommand"));
    fcBtnOK = buttons->button(QDialogButtonBox::Ok);
    fcBtnOK->setObjectName(QStringLiteral("fcBtnOK"));
    fcBtnOK->setText(Translate(QStringLiteral("OK")));
    fcBtnOK->setDefault(true);
    fcBtnCancel = buttons->button(QDialogButtonBox::Cancel);
    fcBtnCancel->setObjectName(QStringLiteral("fcBtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addWidget(buttons);
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { capLength(); });
}

void TFormMemo::capLength() {
    const QString text = Memo->toPlainText();
    if (text.size() <= kMaxLength)
        return;
    // Replacing the text resets the cursor, so its place is saved first. A paste that ends at
    // position 660 is cut to 650 characters with the cursor at 650.
    const int position = std::min(int(Memo->textCursor().position()), kMaxLength);
    // Raises textChanged again; the nested call finds the text within the limit and returns.
    Memo->setPlainText(text.left(kMaxLength));
    QTextCursor cursor = Memo->textCursor();
    cursor.setPosition(position);
    Memo->setTextCursor(cursor);
}

// Lines a and b give the same value with or without a final break, and empty text gives an empty
// value.
QString TFormMemo::joinLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it starts no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString value;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        value += line + kLineBreak;
    }
    return value;
}

// For a value made by joinLines() the text ends with a line break, which joinLines() drops again,
// so the round trip keeps the value.
QString TFormMemo::splitLines(const QString& value) {
    QString text = value;
    text.replace(kLineBreak, QStringLiteral("\n"));
    return text;
}

} // namespace q4726
