#pragma once

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// The write and read steps of groups whose texts reach their handlers exactly as typed: their owners
// escape where the file needs it.
void writeUnescaped(TPropBase& object, const QString& propName);
bool readUnescaped(TPropBase& object, const QString& propName, QString& text);

} // namespace q4726
