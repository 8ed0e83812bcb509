/*
 * Waits for a pending command by polling: showing the dialog starts a repeating timer, and each
 * tick writes a log line and asks the transport whether a command is still pending. Once none is,
 * the dialog accepts itself; Cancel rejects it, so the dialog result tells the caller whether to
 * go on. Hiding the dialog stops the timer again.
 */
#include "comm/windows/BusyForm.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "comm/uQ4726Communication.h"
#include "comm/windows/CommStatusForm.h"
#include "model/text/ResStrings.h"

namespace q4726 {

TBusyForm::TBusyForm(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(Translate(QStringLiteral("Aguarde")));

    Label1 = new QLabel(Translate(QStringLiteral("Sistema ocupado. Por favor aguarde.")), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setCenterButtons(true);
    btnCancel = buttons->button(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(kDefaultInterval);
    connect(&Timer1, &QTimer::timeout, this, [this] { tick(); });
}

// Looked up at every use: when the form that was set has been destroyed, its QPointer is null and
// the lines go to the program's window.
TCommStatusForm* TBusyForm::statusForm() const {
    return m_statusForm ? m_statusForm.data() : GetCommStatusForm();
}

void TBusyForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    Timer1.start();
}

void TBusyForm::hideEvent(QHideEvent* event) {
    Timer1.stop();
    QDialog::hideEvent(event);
}

void TBusyForm::tick() {
    statusForm()->AddLine(Translate(QStringLiteral("Temp ocupado")));
    // A null or destroyed transport never satisfies this, so the wait then lasts until Cancel. At
    // the default interval, a command that ends 2.5 s after the show is noticed at the third tick,
    // after about 3 s.
    if (m_transport && !m_transport->commandPending()) {
        statusForm()->AddLine(Translate(QStringLiteral("Fim de espera temp. ocupado")));
        Timer1.stop();
        accept();
    }
}

} // namespace q4726
