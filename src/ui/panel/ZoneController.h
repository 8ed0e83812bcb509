#pragma once

#include <QItemSelectionModel>
#include <QObject>
#include <QSet>
#include <vector>

#include "ui/panel/LoopDeviceLists.h"
#include "ui/panel/RowModels.h"

namespace q4726 {

class IPrompter;
class TPanel4726_2;

// What the zone forms do, without widgets: the candidate and member lists of one zone, the pass that puts
// candidates into it, and its activation groups with their delays. perChannel lists one row per device
// channel that uses a zone (the second brand); otherwise one row per device.
class TZoneController : public QObject {
    Q_OBJECT
public:
    // Columns of the activation-group grid.
    enum ActGroupColumn { agId, agName, agDelay };
    static constexpr int kDelayMax = 999;

    TZoneController(TPanel4726_2& panel, bool perChannel, IPrompter* prompter = nullptr,
                    QObject* parent = nullptr);
    ~TZoneController() override;

    bool perChannel() const { return m_perChannel; }
    TPanel4726_2& panel() const { return m_panel; }

    // Zone index 1 .. GetMaxZones, 0 for none. Fills the loop lists, the candidates, the members and the
    // activation groups.
    void setZone(int index);
    int zoneIndex() const { return m_zone; }
    int zoneNumber() const { return m_zone + m_offset; }
    bool membersEnabled() const { return m_zone > 0; }
    // The zone numbers offered for choice, the entry at position p being zone index p + 1.
    QStringList zoneChoices();

    void setDetectorsShown(bool on);
    void setModulesShown(bool on);
    bool detectorsShown() const { return m_detectors; }
    bool modulesShown() const { return m_modules; }

    DeviceRowModel& candidates() { return m_candidates; }
    DeviceRowModel& members() { return m_members; }
    QItemSelectionModel& candidateSelection() { return m_candidateSelection; }
    void fillSourceList();
    void fillZoneDevices();
    // Puts the selected candidates into the zone, asking about those in another zone; gives how many were
    // taken.
    int assignSelected();

    // The 52 output groups (ID, name) and the zone's activation groups (ID, name, delay) by ascending ID.
    TextTableModel& outputGroups() { return m_outputGroups; }
    QItemSelectionModel& outputGroupSelection() { return m_outputGroupSelection; }
    TextTableModel& actGroups() { return m_actGroups; }
    void fillActGroupGrid();
    // The group selected in the output-group list added; tells the user when none is selected.
    bool addSelectedOutputGroup();
    // False when the zone has the group already or it could not be stored.
    bool addActGroup(int groupId);
    // A grid row selected alone; rows beyond the zone's groups do nothing.
    void selectActGroupRow(int row);
    QSet<int> selectedActGroups() const { return m_selectedGroups; }
    void deleteSelectedActGroups();
    // Stores the delay of one of the zone's groups and shows what was stored; false when refused.
    bool setDelay(int groupId, const QString& text);
    int actGroupRowOf(int groupId) const;

    // Writes what the model left pending; false, with the user told, when it could not be written.
    bool applyPending();
    // The loop lists emptied, as on closing.
    void close();

private:
    QStringList rowCells(const DeviceRow& row) const;
    int currentZone(const DeviceRow& row) const;
    QString question(const DeviceRow& row, int zone) const;
    bool take(const DeviceRow& row);
    void highlightSelectedGroups();

    TPanel4726_2& m_panel;
    bool m_perChannel;
    IPrompter* m_prompter;
    int m_zone = 0;
    int m_offset = 0;
    bool m_detectors = true;
    bool m_modules = true;
    LoopDeviceLists m_loops;
    DeviceRowModel m_candidates;
    DeviceRowModel m_members;
    QItemSelectionModel m_candidateSelection{&m_candidates};
    TextTableModel m_outputGroups;
    QItemSelectionModel m_outputGroupSelection{&m_outputGroups};
    TextTableModel m_actGroups;
    std::vector<int> m_groupIds; // by grid row
    QSet<int> m_selectedGroups;
};

// The headers of the device rows of the zone forms.
QStringList zoneRowHeaders(bool perChannel);

} // namespace q4726
