#pragma once

#include "ui/main/MainViews.h"

namespace q4726 {

// The main window's parts that are built: the object inspector, the help viewer, the forms (the device
// configuration form among them), the project roads with the archive, USB and template roads, and the panel
// roads.
TMainParts programParts();

} // namespace q4726
