#pragma once

#include "model/settings/GlobalTypes.h"
#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The project-wide brand, localization and the two languages (object Project_Setting).
class TPropProjectSetting : public TPropBase {
public:
    explicit TPropProjectSetting(QObject* owner = nullptr);

private:
    TChannel m_channel = TChannel::Brenlox;
    TLocalization m_localization = TLocalization::loEN54;
    TProtocol m_protocol = TProtocol::Dalvor;
    T4726Language m_language1 = T4726Language::Spanish;
    T4726Language m_language2 = T4726Language::French;
};

} // namespace q4726
