/*
 * Takes a number of up to four digits from the user and passes it on. Each show refills the edit
 * with the initial text; confirming checks the text first and then the transport, and stores or
 * sends nothing until both are there. The transport gets the value before the command event is
 * raised, so the event's handler finds it in place.
 */
#include "comm/windows/ChangePasswordForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "comm/uQ4726Communication.h"
#include "comm/windows/EntryDialogLayout.h"
#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

constexpr int kDigits = 4;

} // namespace

// Pads but never cuts: 42 gives "0042", while 12345 stays "12345".
QString PasswordSettingText(uint32_t password) {
    return QString::asprintf("%04u", password);
}

TFormChangePassword::TFormChangePassword(QWidget* mainWindow) : QDialog(mainWindow) {
    setWindowTitle(Translate(QStringLiteral("Alterar password")));
    setModal(false);

    Label1 = new QLabel(Translate(QStringLiteral("Nova Password: ")), this);
    medtNewPassword = new QLineEdit(this);
    // Up to four digits, one masking character for each digit typed: an input mask would show its blanks
    // masked too.
    medtNewPassword->setMaxLength(kDigits);
    medtNewPassword->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), medtNewPassword));
    medtNewPassword->setEchoMode(QLineEdit::Password);

    layOutEntryDialog(this, Label1, medtNewPassword, btnOk, btnCancel, [this] { Confirm(); });
}

void TFormChangePassword::showEvent(QShowEvent* event) {
    medtNewPassword->setText(m_initialText);
    medtNewPassword->setFocus();
    QDialog::showEvent(event);
}

bool TFormChangePassword::Confirm() {
    const QString text = medtNewPassword->text();
    // The validator lets an empty text through, so it is refused here. Base 10 keeps leading zeros
    // harmless: "0042" is read as 42, and PasswordSettingText puts the zeros back.
    bool ok = !text.isEmpty();
    const uint32_t value = ok ? text.toUInt(&ok, 10) : 0;
    if (!ok) {
        // The conversion error, with the typed text masked.
        showEntryError(
            QStringLiteral("'%1' is not a valid integer value").arg(QString(text.size(), QLatin1Char('*'))));
        return false;
    }
    TQ4726BaseCommunication* transport = SelectTransport ? SelectTransport() : nullptr;
    if (!transport)
        return false;
    // Set before OnCommand runs, so that a handler calling newPassword() gets this entry and not
    // the previous one.
    m_newPassword = value;
    transport->setNewPassword(value);
    if (OnCommand)
        OnCommand(this, kCommandCode, 0);
    close();
    return true;
}

} // namespace q4726
