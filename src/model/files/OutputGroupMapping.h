#pragma once

#include "platform/XmlMapping.h"

namespace q4726 {

// The program's output-group list "OutputGroup.xml": FirePanel\OutputGroups\OutputGroup rows (dsOutputGroup)
// with their Dev rows (dsOutputGroupDevices); the root element is no row.
const XmlMapping& outputGroupMapping();

} // namespace q4726
