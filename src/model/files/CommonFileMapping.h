#pragma once

#include "platform/XmlMapping.h"

namespace q4726 {

// The project's common file Common.XML (root Common) and its tree dsCommon with dsUsers and dsHolidays.
const XmlMapping& commonFileMapping();

} // namespace q4726
