#pragma once

#include "comm/uQ4726SessionManager.h"
#include "comm/windows/BusyForm.h"

class QObject;

namespace q4726 {

class TCommStatusForm;

// The program's communication windows as the session's hooks: the status window, given the session's
// current transport, state and closing, with its cancel going to the main window; and a busy window,
// polling at busyInterval, for every wait.
TSessionWindows sessionWindows(TQ4726SessionManager& manager, TCommStatusForm& status, QObject* mainWindow,
                               int busyInterval = TBusyForm::kDefaultInterval);

} // namespace q4726
