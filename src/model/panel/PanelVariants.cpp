/*
 * Holds the table of what each panel variant hides and applies one table entry to a panel.
 * TPanelVariant::Initialize first lets the brand class build its objects, then looks up the rules
 * by panel type and passes them to applyVariantRules. That order matters, because the rules act on
 * the settings object and the outputs that must exist by then. The rules change only which
 * properties and enum values are offered; no setting is assigned here.
 */
#include "model/panel/PanelVariants.h"

#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelOutput.h"

namespace q4726 {

namespace {

using Loops = VariantRules::Loops;
using FireBrigade = VariantRules::FireBrigade;

// Ties a panel type to its rules. The braces in the table fill VariantRules by position: key
// switch, loops, initial zone, fire brigade. Reordering the struct's members would therefore
// change the meaning of every entry.
struct VariantEntry {
    TPanelType type;
    VariantRules rules;
};

// The key switch is hidden by the PANEL object itself; "hidden" hides it once more, "kept" leaves it so.
const VariantEntry kVariants[] = {
    {TPanelType::ptQZ_F1, {true, Loops::OneLoop, false, FireBrigade::OffOnOut1To8}},
    {TPanelType::ptQZ_F2, {true, Loops::UpToTwo, false, FireBrigade::OffOnOut1To8}},
    {TPanelType::ptQZ_FR, {true, Loops::Hidden, false, FireBrigade::OffOnOut1To8}},
    {TPanelType::ptQZ_F1_FB, {false, Loops::OneLoop, false, FireBrigade::Kept}},
    {TPanelType::ptQZ_F2_FB, {false, Loops::UpToTwo, false, FireBrigade::Kept}},
    {TPanelType::ptQZ_FR_FB, {true, Loops::Kept, false, FireBrigade::Kept}},
    {TPanelType::ptQZ_F1_SC, {false, Loops::OneLoop, false, FireBrigade::Kept}},
    {TPanelType::ptQZ_F2_SC, {false, Loops::UpToTwo, false, FireBrigade::Kept}},
    {TPanelType::ptQZ_FR_SC, {false, Loops::Hidden, false, FireBrigade::Kept}},
    {TPanelType::ptQMH_AF1, {true, Loops::OneLoop, false, FireBrigade::OffOnOut1To8}},
    {TPanelType::ptQMH_AF2, {true, Loops::UpToTwo, false, FireBrigade::OffOnOut1To8}},
    {TPanelType::ptQMH_AFR, {true, Loops::Hidden, true, FireBrigade::OffOnOut1To8}},
    {TPanelType::ptQMH_AF1_FB, {false, Loops::OneLoop, false, FireBrigade::Kept}},
    {TPanelType::ptQMH_AF2_FB, {false, Loops::UpToTwo, false, FireBrigade::Kept}},
    {TPanelType::ptQMH_AFR_FB, {true, Loops::Kept, true, FireBrigade::OffEverywhere}},
    {TPanelType::ptQMH_AF1_SC, {false, Loops::OneLoop, false, FireBrigade::Kept}},
    // Adds nothing to its brand: it keeps three and four loops, unlike the other F2 variants.
    {TPanelType::ptQMH_AF2_SC, {false, Loops::Kept, false, FireBrigade::Kept}},
    {TPanelType::ptQMH_AFR_SC, {false, Loops::Hidden, true, FireBrigade::Kept}},
};

} // namespace

// Searches the table from the top, so the first entry of a type wins.
const VariantRules& variantRules(TPanelType type) {
    for (const VariantEntry& entry : kVariants) {
        if (entry.type == type)
            return entry.rules;
    }
    // Static because a reference is returned. Its default members hide nothing, so a type without
    // an entry keeps what its brand offers.
    static const VariantRules none;
    return none;
}

// Each rule is applied on its own, and a kept one makes no call, leaving whatever the brand class
// has set up.
void applyVariantRules(TPanel4726_2& panel, const VariantRules& rules) {
    TPropPanel4726_2* settings = panel.panelSettings();
    const QString loops = QStringLiteral("Number_of_Loops");
    if (rules.hideKeySwitch) {
        settings->HideProperty(QStringLiteral("Key_Switch"));
        settings->HideProperty(QStringLiteral("___Key_Switch_Configuration"));
    }
    switch (rules.loops) {
    case Loops::Kept:
        break;
    case Loops::OneLoop:
        // nl1 is not among the values the panel offers by default, so it has to be shown
        // explicitly; nl0 is left untouched.
        settings->ShowEnumValue(loops, QStringLiteral("nl1"));
        settings->HideEnumValue(loops, QStringLiteral("nl2"));
        settings->HideEnumValue(loops, QStringLiteral("nl3"));
        settings->HideEnumValue(loops, QStringLiteral("nl4"));
        break;
    case Loops::UpToTwo:
        settings->HideEnumValue(loops, QStringLiteral("nl3"));
        settings->HideEnumValue(loops, QStringLiteral("nl4"));
        break;
    case Loops::Hidden:
        settings->HideProperty(loops);
        break;
    }
    if (rules.hideInitialZone)
        settings->HideProperty(QStringLiteral("Initial_Zone"));
    // Nothing may be added below this return unless it concerns the outputs alone, since variants
    // with Kept leave here.
    if (rules.fireBrigade == FireBrigade::Kept)
        return;
    // Output numbers are 1-based. OffOnOut1To8 covers numbers 3 to 10, which is eight outputs;
    // OffEverywhere runs from 1 to the size of the output list.
    const int first = rules.fireBrigade == FireBrigade::OffOnOut1To8 ? 3 : 1;
    const int last = rules.fireBrigade == FireBrigade::OffOnOut1To8 ? 10 : int(panel.outputList().size());
    for (int n = first; n <= last; ++n) {
        // A number without an output object is skipped, so a panel with fewer outputs passes
        // through.
        if (TPropPanelOutput* output = panel.GetPanelOutput(n))
            output->HideEnumValue(QStringLiteral("Output_Type"), QStringLiteral("FB"));
    }
}

} // namespace q4726
