#pragma once

#include <cstdint>

#include "model/panel/Panel4726_2_Brenlox.h"
#include "model/panel/Panel4726_2_Dalvor.h"
#include "model/settings/GlobalTypes.h"

namespace q4726 {

// What a panel variant narrows after its brand class has built the object tree.
struct VariantRules {
    enum class Loops : uint8_t {
        Kept,    // as the panel offers them: nl0, nl2, nl3, nl4
        OneLoop, // nl1 shown; nl2, nl3, nl4 hidden
        UpToTwo, // nl3, nl4 hidden
        Hidden,  // the property hidden
    };
    enum class FireBrigade : uint8_t {
        Kept,
        OffOnOut1To8, // outputs 3..10
        OffEverywhere,
    };
    bool hideKeySwitch = false;
    Loops loops = Loops::Kept;
    bool hideInitialZone = false;
    FireBrigade fireBrigade = FireBrigade::Kept;
};

// The rules of a panel type that has a variant class.
const VariantRules& variantRules(TPanelType type);

// A panel variant: its brand class with the narrowing of its type. It adds no data and no operation.
template <typename Brand, TPanelType Type>
class TPanelVariant : public Brand {
public:
    using Brand::Brand;

    static constexpr TPanelType panelType = Type;

    void Initialize() override {
        Brand::Initialize();
        applyVariantRules(*this, variantRules(Type));
    }
};

void applyVariantRules(TPanel4726_2& panel, const VariantRules& rules);

using TPanel4726_2_Brenlox_F1 = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_F1>;
using TPanel4726_2_Brenlox_F2 = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_F2>;
using TPanel4726_2_Brenlox_FR = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_FR>;
using TPanel4726_2_Brenlox_F1_FB = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_F1_FB>;
using TPanel4726_2_Brenlox_F2_FB = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_F2_FB>;
using TPanel4726_2_Brenlox_FR_FB = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_FR_FB>;
using TPanel4726_2_Brenlox_F1_SC = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_F1_SC>;
using TPanel4726_2_Brenlox_F2_SC = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_F2_SC>;
using TPanel4726_2_Brenlox_FR_SC = TPanelVariant<TPanel4726_2_Brenlox, TPanelType::ptQZ_FR_SC>;
using TPanel4726_2_Dalvor_F1 = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AF1>;
using TPanel4726_2_Dalvor_F2 = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AF2>;
using TPanel4726_2_Dalvor_FR = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AFR>;
using TPanel4726_2_Dalvor_F1_FB = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AF1_FB>;
using TPanel4726_2_Dalvor_F2_FB = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AF2_FB>;
using TPanel4726_2_Dalvor_FR_FB = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AFR_FB>;
using TPanel4726_2_Dalvor_F1_SC = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AF1_SC>;
using TPanel4726_2_Dalvor_F2_SC = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AF2_SC>;
using TPanel4726_2_Dalvor_FR_SC = TPanelVariant<TPanel4726_2_Dalvor, TPanelType::ptQMH_AFR_SC>;

} // namespace q4726
