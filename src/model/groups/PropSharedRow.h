#pragma once

#include "model/settings/MetaList.h"
#include "model/settings/PropertyComponent.h"

namespace q4726 {

// Base of the objects that one panel rebinds from row to row (the zone, the zone's activation group).
// A read that fails there must not leave the previous row's value on show: the setting falls back to
// its default and is flagged until a read succeeds.
class TPropSharedRow : public TPropBase {
public:
    // True when the last read of the setting failed, so that it shows its default and no stored value.
    bool IsUnread(const QString& name) const { return m_unread.contains(name); }

    void Refresh(const QString& propName) override;

protected:
    explicit TPropSharedRow(QObject* owner = nullptr) : TPropBase(owner) {}

    void ReadFailed(const QString& propName) override;
    // Puts the setting's default into memory, without storing it.
    virtual void ResetToDefault(const QString& propName) = 0;

private:
    MetaList<char> m_unread;
};

} // namespace q4726
