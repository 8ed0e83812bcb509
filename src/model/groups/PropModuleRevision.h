#pragma once

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// The firmware revisions of the panel's boards (object Module_Revision). The panel keeps no field for
// them, so each shows "1.0" only until it is first read.
class TPropModuleRevision : public TPropBase {
public:
    explicit TPropModuleRevision(QObject* owner = nullptr);

private:
    QString m_mainboardRevision = QStringLiteral("1.0");
    QString m_uiRevision = QStringLiteral("1.0");
};

} // namespace q4726
