#pragma once

#include "ui/main/MainViews.h"

namespace q4726 {

// The main window's parts that are built: the object inspector, the help viewer and the forms. The device
// configuration form is not among them, so a loop code opens nothing.
TMainParts programParts();

} // namespace q4726
