#include "model/groups/PropSharedRow.h"

namespace q4726 {

void TPropSharedRow::Refresh(const QString& propName) {
    // While a change is written the getters give memory, which is then the newest value anyway.
    if (!IsChanging())
        m_unread.remove(propName);
    TPropBase::Refresh(propName);
}

void TPropSharedRow::ReadFailed(const QString& propName) {
    ResetToDefault(propName);
    m_unread.add(propName);
}

} // namespace q4726
