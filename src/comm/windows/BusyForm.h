#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QLabel;
class QPushButton;

namespace q4726 {

class TCommStatusForm;
class TQ4726BaseCommunication;

// The busy window, in which a new operation waits for the pending one: it polls the transport once a
// second and ends with the OK result as soon as nothing is pending; Cancel makes the new operation give up.
class TBusyForm : public QDialog {
public:
    static constexpr int kDefaultInterval = 1000;

    explicit TBusyForm(QWidget* parent = nullptr);

    void SetCommunication(TQ4726BaseCommunication* transport) { m_transport = transport; }
    // Where the waiting is logged; the program's status window unless set.
    void setStatusForm(TCommStatusForm* form) { m_statusForm = form; }

    QLabel* Label1 = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    TCommStatusForm* statusForm() const;

    QPointer<TQ4726BaseCommunication> m_transport;
    QPointer<TCommStatusForm> m_statusForm;
};

} // namespace q4726
