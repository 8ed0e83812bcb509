#pragma once

#include <QStringList>

#include "model/groups/PropSharedRow.h"

namespace q4726 {

// One activation group of the current zone: one object per panel, rebound to each requested group row.
// Its handlers receive the object's current `Group_ID`; texts pass unescaped.
class TPropZoneAlarmActGroup : public TPropSharedRow {
public:
    using GroupReadHandler = std::function<void(TPropZoneAlarmActGroup* sender, qint32 groupId, QString& text,
                                                const QString& propName)>;
    using GroupWriteHandler = std::function<bool(TPropZoneAlarmActGroup* sender, qint32 groupId,
                                                 const QString& text, const QString& propName)>;

    explicit TPropZoneAlarmActGroup(QObject* owner = nullptr);

    GroupReadHandler OnGroupRead;
    GroupWriteHandler OnGroupWrite;

    // The names of the output groups 1 to 52, in order: "Sirene", "Bombeiros", then the programmable ones.
    static QStringList OutputGroupNames();

    void WriteValue(const QString& propName) override;
    bool ReadValue(const QString& propName, QString& text) override;

protected:
    void ResetToDefault(const QString& propName) override;

private:
    QString m_groupName;
    qint32 m_groupId = 0;
    qint32 m_delay = 0;
};

} // namespace q4726
