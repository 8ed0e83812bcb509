#pragma once

#include "platform/XmlMapping.h"

namespace q4726 {

// The panel configuration file (root FirePanel) and its tree dsPanel with fourteen nested datasets.
const XmlMapping& panelFileMapping();

} // namespace q4726
