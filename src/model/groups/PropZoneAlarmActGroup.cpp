/*
 * Registers the name, number and delay of a zone's activation group, and passes reads and writes
 * to optional handlers together with the group number held in memory. That number must be right
 * before another setting is read or written.
 */
#include "model/groups/PropZoneAlarmActGroup.h"

namespace q4726 {

// Builds 52 names in group order: 1 is "Sirene", 2 is "Bombeiros", 3 is "Grupo programável 1" and
// 52 is "Grupo programável 50". Changing the table's order would shift the group numbers.
QStringList TPropZoneAlarmActGroup::OutputGroupNames() {
    struct Entry {
        QString name;
        int count;
    };
    const Entry table[] = {
        {QStringLiteral("Sirene"), 1},
        {QStringLiteral("Bombeiros"), 1},
        {QStringLiteral("Grupo programável"), 50},
    };
    QStringList names;
    for (const Entry& e : table) {
        // A single group keeps its bare name, without a number.
        if (e.count == 1) {
            names.append(e.name);
            continue;
        }
        for (int i = 1; i <= e.count; ++i)
            names.append(e.name + QLatin1Char(' ') + QString::number(i));
    }
    return names;
}

TPropZoneAlarmActGroup::TPropZoneAlarmActGroup(QObject* owner) : TPropSharedRow(owner) {
    const QString groupName = QStringLiteral("Group_Name");
    AddText(groupName, &m_groupName);
    AddInteger(QStringLiteral("Group_ID"), &m_groupId);
    AddInteger(QStringLiteral("Delay"), &m_delay);
    const QStringList names = OutputGroupNames();
    for (int i = 0; i < names.size(); ++i)
        SetEnumCaption(groupName, QString::number(i + 1), names.at(i));
}

void TPropZoneAlarmActGroup::WriteValue(const QString& propName) {
    if (!OnGroupWrite)
        return;
    OnGroupWrite(this, m_groupId, GetPropText(propName), propName);
}

// False means no handler is set, and the text is then untouched.
bool TPropZoneAlarmActGroup::ReadValue(const QString& propName, QString& text) {
    if (!OnGroupRead)
        return false;
    QString stored;
    OnGroupRead(this, m_groupId, stored, propName);
    text = stored;
    return true;
}

// Called after a failed read, so each setting needs a branch here.
void TPropZoneAlarmActGroup::ResetToDefault(const QString& propName) {
    auto is = [&propName](const char* name) {
        return propName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Group_Name"))
        m_groupName.clear();
    else if (is("Group_ID"))
        m_groupId = 0;
    else if (is("Delay"))
        m_delay = 0;
}

} // namespace q4726
