#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace q4726 {

class TQ4726BaseCommunication;

// The panel's `Password` setting text of a control-unit password: four digits, leading zeros kept.
QString PasswordSettingText(uint32_t password);

// The dialog in which the user types the panel's new control-unit password: up to four digits, shown
// masked. OK stores the number in the current transport and sends command 5005; it is shown without
// blocking.
class TFormChangePassword : public QDialog {
public:
    static constexpr int kCommandCode = 5005;

    // Centred on the main window.
    explicit TFormChangePassword(QWidget* mainWindow = nullptr);

    // The text the edit starts with (the panel's current `Password`), taken at every show.
    void setInitialText(const QString& text) { m_initialText = text; }
    const QString& initialText() const { return m_initialText; }

    // Makes the session manager choose its transport and returns it; OK stores nothing without one.
    std::function<TQ4726BaseCommunication*()> SelectTransport;
    // The command event (sender, code, argument): the main window's dispatcher.
    std::function<void(QObject* sender, int code, int argument)> OnCommand;

    // The password taken by the last OK, and its setting text.
    uint32_t newPassword() const { return m_newPassword; }
    QString newPasswordText() const { return PasswordSettingText(m_newPassword); }

    // btnOk: false, with the dialog left open and nothing sent, when the text is no number (showEntryError
    // tells why).
    bool Confirm();

    QLabel* Label1 = nullptr;
    QLineEdit* medtNewPassword = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_initialText;
    uint32_t m_newPassword = 0;
};

} // namespace q4726
