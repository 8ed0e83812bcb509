/*
 * Builds two row lists for a chosen mode and group, the outputs that could join and those that
 * already belong, and moves selected rows into the group. Choosing an entry sets the mode and then
 * the group, which reloads the devices and refills both lists, panel outputs first and then
 * modules by loop and address. assignSelected() hands callbacks for reading, asking, clearing and
 * storing to an AssignmentPass and refills the lists when rows were taken. Changes pending in the
 * panel's row store are written by applyPending(), which close() calls before it empties the
 * lists.
 */
#include "ui/panel/OutputGroupController.h"

#include <algorithm>

#include "model/Prompter.h"
#include "model/devices/DevicesBRX.h"
#include "model/devices/DevicesWOD.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropExpansionModules.h"
#include "model/groups/PropPanelOutput.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "model/panel/Panel4726_2.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "ui/panel/AssignmentPass.h"

namespace q4726 {

namespace {

const QChar kCR(13);

QString tx(const char* text) {
    return Translate(QString::fromUtf8(text));
}

} // namespace

// Order and count must match rowCells(): six columns, or seven when the channel column follows the
// address.
QStringList outputGroupRowHeaders(bool perChannel) {
    QStringList h{tx("Descrição"), tx("Loop"), tx("Endereço")};
    if (perChannel)
        h << tx("Canal");
    h << tx("Tipo") << tx("Grupo act.") << tx("Descrição");
    return h;
}

// Both models get the same headers, so the cells from rowCells() fit either one. Only the
// candidates are given a drag type here.
TOutputGroupController::TOutputGroupController(TPanel4726_2& panel, bool perChannel, IPrompter* prompter,
                                               QObject* parent)
    : QObject(parent), m_panel(panel), m_perChannel(perChannel), m_prompter(prompter),
      m_candidates(outputGroupRowHeaders(perChannel)), m_members(outputGroupRowHeaders(perChannel)) {
    m_candidates.setObjectName(QStringLiteral("candidates"));
    m_candidates.setDragType(QString::fromLatin1(kDeviceRowsMime));
    m_members.setObjectName(QStringLiteral("members"));
}

QStringList TOutputGroupController::groupChoices() {
    return TPropZoneAlarmActGroup::OutputGroupNames();
}

// Reverses chooseEntry(): group 1 gives entry 2 and group 50 gives entry 51. With group 0 the mode
// decides, mSounder giving 0 and mFireBrigade 1; the clamp turns mProgrammable without a group
// into entry 0 instead of -1.
int TOutputGroupController::choiceIndex() const {
    return m_group > 0 ? m_group + 1 : std::clamp(m_mode - 1, 0, 1);
}

// Entry 4 selects programmable group 3. The mode is set before setGroup() because the refill
// filters by it. A negative position leaves mode, group and lists as they are.
void TOutputGroupController::chooseEntry(int position) {
    if (position >= 2) {
        m_mode = mProgrammable;
        setGroup(position - 1);
    } else if (position >= 0) {
        m_mode = position + 1;
        setGroup(0);
    }
}

// Reloads before filling because the module rows take their device pointers from m_loops.
// setMode() refills nothing, so a new mode shows only once the lists are filled again.
void TOutputGroupController::setGroup(int group) {
    m_group = group;
    m_loops.load(m_panel);
    fillCandidates();
    fillMembers();
}

// Loop i contributes outputs 2i+1 and 2i+2: loop 1 gives 3 and 4, loop 2 gives 5 and 6.
QList<int> TOutputGroupController::PanelOutputNumber() {
    QList<int> numbers;
    const int loops = m_panel.GetNumberOfLoops();
    for (int i = 1; i <= loops; ++i) {
        for (int j = 1; j <= 2; ++j)
            numbers << 2 * i + j;
    }
    TPropExpansionModules* expansion = m_panel.expansionModules();
    // With one loop this appends 7 to 10 after 3 and 4. From three loops on, the step is skipped,
    // and 7 and 8 come from loop 3 itself.
    if (expansion && loops < 3 &&
        expansion->GetPropText(QStringLiteral("Loop_Controller")) == QLatin1String("Yes")) {
        for (int n = 7; n <= 10; ++n) {
            if (!numbers.contains(n))
                numbers << n;
        }
    }
    return numbers;
}

// A number without an output object fails in every mode, which lets fillMembers() dereference the
// output right after this test.
bool TOutputGroupController::matchesOutput(int number) {
    TPropPanelOutput* output = m_panel.GetPanelOutput(number);
    if (!output)
        return false;
    switch (m_mode) {
    case mSounder:
        return output->IsSounder();
    case mFireBrigade:
        return output->IsFireBrigade();
    default:
        return output->IsProgrammable();
    }
}

// The cast rejects a null device as well as one of another class. A mode other than the two fixed
// ones counts as programmable.
bool TOutputGroupController::matchesModule(TPropDevice* device) {
    auto* module = dynamic_cast<TPropModule*>(device);
    if (!module || !module->IsOutputModule())
        return false;
    switch (m_mode) {
    case mSounder:
        return module->IsSounder();
    case mFireBrigade:
        return module->IsFireBrigade();
    default:
        return module->IsProgrammable();
    }
}

// Judges the channel and not the whole module, so one device can have channels that match
// different modes. The device must not be null.
bool TOutputGroupController::matchesChannel(TPropDevice* device, const QString& channel) {
    if (!device->IsModule() || !device->IsOutputChannel(channel))
        return false;
    switch (m_mode) {
    case mSounder:
        return device->IsSounderChannel(channel);
    case mFireBrigade:
        return device->IsFireBrigadeChannel(channel);
    default:
        return device->IsProgrammableChannel(channel);
    }
}

// The output pointer set here is what the other methods test to tell a panel output from a module.
// Output 3 gets address 1 and reads entry 2 of the zero-based output list; a number outside that
// list leaves the caption empty.
DeviceRow TOutputGroupController::outputRow(int number) const {
    DeviceRow row;
    row.output = m_panel.GetPanelOutput(number);
    row.outputNumber = number;
    row.address = number - 2;
    row.channelIndex = number - 2;
    const auto& list = m_panel.outputList();
    row.typeCaption =
        number >= 1 && number <= int(list.size()) ? Translate(list[size_t(number - 1)].first) : QString();
    return row;
}

QStringList TOutputGroupController::rowCells(const DeviceRow& row) const {
    if (row.output) {
        // Panel outputs show loop 0 and blank channel and description cells, which keeps their
        // columns aligned with the module rows.
        QStringList cells{tx("Output Painel "), QStringLiteral("0"), QString::number(row.address)};
        if (m_perChannel)
            cells << QString();
        cells << row.typeCaption << QString::number(row.output->ActivationGroup()) << QString();
        return cells;
    }
    QStringList cells{tx("Módulo"), QString::number(row.loop), QString::number(row.address)};
    if (m_perChannel)
        cells << row.channel;
    // A channel's settings carry its name in front: a channel named A reads A_Activation_Group_1.
    // A setting the device lacks gives an empty cell.
    const QString prefix = m_perChannel ? row.channel + QLatin1Char('_') : QString();
    cells << row.typeCaption << settingText(row.device, prefix + QStringLiteral("Activation_Group_1"))
          << settingText(row.device, prefix + QStringLiteral("Description"));
    return cells;
}

// Membership is not tested here, so a device already in a group stays listed, and assigning it may
// need a question. The selection is cleared before the rows it refers to.
void TOutputGroupController::fillCandidates() {
    m_candidateSelection.clear();
    m_candidates.clear();
    for (int number : PanelOutputNumber()) {
        if (matchesOutput(number)) {
            const DeviceRow row = outputRow(number);
            m_candidates.add(row, rowCells(row));
        }
    }
    for (int loop = 1; loop <= 4; ++loop) {
        for (const auto& [address, device] : m_loops.loop(loop)) {
            if (device->IsDetector())
                continue;
            DeviceRow row;
            row.device = device;
            row.loop = loop;
            row.address = address;
            row.typeCaption = deviceTypeCaption(device);
            if (!m_perChannel) {
                if (matchesModule(device))
                    m_candidates.add(row, rowCells(row));
                continue;
            }
            // Channels count from 1. The device fields stay the same for all of them; name and
            // index are replaced before each test.
            for (int c = 1; c <= device->GetChannelCount(); ++c) {
                row.channel = device->GetChannelName(c);
                row.channelIndex = c;
                if (matchesChannel(device, row.channel))
                    m_candidates.add(row, rowCells(row));
            }
        }
    }
}

// Applies the same filters as fillCandidates() and then the membership test, so the members are a
// subset of what that method lists from the same data.
void TOutputGroupController::fillMembers() {
    m_members.clear();
    for (int number : PanelOutputNumber()) {
        if (matchesOutput(number) && m_panel.GetPanelOutput(number)->HasActivationGroup(m_group)) {
            const DeviceRow row = outputRow(number);
            m_members.add(row, rowCells(row));
        }
    }
    for (int loop = 1; loop <= 4; ++loop) {
        for (const auto& [address, device] : m_loops.loop(loop)) {
            if (device->IsDetector())
                continue;
            DeviceRow row;
            row.device = device;
            row.loop = loop;
            row.address = address;
            row.typeCaption = deviceTypeCaption(device);
            if (!m_perChannel) {
                // Membership is asked through TPropModuleWOD, so a module of another class is not
                // listed here even when it matches the mode.
                auto* module = dynamic_cast<TPropModuleWOD*>(device);
                if (module && matchesModule(device) && module->IsInActivationGroup(m_group))
                    m_members.add(row, rowCells(row));
                continue;
            }
            for (int c = 1; c <= device->GetChannelCount(); ++c) {
                row.channel = device->GetChannelName(c);
                row.channelIndex = c;
                if (matchesChannel(device, row.channel) &&
                    TPropModuleBRX::IsChannelInActivationGroup(device, m_group, row.channel))
                    m_members.add(row, rowCells(row));
            }
        }
    }
}

// A module row without channels gives 0 when its device is not a TPropModuleWOD.
int TOutputGroupController::currentGroup(const DeviceRow& row) const {
    if (row.output)
        return row.output->ActivationGroup();
    if (m_perChannel)
        return TPropModuleBRX::GetChannelActivationGroup1(row.device, row.channel);
    auto* module = dynamic_cast<TPropModuleWOD*>(row.device);
    return module ? module->GetActivationGroup1IfAssigned() : 0;
}

// An output is compared with the target group. The module tests are given no group number, so they
// do not tell membership of m_group from membership of another group.
bool TOutputGroupController::needsConfirmation(const DeviceRow& row) const {
    if (row.output)
        return row.output->IsInOtherGroup(m_group);
    if (m_perChannel)
        return TPropModuleBRX::ChannelHasActivationGroup(row.device, row.channel);
    auto* module = dynamic_cast<TPropModuleWOD*>(row.device);
    if (!module)
        return false;
    // The test answers from the values last fetched.
    module->ActivationGroup1();
    module->ActivationGroup2();
    return module->HasActivationGroup();
}

// The group named in the text is the argument, not m_group. Untranslated, a module at address 5 in
// group 3 gives its type caption followed by " no endereço 5 já faz parte do GrupoAct3.", with the
// channel after the address when rows are per channel.
QString TOutputGroupController::question(const DeviceRow& row, int group) const {
    QString text = tx("Os disp. só podem fazer parte de um GrupoAct.") + kCR;
    if (!row.output)
        text += row.typeCaption;
    text += tx(" no endereço ") + QString::number(row.address);
    if (!row.output && m_perChannel)
        text += QLatin1Char(' ') + tx("Channel") + QLatin1Char(' ') + row.channel;
    text += tx(" já faz parte do GrupoAct") + QString::number(group) + QLatin1Char('.') + kCR + kCR +
            tx("Deseja alterar o GrupoAct deste dispositivo?");
    return text;
}

// Passes the same 1 for modules as take() does, so clearing and storing refer to the same
// assignment. Without channels, a device that is not a TPropModuleWOD is left untouched.
void TOutputGroupController::release(const DeviceRow& row) {
    if (row.output)
        row.output->ClearActivationGroup();
    else if (m_perChannel)
        TPropModuleBRX::ClearChannelActivationGroup(row.device, 1, row.channel);
    else if (auto* module = dynamic_cast<TPropModuleWOD*>(row.device))
        module->ClearActivationGroup(1);
}

bool TOutputGroupController::take(const DeviceRow& row) {
    bool stored = false;
    if (row.output) {
        stored = row.output->TrySetActivationGroup(m_group);
    } else if (m_perChannel) {
        stored = TPropModuleBRX::AssignChannelActivationGroup(row.device, m_group, 1, row.channel);
    } else if (auto* module = dynamic_cast<TPropModuleWOD*>(row.device)) {
        // One store: the device's own setter and the module's assignment write the same setting.
        stored = module->AssignActivationGroup(m_group, 1);
    }
    // The row joins the members only after a successful store, and its cells are read afterwards,
    // so they show the new group.
    if (stored)
        m_members.add(row, rowCells(row));
    return stored;
}

int TOutputGroupController::assignSelected() {
    QList<int> rows;
    for (const QModelIndex& index : m_candidateSelection.selectedRows())
        rows << index.row();
    // selectedRows() promises no row order; sorting makes the row numbers ascend from the top of
    // the list.
    std::sort(rows.begin(), rows.end());
    AssignmentPass pass;
    pass.target = m_group;
    // The callbacks hide the difference between outputs, channels and whole modules, so the pass
    // can treat the rows alike. They use this object's m_group, the same value as the target.
    pass.current = [this](const DeviceRow& row) { return currentGroup(row); };
    pass.needsConfirmation = [this](const DeviceRow& row, int) { return needsConfirmation(row); };
    pass.question = [this](const DeviceRow& row, int group) { return question(row, group); };
    pass.release = [this](const DeviceRow& row) { release(row); };
    pass.take = [this](const DeviceRow& row) { return take(row); };
    const AssignmentPass::Result result = pass.run(m_prompter, m_candidates, rows);
    // The taken numbers are candidate rows and hold only until the refill below, so deselecting
    // comes first.
    for (int n : result.taken)
        m_candidateSelection.select(m_candidates.index(n, 0),
                                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // Refilling updates the group shown in the candidates and puts the members, which take()
    // appended at the end, back into listing order.
    if (!result.taken.isEmpty()) {
        fillCandidates();
        fillMembers();
    }
    return int(result.taken.size());
}

// A closed store or one without changes counts as success. Only Error becomes a message; another
// exception passes on to the caller.
bool TOutputGroupController::applyPending() {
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

// A failed write returns before anything is cleared, so the rows remain usable. Clearing m_loops
// drops the pointers and leaves the devices with the panel model.
bool TOutputGroupController::close() {
    if (!applyPending())
        return false;
    m_candidates.clear();
    m_members.clear();
    m_loops.clear();
    return true;
}

} // namespace q4726
