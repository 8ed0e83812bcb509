#include "comm/windows/ChangeIPAddressForm.h"

#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "comm/PacketCommands.h"
#include "comm/uQ4726Communication.h"
#include "comm/windows/EntryDialogLayout.h"
#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

// One part of three characters: digits with blanks around them (the edit keeps blanks where no digit was
// typed).
std::optional<int> partValue(const QString& part) {
    const QString digits = part.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toInt();
}

} // namespace

QString InitialIPAddressText(int ip1, int ip2, int ip3, int ip4) {
    return QString::asprintf("%.3d.%.3d.%.3d.%.3d", ip1, ip2, ip3, ip4);
}

TFormChangeIPAddress::TFormChangeIPAddress(QWidget* mainWindow) : QDialog(mainWindow) {
    setWindowTitle(Translate(QStringLiteral("Alterar endereço IP")));
    setModal(false);

    Label1 = new QLabel(Translate(QStringLiteral("Novo endereço IP:")), this);
    medtNewIPAddress = new QLineEdit(this);
    // Four parts of up to three digits each, the literal points kept, blanks where no digit is.
    medtNewIPAddress->setInputMask(QStringLiteral("000.000.000.000; "));

    layOutEntryDialog(this, Label1, medtNewIPAddress, btnOk, btnCancel, [this] { Confirm(); });
}

void TFormChangeIPAddress::showEvent(QShowEvent* event) {
    medtNewIPAddress->setText(m_initialText);
    medtNewIPAddress->setFocus();
    QDialog::showEvent(event);
}

bool TFormChangeIPAddress::Confirm() {
    // The edit's text with its points and blanks: the parts are characters 1-3, 5-7, 9-11 and 13-15.
    const QString text = medtNewIPAddress->displayText();
    std::array<int, 4> parts{};
    for (int i = 0; i < 4; ++i) {
        const QString part = text.mid(4 * i, 3);
        const std::optional<int> value = partValue(part);
        if (!value) {
            showEntryError(QStringLiteral("'%1' is not a valid integer value").arg(part));
            return false;
        }
        parts[size_t(i)] = *value;
    }
    // A part beyond 255 would spill into its neighbour and send the panel to another address.
    const std::optional<uint32_t> address = PackIpAddress(parts[0], parts[1], parts[2], parts[3]);
    if (!address) {
        showEntryError(Translate(QStringLiteral("Endereço IP inválido: %1")).arg(text));
        return false;
    }
    TQ4726BaseCommunication* transport = SelectTransport ? SelectTransport() : nullptr;
    if (!transport)
        return false;
    m_parts = parts;
    transport->setNewIPAddress(*address);
    if (OnCommand)
        OnCommand(this, kCommandCode, 0);
    close();
    return true;
}

} // namespace q4726
