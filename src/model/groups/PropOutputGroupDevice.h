#pragma once

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// A member of an output group, by loop and address: one object per panel model.
class TPropOutputGroupDevice : public TPropBase {
public:
    explicit TPropOutputGroupDevice(QObject* owner = nullptr);

private:
    qint32 m_loop = 0;
    qint32 m_address = 0;
};

} // namespace q4726
