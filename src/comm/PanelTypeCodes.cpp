#include "comm/PanelTypeCodes.h"

namespace q4726 {

std::optional<TPanelType> PanelTypeOfLoginCode(int code) {
    // Codes 0 to 8 are the nine Dalvor types from ptQMH_AF1 on, 9 to 17 the nine Brenlox types from ptQZ_F1
    // on, each in the order of the enumeration.
    if (code >= 0 && code <= 8)
        return TPanelType(int(TPanelType::ptQMH_AF1) + code);
    if (code >= 9 && code <= 17)
        return TPanelType(int(TPanelType::ptQZ_F1) + code - 9);
    return std::nullopt;
}

} // namespace q4726
