/*
 * Connects the session manager to the status and busy windows. The status window gets callbacks
 * that read the current transport and the session's state and report its closing, while the
 * returned hooks show, hide and query that window or run a modal wait.
 */
#include "comm/windows/SessionWindows.h"

#include <QPointer>

#include "comm/uQ4726Communication.h"
#include "comm/windows/CommStatusForm.h"

namespace q4726 {

TSessionWindows sessionWindows(TQ4726SessionManager& manager, TCommStatusForm& status, QObject* mainWindow,
                               int busyInterval) {
    // The callbacks outlive this call, so they hold QPointers: once the session or the form is
    // destroyed the pointer reads null and the callback does nothing, or answers Closed or false.
    const QPointer<TQ4726SessionManager> session(&manager);
    status.CurrentTransport = [] { return currentTransport(); };
    status.SessionState = [session] {
        return session ? TCommSessionState(uint8_t(session->State())) : TCommSessionState::Closed;
    };
    status.OnStatusClosed = [session](QObject*) {
        if (session)
            session->StatusWindowClosed();
    };
    status.setMessageReceiver(mainWindow);

    const QPointer<TCommStatusForm> form(&status);
    TSessionWindows windows;
    windows.showStatus = [form] {
        if (form)
            form->show();
    };
    windows.hideStatus = [form] {
        if (form)
            form->hide();
    };
    windows.statusVisible = [form] { return form && form->isVisible(); };
    windows.hookStatus = [form](TQ4726BaseCommunication*) {
        if (form)
            form->HookCommEvents(false);
    };
    windows.waitWhileBusy = [form, busyInterval](TQ4726BaseCommunication* transport) {
        TBusyForm busy;
        // Without a status form the wait still runs, just with no form attached.
        if (form)
            busy.setStatusForm(form);
        busy.SetCommunication(transport);
        busy.Timer1.setInterval(busyInterval);
        return busy.exec() == QDialog::Accepted;
    };
    return windows;
}

} // namespace q4726
