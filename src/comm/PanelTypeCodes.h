#pragma once

#include <optional>

#include "model/settings/GlobalTypes.h"

namespace q4726 {

// The panel type that a login acknowledgement's type code names; none for a code that names no type. The
// SCFB types have no code.
std::optional<TPanelType> PanelTypeOfLoginCode(int code);

} // namespace q4726
