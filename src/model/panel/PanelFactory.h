#pragma once

#include <memory>

#include "model/settings/GlobalTypes.h"

namespace q4726 {

class TdmCommon;
class TdmPanel4726_2;
class TPanel4726_2;

// The panel model for a panel type: its variant class, not yet initialised. Null for the six "_SCFB" types,
// which have no class, and for a value outside the panel types.
std::unique_ptr<TPanel4726_2> makePanel(TPanelType type, TdmPanel4726_2& data, TdmCommon* common = nullptr);

} // namespace q4726
