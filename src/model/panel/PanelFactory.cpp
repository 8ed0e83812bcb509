/*
 * Picks the variant class for a panel type and hands the new object to the caller, who owns it.
 * One helper passes the same two arguments to every variant, so the type decides nothing but the
 * class. Types without a class give null, which the caller has to test for.
 */
#include "model/panel/PanelFactory.h"

#include "model/panel/PanelVariants.h"

namespace q4726 {

namespace {

// Returns the base pointer, so this compiles only while the variant converts to TPanel4726_2.
template <typename Variant>
std::unique_ptr<TPanel4726_2> make(TdmPanel4726_2& data, TdmCommon* common) {
    return std::make_unique<Variant>(data, common);
}

} // namespace

std::unique_ptr<TPanel4726_2> makePanel(TPanelType type, TdmPanel4726_2& data, TdmCommon* common) {
    // There is no default label, so a compiler that checks switches can warn of a panel type added
    // without a case.
    switch (type) {
    // Every variant fits the return type, so the compiler cannot notice a type paired with the
    // wrong class. The ptQZ_ types go to the Brenlox classes and the ptQMH_A types to the Dalvor
    // ones, with equal endings: ptQMH_AF2_SC gives Dalvor_F2_SC.
    case TPanelType::ptQZ_F1:
        return make<TPanel4726_2_Brenlox_F1>(data, common);
    case TPanelType::ptQZ_F2:
        return make<TPanel4726_2_Brenlox_F2>(data, common);
    case TPanelType::ptQZ_FR:
        return make<TPanel4726_2_Brenlox_FR>(data, common);
    case TPanelType::ptQZ_F1_FB:
        return make<TPanel4726_2_Brenlox_F1_FB>(data, common);
    case TPanelType::ptQZ_F2_FB:
        return make<TPanel4726_2_Brenlox_F2_FB>(data, common);
    case TPanelType::ptQZ_FR_FB:
        return make<TPanel4726_2_Brenlox_FR_FB>(data, common);
    case TPanelType::ptQZ_F1_SC:
        return make<TPanel4726_2_Brenlox_F1_SC>(data, common);
    case TPanelType::ptQZ_F2_SC:
        return make<TPanel4726_2_Brenlox_F2_SC>(data, common);
    case TPanelType::ptQZ_FR_SC:
        return make<TPanel4726_2_Brenlox_FR_SC>(data, common);
    case TPanelType::ptQMH_AF1:
        return make<TPanel4726_2_Dalvor_F1>(data, common);
    case TPanelType::ptQMH_AF2:
        return make<TPanel4726_2_Dalvor_F2>(data, common);
    case TPanelType::ptQMH_AFR:
        return make<TPanel4726_2_Dalvor_FR>(data, common);
    case TPanelType::ptQMH_AF1_FB:
        return make<TPanel4726_2_Dalvor_F1_FB>(data, common);
    case TPanelType::ptQMH_AF2_FB:
        return make<TPanel4726_2_Dalvor_F2_FB>(data, common);
    case TPanelType::ptQMH_AFR_FB:
        return make<TPanel4726_2_Dalvor_FR_FB>(data, common);
    case TPanelType::ptQMH_AF1_SC:
        return make<TPanel4726_2_Dalvor_F1_SC>(data, common);
    case TPanelType::ptQMH_AF2_SC:
        return make<TPanel4726_2_Dalvor_F2_SC>(data, common);
    case TPanelType::ptQMH_AFR_SC:
        return make<TPanel4726_2_Dalvor_FR_SC>(data, common);
    // Named so that the switch stays complete; they fall out of it to the null below.
    case TPanelType::ptQZ_F1_SCFB:
    case TPanelType::ptQZ_F2_SCFB:
    case TPanelType::ptQZ_FR_SCFB:
    case TPanelType::ptQMH_AF1_SCFB:
    case TPanelType::ptQMH_AF2_SCFB:
    case TPanelType::ptQMH_AFR_SCFB:
        break;
    }
    // Also reached by a number cast to TPanelType that matches none of the types.
    return nullptr;
}

} // namespace q4726
