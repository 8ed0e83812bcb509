#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The panel buzzer's options (object Buzzer); PANEL shows three of the same stored values.
class TPropBuzzer : public TPropBase {
public:
    explicit TPropBuzzer(QObject* owner = nullptr);

    TNoYes buzzer();
    // Also shows `Fire`, `Notifications` and `Fault` for Yes and hides them for No.
    bool setBuzzer(TNoYes value);

private:
    TNoYes m_buzzer = TNoYes::Yes;
    TNoYes m_fire{};
    TNoYes m_fault{};
    TNoYes m_notifications{};
};

} // namespace q4726
