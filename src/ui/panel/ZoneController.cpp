/*
 * Assigns loop devices, or single channels of them, to a zone and edits the output activation
 * groups attached to that zone. Choosing a zone loads the loops and fills the candidate, member
 * and group tables; an assignment writes to the device and the panel record, applies the pending
 * changes and fills the device tables again. The tables are only views rebuilt from the panel, so
 * a change goes to the panel first and a refill follows. Members, assignments and groups need a
 * zone index above 0.
 */
#include "ui/panel/ZoneController.h"

#include <algorithm>

#include "model/Prompter.h"
#include "model/devices/GenericDeviceComponent.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "model/panel/Panel4726_2.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "ui/panel/AssignmentPass.h"

namespace q4726 {

namespace {

const QChar kCR(13);

// The captions contain accented letters, so the literals are read as UTF-8 before they reach
// Translate.
QString tx(const char* text) {
    return Translate(QString::fromUtf8(text));
}

} // namespace

// The order must match the cells built by rowCells. The channel column shifts what follows it: the
// zone is column 4 without it and column 5 with it.
QStringList zoneRowHeaders(bool perChannel) {
    QStringList h{tx("Grupo"), tx("Loop"), tx("Endereço")};
    if (perChannel)
        h << tx("Canal");
    h << tx("Tipo") << tx("Zona") << tx("Descrição");
    return h;
}

TZoneController::TZoneController(TPanel4726_2& panel, bool perChannel, IPrompter* prompter, QObject* parent)
    : QObject(parent), m_panel(panel), m_perChannel(perChannel), m_prompter(prompter),
      m_candidates(zoneRowHeaders(perChannel)), m_members(zoneRowHeaders(perChannel)),
      m_outputGroups({tx("ID"), tx("Descrição")}),
      m_actGroups({tx("ID grupo"), tx("Nome grupo"), tx("Retardo (segs)")}) {
    m_candidates.setObjectName(QStringLiteral("candidates"));
    m_candidates.setDragType(QString::fromLatin1(kDeviceRowsMime));
    m_members.setObjectName(QStringLiteral("members"));
    m_outputGroups.setObjectName(QStringLiteral("outputGroups"));
    m_outputGroups.setDragType(QString::fromLatin1(kOutputGroupMime));
    m_actGroups.setObjectName(QStringLiteral("actGroups"));
    // An edit arrives as a grid row and is turned into a group ID through m_groupIds, which
    // therefore has to match the grid row for row.
    m_actGroups.setEditableColumn(agDelay, [this](int row, const QString& text) {
        return row >= 0 && row < int(m_groupIds.size()) && setDelay(m_groupIds[size_t(row)], text);
    });
    std::vector<QStringList> groups;
    const QStringList names = TPropZoneAlarmActGroup::OutputGroupNames();
    // IDs start at 1 and follow the row order, so row 0 holds ID 1. addSelectedOutputGroup and the
    // name lookup in fillActGroupGrid compute one from the other and would break if this table
    // were sorted or filtered.
    for (int id = 1; id <= names.size(); ++id)
        groups.push_back({QString::number(id), names.at(id - 1)});
    m_outputGroups.resetCells(std::move(groups));
}

TZoneController::~TZoneController() = default;

void TZoneController::setZone(int index) {
    // Zero stands for no zone chosen, and negative indexes are folded into it. The loops and
    // candidates are then left as they are, while the two fills at the end empty the members and
    // the group grid.
    m_zone = std::max(index, 0);
    m_offset = m_panel.ZoneNumberOfIndex(1) - 1;
    m_selectedGroups.clear();
    if (m_zone > 0) {
        m_loops.load(m_panel);
        // The candidates follow the loop lists at once, not only at the next filter click.
        fillSourceList();
    }
    fillZoneDevices();
    fillActGroupGrid();
}

QStringList TZoneController::zoneChoices() {
    // Zone numbers may start above 1 on a panel: if index 1 has number 101, the offset is 100 and
    // the choices run 101, 102 and so on.
    const int offset = m_panel.ZoneNumberOfIndex(1) - 1;
    QStringList out;
    for (int i = 1; i <= m_panel.GetMaxZones(); ++i)
        out << QString::number(offset + i);
    return out;
}

void TZoneController::setDetectorsShown(bool on) {
    m_detectors = on;
    fillSourceList();
}

void TZoneController::setModulesShown(bool on) {
    m_modules = on;
    fillSourceList();
}

QStringList TZoneController::rowCells(const DeviceRow& row) const {
    QStringList cells{row.detector ? tx("Detector") : tx("Módulo"), QString::number(row.loop),
                      QString::number(row.address)};
    if (m_perChannel)
        cells << row.channel;
    // Channel settings are stored under the channel's name: for a channel called A the zone is
    // read from A_Zone, for a whole device from Zone.
    const QString prefix = m_perChannel ? row.channel + QLatin1Char('_') : QString();
    cells << row.typeCaption << settingText(row.device, prefix + QStringLiteral("Zone"))
          << settingText(row.device, prefix + QStringLiteral("Description"));
    return cells;
}

void TZoneController::fillSourceList() {
    // The selection refers to rows by position, so it is dropped before they are rebuilt.
    m_candidateSelection.clear();
    m_candidates.clear();
    for (int loop = 1; loop <= 4; ++loop) {
        for (const auto& [address, device] : m_loops.loop(loop)) {
            const bool detector = device->IsDetector();
            // Detectors obey one filter and all other devices the other; with both off the list is
            // empty.
            if (detector ? !m_detectors : !m_modules)
                continue;
            DeviceRow row;
            row.device = device;
            row.loop = loop;
            row.address = address;
            row.detector = detector;
            row.typeCaption = deviceTypeCaption(device);
            if (!m_perChannel) {
                // Only a module that says it uses no zone is left out; a device that is not a
                // TPropModule passes.
                auto* module = dynamic_cast<TPropModule*>(device);
                if (module && !module->UsesZone())
                    continue;
                m_candidates.add(row, rowCells(row));
                continue;
            }
            for (int c = 1; c <= device->GetChannelCount(); ++c) {
                // One row object is reused for all channels of the device, which works because add
                // stores a copy. Channel numbers start at 1.
                row.channel = device->GetChannelName(c);
                row.channelIndex = c;
                if (device->ChannelUsesZone(row.channel))
                    m_candidates.add(row, rowCells(row));
            }
        }
    }
}

// The detector and module filters are not applied here, so members stay listed even when their
// kind is hidden among the candidates.
void TZoneController::fillZoneDevices() {
    m_members.clear();
    if (m_zone <= 0)
        return;
    const int number = zoneNumber();
    for (int loop = 1; loop <= 4; ++loop) {
        for (const auto& [address, device] : m_loops.loop(loop)) {
            DeviceRow row;
            row.device = device;
            row.loop = loop;
            row.address = address;
            row.detector = device->IsDetector();
            row.typeCaption = deviceTypeCaption(device);
            if (!m_perChannel) {
                if (device->Zone() == number)
                    m_members.add(row, rowCells(row));
                continue;
            }
            for (int c = 1; c <= device->GetChannelCount(); ++c) {
                row.channel = device->GetChannelName(c);
                row.channelIndex = c;
                if (device->ChannelUsesZone(row.channel) && device->GetChannelZone(row.channel) == number)
                    m_members.add(row, rowCells(row));
            }
        }
    }
}

// Asks the device itself rather than the table text, so the answer is right even after a write
// that the tables do not show yet.
int TZoneController::currentZone(const DeviceRow& row) const {
    return m_perChannel ? row.device->GetChannelZone(row.channel) : row.device->Zone();
}

QString TZoneController::question(const DeviceRow& row, int zone) const {
    const QString space(QLatin1Char(' '));
    QString text = tx("Disp. só podem fazer parte de uma zona.") + kCR + space + row.typeCaption;
    if (m_perChannel)
        text += tx(" no endereço ") + space + QString::number(row.address) + space + tx("Channel") + space +
                row.channel;
    else
        text += space + tx(" no endereço ") + QString::number(row.address) + space;
    text += tx(" já faz parte da zona ") + space + QString::number(zone) + QLatin1Char('.') + kCR + kCR +
            space + tx("Deseja alterar a zona deste dispositivo?");
    return text;
}

// Writes the zone to the device, reads it back, and only then updates the panel's record. The row
// joins the members when all of these succeed; false tells the pass that it was not taken.
bool TZoneController::take(const DeviceRow& row) {
    const int number = zoneNumber();
    if (m_perChannel) {
        row.device->SetChannelZone(row.channel, number);
    } else {
        try {
            row.device->SetPropText(QStringLiteral("Zone"), QString::number(number));
        } catch (const std::exception&) {
            return false;
        }
    }
    // The record must be found under the device's own loop, address and channel, or the row is not taken.
    if (currentZone(row) != number ||
        !m_panel.SetDeviceZone(number, row.loop, row.address, m_perChannel ? row.channel : QString()))
        return false;
    DeviceRow member = row;
    // The cells are built after the write, so the new member row already shows the new zone.
    m_members.add(member, rowCells(member));
    return true;
}

int TZoneController::assignSelected() {
    if (m_zone <= 0)
        return 0;
    QList<int> rows;
    for (const QModelIndex& index : m_candidateSelection.selectedRows())
        rows << index.row();
    // The selection model gives no promise about order, so sorting makes the rows run from top to
    // bottom of the table.
    std::sort(rows.begin(), rows.end());
    AssignmentPass pass;
    pass.target = zoneNumber();
    pass.current = [this](const DeviceRow& row) { return currentZone(row); };
    // Zone 0 means unassigned, so such a row needs no question; one that is in zone 7 does.
    pass.needsConfirmation = [](const DeviceRow&, int zone) { return zone != 0; };
    pass.question = [this](const DeviceRow& row, int zone) { return question(row, zone); };
    pass.take = [this](const DeviceRow& row) { return take(row); };
    const AssignmentPass::Result result = pass.run(m_prompter, m_candidates, rows);
    // Pending changes are applied once after the whole pass, not once for each row.
    applyPending();
    for (int n : result.taken)
        m_candidateSelection.select(m_candidates.index(n, 0),
                                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // Any take changes the zone column, whatever the last question was answered.
    if (!result.taken.isEmpty()) {
        fillSourceList();
        fillZoneDevices();
    }
    return int(result.taken.size());
}

void TZoneController::fillActGroupGrid() {
    std::vector<std::pair<int, QString>> pairs;
    if (m_zone > 0) {
        const int count = m_panel.GetZoneActGroupCount(m_zone);
        for (int n = 1; n <= count; ++n) {
            // Group positions start at 1, and a position without a group is skipped rather than
            // shown as an empty row.
            TPropZoneAlarmActGroup* g = m_panel.GetZoneActGroupByIndex(m_zone, n);
            if (!g)
                continue;
            pairs.emplace_back(g->GetPropText(QStringLiteral("Group_ID")).toInt(),
                               g->GetPropText(QStringLiteral("Delay")));
        }
    }
    // Sorted by ID, with equal IDs kept in panel order. An ID text that is not a number becomes 0
    // and comes first.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_groupIds.clear();
    std::vector<QStringList> cells;
    for (const auto& [id, delay] : pairs) {
        m_groupIds.push_back(id);
        // An ID without a matching output group gets a blank name; without the range test the cell
        // lookup would leave the table.
        const QString name =
            id >= 1 && id <= m_outputGroups.rowCount() ? m_outputGroups.cell(id - 1, 1) : QString();
        cells.push_back({QString::number(id), name, delay});
    }
    // The reset also wipes the highlighting, so it is put back afterwards from the selected IDs.
    m_actGroups.resetCells(std::move(cells));
    highlightSelectedGroups();
}

// The selection is kept as group IDs because rows move. With groups 2 and 7 on rows 0 and 1,
// adding group 4 pushes 7 down to row 2, and the selected ID 4 is found on row 1.
void TZoneController::highlightSelectedGroups() {
    QSet<int> rows;
    for (size_t r = 0; r < m_groupIds.size(); ++r) {
        if (m_selectedGroups.contains(m_groupIds[r]))
            rows.insert(int(r));
    }
    m_actGroups.setHighlighted(rows);
}

bool TZoneController::addSelectedOutputGroup() {
    const QModelIndexList selected = m_outputGroupSelection.selectedRows();
    if (selected.isEmpty()) {
        askUser(m_prompter, TPromptKind::Information, QString(),
                tx("Selec. primeiro um grupo de activ. de output"), pbOk);
        return false;
    }
    return addActGroup(selected.first().row() + 1);
}

bool TZoneController::addActGroup(int groupId) {
    // A zone takes at most as many groups as there are output groups. Refusal here leaves the
    // selection untouched, whereas a group that is already attached clears it and returns false.
    if (m_zone <= 0 || groupId < 1 || groupId > m_outputGroups.rowCount() ||
        m_panel.GetZoneActGroupCount(m_zone) >= m_outputGroups.rowCount())
        return false;
    m_selectedGroups.clear();
    bool added = false;
    // Success needs both the panel's answer and a second look that finds the group attached.
    if (!m_panel.ZoneHasActGroup(m_zone, groupId))
        added = m_panel.SetZoneActGroup(m_zone, groupId, 0) && m_panel.ZoneHasActGroup(m_zone, groupId);
    if (added)
        m_selectedGroups.insert(groupId);
    fillActGroupGrid();
    return added;
}

void TZoneController::selectActGroupRow(int row) {
    if (row < 0 || row >= int(m_groupIds.size()))
        return;
    m_selectedGroups = {m_groupIds[size_t(row)]};
    highlightSelectedGroups();
}

void TZoneController::deleteSelectedActGroups() {
    // The grid is refilled only after the loop, because the refill rewrites the m_groupIds being
    // walked.
    for (int id : m_groupIds) {
        if (m_selectedGroups.contains(id))
            m_panel.DeleteZoneActGroup(m_zone, id);
    }
    m_selectedGroups.clear();
    fillActGroupGrid();
}

int TZoneController::actGroupRowOf(int groupId) const {
    const auto it = std::find(m_groupIds.begin(), m_groupIds.end(), groupId);
    return it == m_groupIds.end() ? -1 : int(it - m_groupIds.begin());
}

bool TZoneController::setDelay(int groupId, const QString& text) {
    const int row = actGroupRowOf(groupId);
    bool ok = false;
    const int delay = text.trimmed().toInt(&ok);
    // Length is tested on the trimmed text, separately from the value: 0045 is refused for its
    // four characters, while 007 passes that test and goes on as 7.
    if (row < 0 || !ok || text.trimmed().size() > 3 || delay < 0 || delay > kDelayMax)
        return false;
    TPropZoneAlarmActGroup* g = m_panel.GetZoneActGroup(m_zone, groupId);
    if (!g)
        return false;
    bool stored = false;
    // An exception from the setter counts as not stored, so the edit is reported as failed instead
    // of the exception reaching the view.
    try {
        stored = g->SetPropText(QStringLiteral("Delay"), QString::number(delay));
    } catch (const std::exception&) {
        stored = false;
    }
    // The cell is filled from the group, not from the typed text, so after a failed write it shows
    // what the group really holds.
    m_actGroups.setCell(row, agDelay, g->GetPropText(QStringLiteral("Delay")));
    return stored;
}

// A closed store or one without changes counts as success. An Error is shown to the user and gives
// false; other exceptions pass to the caller. assignSelected calls this itself, the group edits
// above do not.
bool TZoneController::applyPending() {
    RowStore& store = m_panel.data().panelStore();
    if (!store.isOpen() || store.changeCount() == 0)
        return true;
    try {
        store.applyUpdates();
        return true;
    } catch (const Error& e) {
        askUser(m_prompter, TPromptKind::Error, QString(), e.message(), pbOk);
        return false;
    }
}

void TZoneController::close() {
    // The rows hold plain device pointers taken from m_loops, so they go before the loop lists are
    // cleared.
    m_candidates.clear();
    m_members.clear();
    m_loops.clear();
}

} // namespace q4726
