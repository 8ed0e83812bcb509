#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The regional expansion module (object Regional_Module).
class TPropRegionalModule : public TPropBase {
public:
    explicit TPropRegionalModule(QObject* owner = nullptr);

private:
    TRegionalModule m_regional{};
};

} // namespace q4726
