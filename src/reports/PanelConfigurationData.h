#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "reports/PanelConfigurationTexts.h"
#include "reports/ReportTable.h"

namespace q4726 {

class RowStore;

// What the panel configuration report prints: a copy of the panel's datasets (dsPanel with everything nested
// in it) and of the output groups, and the lists the report joins across them, built once: the detectors and
// modules of every zone and the members of every output group.
class PanelConfigurationData {
public:
    // panel: the dsPanel rows with their nested tables; outputGroups: the dsOutputGroup rows.
    PanelConfigurationData(std::unique_ptr<ReportTable> panel, std::unique_ptr<ReportTable> outputGroups);
    // Copies both stores as they stand (see copyReportData).
    static std::unique_ptr<PanelConfigurationData> copy(RowStore& panel, RowStore& outputGroups);

    const ReportTable& panel() const { return *m_panel; }
    const ReportTable& outputGroups() const { return *m_outputGroups; }
    // A field of the dsPanel row; empty without one.
    QString panelValue(const QString& field) const;

    PanelBrand brand() const { return m_types.brand; }
    bool fireBrigadeOrSounderCircuit() const { return m_types.fireBrigadeOrSounderCircuit; }
    // NumberLoops; nullopt when it is no number.
    std::optional<int> numberLoops() const { return m_loops; }

    // LoopNum is a number no higher than NumberLoops.
    bool loopConfigured(const QString& loopNum) const;
    // Zones 1 to 64 per configured loop; a zone Id that is no number is in no range.
    bool zoneInRange(const QString& zoneId) const;
    // Initial + Id - 1; the Id as it stands when either is no number.
    QString zoneNumber(const QString& zoneId) const;
    // The panel outputs that "Outputs painel" lists: 1 to 18, outputs 3 to 10 only as far as the configured
    // loops reach (two per loop), relays 11 to 18 only with the relay card.
    bool panelOutputListed(const QString& outputId) const;

    // Rows of LoopNum, Add and Desc: the detectors (modules) that belong to the zone with that Id.
    const ReportTable& zoneDetectors(const QString& zoneId) const;
    const ReportTable& zoneModules(const QString& zoneId) const;
    // Rows of LoopNum, Add, Desc and Channel: the panel outputs and then, loop by loop, the module channels
    // of the output group with that Id.
    const ReportTable& groupMembers(const QString& groupId) const;

private:
    void joinZones();
    void joinGroups();
    void addZoneMember(QHash<int, std::shared_ptr<ReportTable>>& lists, int zoneId, const QString& loop,
                       const QString& address, const QString& desc);
    void addGroupMember(int group, const QString& loop, const QString& address, const QString& desc,
                        const QString& channel);
    // The zone Id a device's Zone value puts it in; nullopt for none.
    std::optional<int> zoneIdOf(const QString& zone, bool zeroIsNone) const;

    std::unique_ptr<ReportTable> m_panel;
    std::unique_ptr<ReportTable> m_outputGroups;
    PanelTypeSet m_types;
    std::optional<int> m_loops;
    std::optional<int> m_initial;
    int m_zoneLimit = 0;
    bool m_relayCard = false;

    ReportTable m_none;
    QHash<int, std::shared_ptr<ReportTable>> m_zoneDetectors;
    QHash<int, std::shared_ptr<ReportTable>> m_zoneModules;
    QHash<int, std::shared_ptr<ReportTable>> m_groupMembers;
};

} // namespace q4726
