/*
 * Keeps an output's type and its activation group in step: setting the type also sets the group.
 * Both settings are registered through this class's accessors, so a change made by setting name
 * runs the same code as a direct call. The query methods go through the getters, whereas clearing
 * the group touches only the field.
 */
#include "model/groups/PropPanelOutput.h"

#include "model/settings/SettingAccessors.h"

namespace q4726 {

namespace {

// The registration and the accessors must name the same setting, so they share these constants.
const QString kOutputType = QStringLiteral("Output_Type");
const QString kActivationGroup = QStringLiteral("Activation_Group");

} // namespace

TPropPanelOutput::TPropPanelOutput(QObject* owner) : TPropBase(owner) {
    const QString control = QStringLiteral("Control");
    // A plain field binding would bypass setOutputType and leave the group unchanged when the type
    // is edited.
    AddSetting(enumSetting<TOutputType>(
        kOutputType, [this] { return outputType(); }, [this](TOutputType v) { return setOutputType(v); }));
    AddEnum(control, &m_control);
    AddSetting(integerSetting(
        kActivationGroup, [this] { return activationGroup(); },
        [this](qint32 v) { return setActivationGroup(v); }));
    HelpFolder = QStringLiteral("Panel_Output\\");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetEnumCaption(kOutputType, QStringLiteral("FIR"), QStringLiteral("Out. Alarme Incêndio"));
        SetEnumCaption(kOutputType, QStringLiteral("FLT"), QStringLiteral("Output_Falha"));
        SetEnumCaption(kOutputType, QStringLiteral("FB"), QStringLiteral("Bombeiros"));
        SetEnumCaption(kOutputType, QStringLiteral("SND"), QStringLiteral("Sirene"));
        SetEnumCaption(kOutputType, QStringLiteral("PRO"), QStringLiteral("Programável"));
        SetEnumCaption(control, QStringLiteral("ENB"), QStringLiteral("Activar"));
        SetEnumCaption(control, QStringLiteral("DIS"), QStringLiteral("Desactiv."));
        HideProperty(kActivationGroup);
        SetMinValue(kActivationGroup, 1);
        SetMaxValue(kActivationGroup, 53);
        // The two numbers repeat the limits set just above and must follow them.
        const QString text =
            QStringLiteral("Valor do grupo activação deve situar-se entre %1 e %2").arg(1).arg(53);
        SetErrorText(kActivationGroup, ecBelowMin, text);
        SetErrorText(kActivationGroup, ecAboveMax, text);
    }
}

TOutputType TPropPanelOutput::outputType() {
    return ReadField(kOutputType, m_outputType);
}

// Stores the type first and returns only that result; the group's result is dropped. The group is
// set even if the type stays the same: an output of type PRO in group 7 that is set to PRO again
// goes to group 1.
bool TPropPanelOutput::setOutputType(TOutputType value) {
    const bool result = StoreField(kOutputType, m_outputType, value);
    // While the type is being loaded this only sets memory; the next read brings the stored group.
    setActivationGroup(value == TOutputType::PRO ? 1 : 0);
    return result;
}

qint32 TPropPanelOutput::activationGroup() {
    return ReadField(kActivationGroup, m_activationGroup);
}

bool TPropPanelOutput::setActivationGroup(qint32 value) {
    return StoreField(kActivationGroup, m_activationGroup, value);
}

// Passing 0 asks whether the output has no group.
bool TPropPanelOutput::HasActivationGroup(qint32 group) {
    return activationGroup() == group;
}

// A current group below 1 counts as no group. With group 3 asked for, a current 5 gives true,
// while 3 and 0 give false.
bool TPropPanelOutput::IsInOtherGroup(qint32 group) {
    const qint32 current = activationGroup();
    return current >= 1 && current != group;
}

qint32 TPropPanelOutput::ActivationGroup() {
    return activationGroup();
}

bool TPropPanelOutput::TrySetActivationGroup(qint32 group) {
    // The validation's answer is not this operation's: only a group that could not be stored fails.
    setActivationGroup(group);
    // Success is judged by an empty error text, not by the setter's return value.
    return LastError().isEmpty();
}

bool TPropPanelOutput::ClearActivationGroup() {
    // Assigns the field directly, because the setter would go through StoreField.
    m_activationGroup = 0;
    return true;
}

bool TPropPanelOutput::IsSounder() {
    return outputType() == TOutputType::SND;
}

bool TPropPanelOutput::IsFireBrigade() {
    return outputType() == TOutputType::FB;
}

bool TPropPanelOutput::IsProgrammable() {
    return outputType() == TOutputType::PRO;
}

} // namespace q4726
