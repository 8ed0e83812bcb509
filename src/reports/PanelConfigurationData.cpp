/*
 * Takes over the panel and output group tables, reads the panel's limits from its first row and
 * joins the nested devices into member lists, stored by zone Id and by group number. The brand
 * decides the path: Wod has detector and module rows directly under a loop, Brx has devices with
 * channels below them. All joining happens in the constructor; afterwards the const queries only
 * look up what was built. Missing tables and unreadable numbers lead to empty lists rather than
 * errors.
 */
#include "reports/PanelConfigurationData.h"

#include "platform/RowStore.h"
#include "reports/ReportLoader.h"

namespace q4726 {

namespace {

const QString kDsPanel = QStringLiteral("dsPanel");
const QString kLoopNum = QStringLiteral("LoopNum");
const QString kAdd = QStringLiteral("Add");
const QString kDesc = QStringLiteral("Desc");
const QString kZone = QStringLiteral("Zone");
const QString kId = QStringLiteral("Id");
const QString kOpMode = QStringLiteral("OpMode");

QStringList memberFields() {
    // addRow is given its values by position, so this order must match the rows built in
    // addZoneMember and addGroupMember.
    return {kLoopNum, kAdd, kDesc, QStringLiteral("Channel")};
}

// The rows of a nested table, or none.
template <typename Visit>
void forEachRow(const ReportSource* table, Visit visit) {
    if (!table)
        return;
    // visit is called once per row, so a return inside a visiting lambda skips that row only and
    // does not end the loop.
    for (int r = 0; r < table->rowCount(); ++r)
        visit(r);
}

// The output groups above the two fixed ones that a programmable module or channel joins through its two
// activation groups (stored one below the group's position after the fixed groups).
template <typename Add>
void programmableGroups(const ReportSource& rows, int r, Add add) {
    const std::optional<int> g1 = storedInteger(rows.value(r, QStringLiteral("ActGroup1")));
    const std::optional<int> g2 = storedInteger(rows.value(r, QStringLiteral("ActGroup2")));
    if (g1 && *g1 + 2 > 2)
        add(*g1 + 2);
    // When both fields name the same group, the channel is added once, not twice.
    if (g2 && *g2 + 2 > 2 && g2 != g1)
        add(*g2 + 2);
}

} // namespace

PanelConfigurationData::PanelConfigurationData(std::unique_ptr<ReportTable> panel,
                                               std::unique_ptr<ReportTable> outputGroups)
    : m_panel(std::move(panel)), m_outputGroups(std::move(outputGroups)), m_none(memberFields()) {
    // Empty tables stand in for null ones, so panel() and outputGroups() can always dereference
    // their pointers.
    if (!m_panel)
        m_panel = std::make_unique<ReportTable>(QStringList{});
    if (!m_outputGroups)
        m_outputGroups = std::make_unique<ReportTable>(QStringList{kId});
    m_types = panelTypeSet(panelValue(QStringLiteral("PanelType")));
    m_loops = storedInteger(panelValue(QStringLiteral("NumberLoops")));
    m_initial = storedInteger(panelValue(QStringLiteral("Initial")));
    static constexpr int kZonesPerLoop = 64;
    // Three loops give a limit of 192. A loop count that is missing or outside 1 to 4 gives 0,
    // which leaves every zone Id from 1 up out of range.
    m_zoneLimit = m_loops && *m_loops >= 1 && *m_loops <= 4 ? *m_loops * kZonesPerLoop : 0;
    m_relayCard = panelValue(QStringLiteral("RelayCard_Present")) == QLatin1String("Yes");
    // The joins read the brand, the loop count and the initial zone number, so they must come
    // after the assignments above.
    joinZones();
    joinGroups();
}

std::unique_ptr<PanelConfigurationData> PanelConfigurationData::copy(RowStore& panel,
                                                                     RowStore& outputGroups) {
    return std::make_unique<PanelConfigurationData>(
        copyReportData(panel, kDsPanel), copyReportData(outputGroups, QStringLiteral("dsOutputGroup")));
}

QString PanelConfigurationData::panelValue(const QString& field) const {
    return m_panel->value(0, field);
}

bool PanelConfigurationData::loopConfigured(const QString& loopNum) const {
    const std::optional<int> loop = storedInteger(loopNum);
    // Without a readable NumberLoops no loop counts as configured.
    return loop && m_loops && *loop <= *m_loops;
}

bool PanelConfigurationData::zoneInRange(const QString& zoneId) const {
    const std::optional<int> id = storedInteger(zoneId);
    return id && *id <= m_zoneLimit;
}

QString PanelConfigurationData::zoneNumber(const QString& zoneId) const {
    const std::optional<int> id = storedInteger(zoneId);
    if (!id || !m_initial)
        return zoneId;
    // With Initial 65, Id 3 prints as 67; zoneIdOf does the reverse and turns 67 back into 3.
    return QString::number(*m_initial + *id - 1);
}

bool PanelConfigurationData::panelOutputListed(const QString& outputId) const {
    const std::optional<int> id = storedInteger(outputId);
    if (!id || *id > 18)
        return false;
    // The ranges are tested from the top down, so each test can rely on the higher ones having
    // returned. With two loops the limit is 4: output 6 gives 4 and is listed, output 7 gives 5
    // and is not. Outputs 1 and 2 do not depend on loops or card.
    if (*id >= 11)
        return m_relayCard;
    if (*id >= 3)
        return *id - 2 <= m_loops.value_or(0) * 2;
    return true;
}

std::optional<int> PanelConfigurationData::zoneIdOf(const QString& zone, bool zeroIsNone) const {
    // Brx channels pass zeroIsNone, so "0" puts them in no zone; Wod devices do not, and their "0"
    // is calculated like any other number.
    if (zone.isEmpty() || (zeroIsNone && zone == QLatin1String("0")))
        return std::nullopt;
    const std::optional<int> z = storedInteger(zone);
    if (!z || !m_initial)
        return std::nullopt;
    return *z - *m_initial + 1;
}

void PanelConfigurationData::addZoneMember(QHash<int, std::shared_ptr<ReportTable>>& lists, int zoneId,
                                           const QString& loop, const QString& address, const QString& desc) {
    // operator[] creates a null entry for a zone seen for the first time, and the table is made
    // just below. Zones without members therefore have no entry at all.
    std::shared_ptr<ReportTable>& list = lists[zoneId];
    if (!list)
        list = std::make_shared<ReportTable>(memberFields());
    // Zone lists use three of the four fields; Channel is filled only for output groups.
    list->addRow({loop, address, desc});
}

void PanelConfigurationData::joinZones() {
    const ReportSource* loops = m_panel->detail(0, QStringLiteral("dsLoops"));
    forEachRow(loops, [&](int l) {
        const QString loop = loops->value(l, kLoopNum);
        if (m_types.brand == PanelBrand::Wod) {
            // Pairs each nested dataset with the list it feeds, so detectors and modules share one
            // loop body.
            for (const auto& entry : {std::pair{QStringLiteral("dsDetector"), &m_zoneDetectors},
                                      std::pair{QStringLiteral("dsModule"), &m_zoneModules}}) {
                // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
                const QString& name = entry.first;
                auto* lists = entry.second;
                const ReportSource* devices = loops->detail(l, name);
                forEachRow(devices, [&](int d) {
                    if (const std::optional<int> id = zoneIdOf(devices->value(d, kZone), false))
                        addZoneMember(*lists, *id, loop, devices->value(d, kAdd), devices->value(d, kDesc));
                });
            }
        } else if (m_types.brand == PanelBrand::Brx) {
            const ReportSource* devices = loops->detail(l, QStringLiteral("dsDevice"));
            forEachRow(devices, [&](int d) {
                for (const auto& entry : {std::pair{QStringLiteral("dsChannelDet"), &m_zoneDetectors},
                                          std::pair{QStringLiteral("dsChannelMod"), &m_zoneModules}}) {
                    const QString& name = entry.first;
                    auto* lists = entry.second;
                    // A device belongs to every zone any of its channels is in, listed once per zone with
                    // the description of the first channel in it.
                    const ReportSource* channels = devices->detail(d, name);
                    // Declared inside the loop over the two kinds, so it starts empty for each
                    // device and kind. Channels in zones 5, 5 and 7 add the device once to 5 and
                    // once to 7, and a device with detector and module channels in zone 5 appears
                    // in both lists.
                    QList<int> listed;
                    forEachRow(channels, [&](int c) {
                        const std::optional<int> id = zoneIdOf(channels->value(c, kZone), true);
                        if (!id || listed.contains(*id))
                            return;
                        listed.append(*id);
                        // The address is the device's, while the description is the channel's.
                        addZoneMember(*lists, *id, loop, devices->value(d, kAdd), channels->value(c, kDesc));
                    });
                }
            });
        }
    });
}

void PanelConfigurationData::addGroupMember(int group, const QString& loop, const QString& address,
                                            const QString& desc, const QString& channel) {
    std::shared_ptr<ReportTable>& list = m_groupMembers[group];
    if (!list)
        list = std::make_shared<ReportTable>(memberFields());
    list->addRow({loop, address, desc, channel});
}

// Group 1 collects the SND entries, group 2 the FB entries, and programmable groups start at 3.
// The panel outputs are added before the loops are walked, which fixes the order of the rows in
// each group.
void PanelConfigurationData::joinGroups() {
    if (m_types.brand == PanelBrand::None)
        return;
    const bool brx = m_types.brand == PanelBrand::Brx;
    const ReportSource* outputs = m_panel->detail(0, QStringLiteral("dsOutputs"));
    forEachRow(outputs, [&](int o) {
        const std::optional<int> id = storedInteger(outputs->value(o, kId));
        // Only outputs within the reach of the configured loops: the relays' default programmable group
        // would otherwise list them all in the first programmable group.
        if (!id || *id - 2 > m_loops.value_or(0) * 2)
            return;
        const QString type = outputs->value(o, QStringLiteral("Type"));
        // Outputs on the loops start at 3, so output 3 gets address 1 and the description "OUT1".
        const QString address = QString::number(*id - 2);
        const QString desc = QStringLiteral("OUT") + address;
        if (type == QLatin1String("SND")) {
            addGroupMember(1, {}, address, desc, {});
        } else if (type == QLatin1String("FB")) {
            addGroupMember(2, {}, address, desc, {});
        } else if (type == QLatin1String("PRO")) {
            const std::optional<int> group = storedInteger(outputs->value(o, QStringLiteral("ActGroup")));
            // A stored 0 means group 3, the first programmable one; a negative value would fall on
            // a fixed group or below and is left out.
            if (group && *group + 3 > 2)
                addGroupMember(*group + 3, {}, address, desc, {});
        }
    });

    // Handles one Wod module or one Brx channel, whose rows carry the same mode and group fields.
    // A mode that matches no branch puts the row in no group. FB is accepted only for Brx here,
    // unlike for the panel outputs above.
    const auto listChannel = [&](const ReportSource& rows, int r, const QString& loop, const QString& address,
                                 const QString& channel) {
        const QString mode = rows.value(r, kOpMode);
        const QString desc = rows.value(r, kDesc);
        if (mode == QLatin1String("SND"))
            addGroupMember(1, loop, address, desc, channel);
        else if (brx && mode == QLatin1String("FB"))
            addGroupMember(2, loop, address, desc, channel);
        else if (mode == QLatin1String("PRO"))
            programmableGroups(rows, r, [&](int g) { addGroupMember(g, loop, address, desc, channel); });
    };
    const ReportSource* loops = m_panel->detail(0, QStringLiteral("dsLoops"));
    forEachRow(loops, [&](int l) {
        const QString loop = loops->value(l, kLoopNum);
        if (!brx) {
            const ReportSource* modules = loops->detail(l, QStringLiteral("dsModule"));
            // A Wod module has no channels, so the row itself is listed, with an empty channel.
            forEachRow(modules, [&](int m) { listChannel(*modules, m, loop, modules->value(m, kAdd), {}); });
            return;
        }
        const ReportSource* devices = loops->detail(l, QStringLiteral("dsDevice"));
        forEachRow(devices, [&](int d) {
            const ReportSource* channels = devices->detail(d, QStringLiteral("dsChannelMod"));
            // Each channel gets its own row, even when several of one device join the same group;
            // the Channel value tells them apart. This differs from the zone lists, which name a
            // device once.
            forEachRow(channels, [&](int c) {
                listChannel(*channels, c, loop, devices->value(d, kAdd), channels->value(c, kId));
            });
        });
    });
}

const ReportTable& PanelConfigurationData::zoneDetectors(const QString& zoneId) const {
    const std::optional<int> id = storedInteger(zoneId);
    // constFind does not insert, so a lookup leaves the lists unchanged. An Id that is no number
    // is treated like one that was not found.
    const auto it = id ? m_zoneDetectors.constFind(*id) : m_zoneDetectors.constEnd();
    // Returns a reference either to the stored list or to the shared empty table, so it stays
    // valid only as long as this object lives.
    return it != m_zoneDetectors.constEnd() ? **it : m_none;
}

const ReportTable& PanelConfigurationData::zoneModules(const QString& zoneId) const {
    const std::optional<int> id = storedInteger(zoneId);
    const auto it = id ? m_zoneModules.constFind(*id) : m_zoneModules.constEnd();
    return it != m_zoneModules.constEnd() ? **it : m_none;
}

const ReportTable& PanelConfigurationData::groupMembers(const QString& groupId) const {
    const std::optional<int> id = storedInteger(groupId);
    const auto it = id ? m_groupMembers.constFind(*id) : m_groupMembers.constEnd();
    // A group without members gives the empty table, so callers can walk the result without a null
    // check.
    return it != m_groupMembers.constEnd() ? **it : m_none;
}

} // namespace q4726
