/*
 * Asks for one whole number in a modal dialog. ShowNumericForm() builds the dialog and waits in
 * exec(); key presses in the edit go through eventFilter() first, which turns them into steps, an
 * OK or plain editing. Buttons and arrow keys change only the edit's text, so m_value keeps the
 * starting number until ok() gets an Accept verdict from judgeNumericEntry(). Only then does the
 * dialog close as accepted and the caller's variable get written.
 */
#include "ui/help/NumericForm.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "model/Prompter.h"
#include "model/text/ResStrings.h"
#include "ui/inspector/Beep.h"

namespace q4726 {

namespace {

constexpr int kMaxDigits = 3;

// Keeps a limit within the qint16 range: a maximum of 40000, for example, becomes 32767.
int clampShort(int v) {
    return std::clamp(v, int(std::numeric_limits<qint16>::min()), int(std::numeric_limits<qint16>::max()));
}

} // namespace

NumericVerdict judgeNumericEntry(const QString& text, int minimum, int maximum) {
    bool ok = !text.isEmpty();
    // toInt() alone would also take a sign or surrounding spaces, so each character must be an
    // ASCII digit first. Empty text and a digit run too large for int both end as NotANumber.
    for (QChar c : text)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int value = ok ? text.toInt(&ok) : 0;
    if (!ok)
        return {NumericVerdict::NotANumber, 0};
    // With limits 5 and 60, "75" gives SetToMaximum with 60, "3" gives SetToMinimum with 5, and
    // "42" is accepted.
    if (value > maximum)
        return {NumericVerdict::SetToMaximum, maximum};
    if (value < minimum)
        return {NumericVerdict::SetToMinimum, minimum};
    return {NumericVerdict::Accept, value};
}

TFormNumeric::TFormNumeric(const QString& title, int minimum, int maximum, int value, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_minimum(clampShort(minimum)),
      m_maximum(clampShort(maximum)), m_value(value) {
    setObjectName(QStringLiteral("FormNumeric"));
    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    edNumeric = new QLineEdit(QString::number(value), this);
    edNumeric->setObjectName(QStringLiteral("edNumeric"));
    edNumeric->setMaxLength(kMaxDigits);
    // Drops and the context menu could put text into the edit without a key press, past the digit
    // filter in eventFilter().
    edNumeric->setAcceptDrops(false);
    edNumeric->setContextMenuPolicy(Qt::NoContextMenu);
    edNumeric->installEventFilter(this);
    UpButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpDownUp"));
    UpButton->setArrowType(Qt::UpArrow);
    UpButton->setAutoRepeat(true);
    DownButton = new QToolButton(this);
    DownButton->setObjectName(QStringLiteral("UpDownDown"));
    DownButton->setArrowType(Qt::DownArrow);
    DownButton->setAutoRepeat(true);
    connect(UpButton, &QToolButton::clicked, this, [this] { step(+1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { step(-1); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    BitBtnOK = buttons->button(QDialogButtonBox::Ok);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setText(Translate(QStringLiteral("OK")));
    BitBtnOK->setDefault(true);
    BitBtnCancel = buttons->button(QDialogButtonBox::Cancel);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // OK decides itself whether the dialog closes.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* entry = new QGridLayout;
    entry->addWidget(edNumeric, 0, 0, 2, 1);
    entry->addWidget(UpButton, 0, 1);
    entry->addWidget(DownButton, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(entry);
    layout->addWidget(buttons);
    edNumeric->setFocus();
    // With the whole text selected, the first digit typed replaces the starting value.
    edNumeric->selectAll();
}

// Steps from the text in the edit, not from m_value. Text that does not convert, such as an empty
// edit, becomes the minimum. With a maximum of 60, stepping down from 75 gives 60. std::clamp
// needs the minimum to be no greater than the maximum.
void TFormNumeric::step(int delta) {
    bool ok = false;
    int v = edNumeric->text().toInt(&ok);
    if (!ok)
        v = m_minimum;
    else
        v = std::clamp(v + delta, m_minimum, m_maximum);
    edNumeric->setText(QString::number(v));
}

void TFormNumeric::ok() {
    const NumericVerdict verdict = judgeNumericEntry(edNumeric->text(), m_minimum, m_maximum);
    switch (verdict.action) {
    case NumericVerdict::Accept:
        m_value = verdict.value;
        accept();
        return;
    case NumericVerdict::SetToMaximum:
    case NumericVerdict::SetToMinimum:
        edNumeric->setText(QString::number(verdict.value));
        return;
    case NumericVerdict::NotANumber: {
        const QString message =
            Translate(QStringLiteral("'%1' is not a valid integer value")).arg(edNumeric->text());
        // With no prompter the refusal is silent; either way the dialog stays open with the text
        // unchanged.
        if (IPrompter* p = prompter())
            p->error(Translate(QStringLiteral("Utilitário de Configuração: Erro")), message);
        return;
    }
    }
}

bool TFormNumeric::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edNumeric || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
        step(+1);
        return true;
    case Qt::Key_Down:
        step(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key is consumed, so the dialog's default button does not run ok() a second time for
        // it.
        ok();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Escape must get through, or the keyboard could not cancel the dialog.
        return QDialog::eventFilter(watched, event);
    default:
        break;
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
        return QDialog::eventFilter(watched, event);
    // Every other key is dropped.
    return true;
}

bool ShowNumericForm(int top, int left, const QString& title, int minimum, int maximum, int& value,
                     QWidget* parent) {
    TFormNumeric dialog(title, minimum, maximum, value, parent);
    // The parameters come as top, left, while move() takes the horizontal position first.
    dialog.move(left, top);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.value();
    return true;
}

} // namespace q4726
