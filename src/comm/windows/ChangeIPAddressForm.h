#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace q4726 {

class TQ4726BaseCommunication;

// The dialog's starting text for the address IP1.IP2.IP3.IP4: every part in three digits.
QString InitialIPAddressText(int ip1, int ip2, int ip3, int ip4);

// The dialog in which the user types the panel's new IP address in the form "999.999.999.999". OK stores
// the address in the current transport and sends command 5006; it is shown without blocking.
class TFormChangeIPAddress : public QDialog {
public:
    static constexpr int kCommandCode = 5006;

    // Centred on the main window.
    explicit TFormChangeIPAddress(QWidget* mainWindow = nullptr);

    // The text the edit starts with, taken at every show.
    void setInitialText(const QString& text) { m_initialText = text; }
    const QString& initialText() const { return m_initialText; }

    // Makes the session manager choose its transport and returns it; OK stores nothing without one.
    std::function<TQ4726BaseCommunication*()> SelectTransport;
    // The command event (sender, code, argument): the main window's dispatcher.
    std::function<void(QObject* sender, int code, int argument)> OnCommand;

    // The four parts read by the last OK; the main window's completion reads them back.
    const std::array<int, 4>& parts() const { return m_parts; }

    // btnOk: false, with the dialog left open and nothing sent, when a part is blank or beyond 255
    // (showEntryError tells why).
    bool Confirm();

    QLabel* Label1 = nullptr;
    QLineEdit* medtNewIPAddress = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_initialText;
    std::array<int, 4> m_parts{};
};

} // namespace q4726
