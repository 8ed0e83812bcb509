/*
 * Registers the buzzer switch and three options under it, whose rows are shown or hidden whenever
 * the switch is set.
 */
#include "model/groups/PropBuzzer.h"

#include "model/settings/SettingAccessors.h"

namespace q4726 {

TPropBuzzer::TPropBuzzer(QObject* owner) : TPropBase(owner) {
    // Registered through accessors and not a field pointer, so that a change runs setBuzzer() and
    // its visibility updates; the other three need no such step.
    AddSetting(enumSetting<TNoYes>(
        QStringLiteral("Buzzer"), [this] { return buzzer(); }, [this](TNoYes v) { return setBuzzer(v); }));
    AddEnum(QStringLiteral("Fire"), &m_fire);
    AddEnum(QStringLiteral("Fault"), &m_fault);
    AddEnum(QStringLiteral("Notifications"), &m_notifications);
    HelpFolder = QStringLiteral("Panel_Output\\");
}

TNoYes TPropBuzzer::buzzer() {
    return ReadField(QStringLiteral("Buzzer"), m_buzzer);
}

bool TPropBuzzer::setBuzzer(TNoYes value) {
    const bool result = StoreField(QStringLiteral("Buzzer"), m_buzzer, value);
    const bool show = value == TNoYes::Yes;
    ShowProperty(QStringLiteral("Fire"), show);
    ShowProperty(QStringLiteral("Notifications"), show);
    ShowProperty(QStringLiteral("Fault"), show);
    return result;
}

} // namespace q4726
