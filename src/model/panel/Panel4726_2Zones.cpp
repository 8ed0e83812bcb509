/*
 * Finds zones and their alarm activation groups, and converts between zone indexes and zone
 * numbers. One zone object and one activation-group object are reused for the lookups, so a
 * pointer returned earlier shows other data after the next fetch. Group rows are reached by
 * locating the zone first and then searching the group dataset, which holds the groups of the
 * current zone.
 */
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "model/panel/Panel4726_2.h"

namespace q4726 {

namespace {

const QString kId = QStringLiteral("Id");
const QString kDelay = QStringLiteral("Delay");

} // namespace

TPropZone* TPanel4726_2::GetZone(int zone) {
    if (!m_zone || !locateZone(zone))
        return nullptr;
    m_zone->ZoneNumber = zone;
    return m_zone;
}

int TPanel4726_2::GetMaxZones() {
    const int loops = GetNumberOfLoops();
    // Each loop brings 64 zones, so 3 loops give 192; a loop count outside 1 to 4 gives 0.
    return loops >= 1 && loops <= 4 ? 64 * loops : 0;
}

int TPanel4726_2::GetNumPanelOutputs() {
    return 2 * GetNumberOfLoops();
}

// Indexes start at 1. With an initial zone of 101, index 3 is zone number 103, and
// ZoneIndexOfNumber turns 103 back into 3. Without panel settings the initial zone is 1 and both
// are equal.
int TPanel4726_2::ZoneNumberOfIndex(int zone) {
    return zone + (m_panel ? m_panel->initialZone() : 1) - 1;
}

int TPanel4726_2::ZoneIndexOfNumber(int zoneNumber) {
    return zoneNumber - (m_panel ? m_panel->initialZone() : 1) + 1;
}

bool TPanel4726_2::ZoneHasActGroup(int zone, int group) {
    return locateZone(zone) && m_data.dsZoneActGroup().locateNumber(kId, group);
}

int TPanel4726_2::GetZoneActGroupCount(int zone) {
    return locateZone(zone) ? m_data.dsZoneActGroup().recordCount() : 0;
}

void TPanel4726_2::loadActGroup(Dataset& groupRow) {
    // Both values are read before either is set, because setting a property can run a handler that
    // moves this dataset's cursor.
    const QString id = groupRow.field(kId);
    const QString delay = groupRow.field(kDelay);
    // Each set goes through the group's write handler, which finds the same values stored.
    m_actGroup->SetPropText(QStringLiteral("Group_ID"), id);
    m_actGroup->SetPropText(kDelay, delay);
}

TPropZoneAlarmActGroup* TPanel4726_2::GetZoneActGroup(int zone, int group) {
    if (!m_actGroup || !locateZone(zone))
        return nullptr;
    Dataset& groups = m_data.dsZoneActGroup();
    if (!groups.locateNumber(kId, group))
        return nullptr;
    loadActGroup(groups);
    return m_actGroup;
}

TPropZoneAlarmActGroup* TPanel4726_2::GetZoneActGroupByIndex(int zone, int n) {
    if (!m_actGroup || !locateZone(zone))
        return nullptr;
    Dataset& groups = m_data.dsZoneActGroup();
    if (n < 1 || n > groups.recordCount())
        return nullptr;
    groups.moveTo(n);
    // Puts the validation handler back when the function is left, also when loading throws;
    // otherwise the shared object would stay without it.
    struct Reattach {
        TPropZoneAlarmActGroup* object;
        TPropBase::ValidateHandler handler;
        ~Reattach() { object->OnValidate = std::move(handler); }
    } detached{m_actGroup, std::move(m_actGroup->OnValidate)};
    m_actGroup->OnValidate = nullptr;
    loadActGroup(groups);
    return m_actGroup;
}

bool TPanel4726_2::SetZoneActGroup(int zone, int group, int delay) {
    if (!locateZone(zone))
        return false;
    Dataset& groups = m_data.dsZoneActGroup();
    // An existing group only gets its delay changed, so a zone does not gain a second row with the
    // same id.
    if (groups.locateNumber(kId, group)) {
        StoreField(groups, kDelay, QString::number(delay));
        return true;
    }
    groups.append();
    try {
        // No zone is stored here: the new row belongs to the zone located above.
        groups.setField(kId, QString::number(group));
        groups.setField(kDelay, QString::number(delay));
        groups.post();
    } catch (...) {
        groups.cancel();
        throw;
    }
    groups.store().applyUpdates();
    return true;
}

bool TPanel4726_2::DeleteZoneActGroup(int zone, int group) {
    if (!locateZone(zone))
        return false;
    Dataset& groups = m_data.dsZoneActGroup();
    // A group that is not there counts as deleted; false means that the zone was not found.
    if (groups.locateNumber(kId, group))
        groups.deleteRow();
    groups.store().applyUpdates();
    return true;
}

} // namespace q4726
