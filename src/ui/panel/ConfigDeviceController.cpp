/*
 * Edits the detectors and modules of one panel loop through address tables: edition 0 shows both
 * kinds in one table, edition 1 has a table for each kind. open() has to succeed first, because it
 * picks the grid that indexes the per-grid state; close() takes the device callbacks off again.
 * Adding, moving and pasting check that the target addresses are free; they and deleting then
 * change the panel inside batch(), refill the table and announce the device to show. Devices can
 * be deleted and re-created on the way, so m_device is looked up again or cleared after such a
 * change.
 */
#include "ui/panel/ConfigDeviceController.h"

#include <QMetaObject>
#include <algorithm>

#include "model/Prompter.h"
#include "model/devices/GenericDeviceComponent.h"
#include "model/files/dmPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "model/text/ResStrings.h"
#include "platform/BatchScope.h"
#include "platform/Error.h"

namespace q4726 {

namespace {

QString tx(const char* text) {
    return Translate(QString::fromUtf8(text));
}

const QStringList kModelsBrx{QStringLiteral("OD"),   QStringLiteral("OHD"),  QStringLiteral("HD"),
                             QStringLiteral("1ZM"),  QStringLiteral("MCP"),  QStringLiteral("1SO"),
                             QStringLiteral("SD"),   QStringLiteral("1I"),   QStringLiteral("4I"),
                             QStringLiteral("2I1O"), QStringLiteral("2I2O"), QStringLiteral("4I4O")};
// The first three entries are detectors. The rest are modules whose type is the list index minus
// 3, so "1ZM" at index 3 is module type 0.
constexpr int kBrxDetectorModels = 3;
const QStringList kDetectorsWod{QStringLiteral("ID"), QStringLiteral("OD"), QStringLiteral("OHD"),
                                QStringLiteral("HD")};
// The order matters: the constants below are positions in this list, and addDevices passes a
// position on as the module type.
const QStringList kModulesWod{QStringLiteral("1ZM"),  QStringLiteral("MCP"), QStringLiteral("1O"),
                              QStringLiteral("1SO"),  QStringLiteral("SD"),  QStringLiteral("1I"),
                              QStringLiteral("1I1O"), QStringLiteral("QVA"), QStringLiteral("4O"),
                              QStringLiteral("4ZM")};
// The four-point module types of edition 1, and the single-point type each one adds.
constexpr int kWod4O = 8;
constexpr int kWod4ZM = 9;
constexpr int kWod1O = 2;
constexpr int kWod1ZM = 0;

const QString kDeviceType = QStringLiteral("Device_Type");

// Matches by suffix, so one test covers OpMode, DayOpMode and NightOpMode as well as channel names
// such as C1_OP_Mode.
bool isModeSetting(const QString& name) {
    return name.endsWith(QLatin1String("OpMode"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String("OP_Mode"), Qt::CaseInsensitive);
}

} // namespace

TConfigDeviceController::TConfigDeviceController(TPanel4726_2& panel, int loop, int edition,
                                                 IPrompter* prompter, QObject* parent)
    : QObject(parent), m_panel(panel), m_loop(loop), m_edition(edition), m_prompter(prompter) {
    // Index 0 is the detector table and 1 the module table; the per-grid arrays are indexed by
    // m_grid - 1 elsewhere.
    for (int g = 0; g < 2; ++g) {
        m_models[g] = std::make_unique<TextTableModel>(QStringList{QString(), QString(), QString()});
        m_models[g]->setObjectName(g == 0 ? QStringLiteral("sgDetectors") : QStringLiteral("sgModules"));
        m_models[g]->setDragType(QString::fromLatin1(kDeviceRowsMime));
    }
}

TConfigDeviceController::~TConfigDeviceController() {
    // The callbacks on the devices capture this object, so they must be gone before it is.
    close();
}

void TConfigDeviceController::tell(const QString& text) {
    askUser(m_prompter, TPromptKind::Information, QString(), text, pbOk);
}

// Runs a step inside a BatchScope on the panel's store and commits once the step has returned,
// whatever its result. An Error thrown by the step skips the commit, is told to the user and makes
// the result false; other exceptions pass through.
template <typename F>
bool TConfigDeviceController::batch(F&& step) {
    bool result = false;
    try {
        BatchScope scope(m_panel.data().panelStore());
        result = step();
        scope.commit();
    } catch (const Error& e) {
        tell(e.message());
    }
    return result;
}

bool TConfigDeviceController::open() {
    // The loop first; the edition is checked (and told) even when the loop is missing.
    bool usable = true;
    if (!m_panel.LoopExists(m_loop)) {
        tell(tx("Nenhuma BD do loop %d").replace(QLatin1String("%d"), QString::number(m_loop)));
        usable = false;
    }
    if (m_edition != 0 && m_edition != 1) {
        tell(tx("Protocolo de loop inválido"));
        usable = false;
    }
    if (!usable)
        return false;
    m_loopClass = m_panel.IsLoopClassB(m_loop) ? 1 : 0;
    m_panel.SetLoopClass(m_loop, m_loopClass);
    m_grid = gDetectors;
    fillGrid();
    return true;
}

// Goes over every device of the loop, not just m_device, because installHandlers leaves its
// callbacks on devices that were shown earlier. Device indexes start at 1.
void TConfigDeviceController::close() {
    const auto detach = [](TPropDevice* device) {
        if (device) {
            device->OnValidate = nullptr;
            device->OnEditing = nullptr;
        }
    };
    for (int n = 1; n <= m_panel.GetDetectorCount(m_loop); ++n)
        detach(m_panel.GetDetectorByIndex(m_loop, n));
    for (int n = 1; n <= m_panel.GetModuleCount(m_loop); ++n)
        detach(m_panel.GetModuleByIndex(m_loop, n));
    m_device = nullptr;
}

// --- grids -------------------------------------------------------------------------------------------------

void TConfigDeviceController::setCurrentGrid(int grid) {
    if (m_edition != 1 || (grid != gDetectors && grid != gModules) || grid == m_grid)
        return;
    // Set before filling, since fillGrid and the address range work on m_grid. A table is filled
    // when it is first shown; after that the switch keeps its rows and its selection.
    m_grid = grid;
    if (!isFilled(grid))
        fillGrid();
    m_device = nullptr;
    // 0 lies below every address range, so addAtCurrent asks for a row until one is clicked in the
    // new grid.
    m_current = 0;
    emit showDevice(nullptr);
    emit editorsHidden();
    emit statusChanged();
}

// With lastAddress this gives the table's range: 1 to 128 in edition 0; in edition 1, 1 to 125 for
// detectors and 128 to 252 for modules. Addresses 126 and 127 belong to neither grid.
int TConfigDeviceController::firstAddress(int grid) const {
    return m_edition == 1 && grid == gModules ? 128 : 1;
}

int TConfigDeviceController::lastAddress(int grid) const {
    if (m_edition == 0)
        return 128;
    return grid == gModules ? 252 : 125;
}

// In edition 1 this sees only the kind of the current grid: with the detector grid active, a
// module address is out of range and gives null.
TPropDevice* TConfigDeviceController::deviceAt(int address) {
    if (address < firstAddress() || address > lastAddress())
        return nullptr;
    if (m_edition == 0)
        return m_panel.GetDevice(m_loop, address);
    if (m_grid == gDetectors)
        return m_panel.FindDetector(m_loop, address);
    return m_panel.FindModule(m_loop, address);
}

// Edition 0 keeps a description per channel. The channel of the open page is used if the device
// has it, otherwise the first channel: page 3 is I2, giving "I2_Description", or "C1_Description"
// on a device whose only channel is C1. Without a device it is C1.
QString TConfigDeviceController::descriptionSetting(TPropDevice* device) const {
    if (m_edition != 0)
        return QStringLiteral("Description");
    QString channel = device ? device->GetChannelName(1) : QStringLiteral("C1");
    if (m_page >= 1 && m_page <= kChannelPages && device) {
        const QString page = channelPages().at(m_page - 1);
        for (int k = 1; k <= device->GetChannelCount(); ++k)
            if (device->GetChannelName(k) == page)
                channel = page;
    }
    return channel + QStringLiteral("_Description");
}

// Rebuilds the whole table of the current grid: every address gets a row, and the devices are then
// written into theirs. The module grid of edition 1 has 252 - 128 + 1 = 125 rows, and address 130
// lands in row 130 - 128 = 2.
void TConfigDeviceController::fillGrid() {
    m_filled[m_grid - 1] = true;
    const int first = firstAddress();
    const int rows = lastAddress() - first + 1;
    std::vector<QStringList> cells(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        cells[size_t(r)] = QStringList{QString::number(first + r), QString(), QString()};
    const auto put = [&](TPropDevice* device) {
        if (!device)
            return;
        const int row = device->Address() - first;
        if (row < 0 || row >= rows)
            return;
        // A device whose settings can't be read keeps the cells filled so far, and the remaining
        // devices are still listed.
        try {
            QStringList& c = cells[size_t(row)];
            c[cType] = device->GetEnumCaption(kDeviceType, device->GetPropText(kDeviceType));
            // The list shows each device by its first channel; only the current row follows the page.
            c[cDescription] = device->GetPropText(m_edition == 0 ? device->GetChannelName(1) +
                                                                       QStringLiteral("_Description")
                                                                 : QStringLiteral("Description"));
        } catch (const Error&) {
        }
    };
    // In edition 0 both conditions hold, so detectors and modules share the one table.
    if (m_edition == 0 || m_grid == gDetectors)
        for (int n = 1; n <= m_panel.GetDetectorCount(m_loop); ++n)
            put(m_panel.GetDetectorByIndex(m_loop, n));
    if (m_edition == 0 || m_grid == gModules)
        for (int n = 1; n <= m_panel.GetModuleCount(m_loop); ++n)
            put(m_panel.GetModuleByIndex(m_loop, n));
    TextTableModel& model = currentModel();
    model.resetCells(std::move(cells));
    markSelection();
    emit statusChanged();
}

// Derives the highlighted rows from m_selection, which is kept by address. It has to be called
// after each change of the selection, because select() and reset() leave the table alone.
void TConfigDeviceController::markSelection() {
    QSet<int> rows;
    const int first = firstAddress();
    for (int a = first; a <= lastAddress(); ++a)
        if (isSelected(a))
            rows.insert(a - first);
    currentModel().setHighlighted(rows);
}

// --- model lists -------------------------------------------------------------------------------------------

QStringList TConfigDeviceController::modelCaptions(bool modules) const {
    // Edition 0 ignores the argument: its single list holds both kinds, and isModuleEntry tells
    // them apart.
    if (m_edition == 0)
        return kModelsBrx;
    return modules ? kModulesWod : kDetectorsWod;
}

// False for every entry of edition 1, whose lists are already split by kind, so there it says
// nothing about the kind.
bool TConfigDeviceController::isModuleEntry(int listIndex) const {
    return m_edition == 0 && listIndex >= kBrxDetectorModels;
}

int TConfigDeviceController::pointsOfModel(int listIndex) const {
    // Only edition 1's module entries 4O and 4ZM take four addresses; edition 0's 8 and 9 are single modules.
    return m_edition == 1 && m_grid == gModules && (listIndex == kWod4O || listIndex == kWod4ZM) ? 4 : 1;
}

// --- adding ------------------------------------------------------------------------------------------------

bool TConfigDeviceController::checkFreeRange(int start, int count, const std::vector<int>& own) {
    // Checks start to start + count - 1. A range that leaves the grid is refused without a
    // message, for example 4 modules from 250, which would end at 253; an occupied address is
    // named to the user. Addresses in own count as free, because the caller is about to vacate
    // them.
    if (count <= 0)
        return true;
    const int end = start + count - 1;
    if (start < firstAddress() || end > lastAddress())
        return false;
    for (int a = start; a <= end; ++a) {
        if (!deviceAt(a) || std::find(own.begin(), own.end(), a) != own.end())
            continue;
        tell(tx("O endereço do disp. %d já está em utilização")
                 .replace(QLatin1String("%d"), QString::number(a)));
        return false;
    }
    return true;
}

// The type is the ordinal within its own kind, not an index into the combined list of edition 0.
void TConfigDeviceController::addOne(bool detector, int address, int type) {
    if (detector)
        m_panel.AddDetector(m_loop, address, type);
    else
        m_panel.AddModule(m_loop, address, type);
}

bool TConfigDeviceController::addDevices(int start, int listIndex, bool module, int quantity) {
    // Only an entry of the kind's list names a model.
    if (listIndex < 0 || listIndex >= modelCaptions(module).size() ||
        (m_edition == 0 && isModuleEntry(listIndex) != module))
        return false;
    // Cleared before the range check, which is why the failing path below has to refresh the
    // highlights.
    m_selection[m_grid - 1].reset();
    const int q = std::max(1, quantity);
    // Counts addresses, not entries: two "4O" modules take 2 * 4 = 8. A quantity below 1 counts as
    // 1.
    const int n = q * pointsOfModel(listIndex);
    int type = listIndex;
    if (m_edition == 0 && module)
        type -= kBrxDetectorModels;
    // A four-point entry is stored as single-point modules on consecutive addresses: "4O" at 130
    // adds a "1O" at each of 130 to 133.
    if (m_edition == 1 && module) {
        if (type == kWod4O)
            type = kWod1O;
        else if (type == kWod4ZM)
            type = kWod1ZM;
    }
    if (!checkFreeRange(start, n)) {
        markSelection();
        return false;
    }
    batch([&] {
        for (int a = start; a < start + n; ++a)
            addOne(!module, a, type);
        // The objects by index: a lookup by address would fetch and restrict each module again.
        if (module && n > 1)
            for (int k = 1; k <= m_panel.GetModuleCount(m_loop); ++k)
                if (TPropDevice* device = m_panel.GetModuleByIndex(m_loop, k))
                    if (device->Address() >= start && device->Address() < start + n)
                        device->SetReadOnly(kDeviceType);
        return true;
    });
    // Read back from the panel instead of assumed: if no device is found at start, nothing is
    // selected and showDevice gets null.
    m_current = start;
    m_device = deviceAt(start);
    if (m_device) {
        select(start);
        installHandlers(m_device);
    }
    emit editorsHidden();
    fillGrid();
    emit showDevice(m_device);
    return true;
}

// Each precondition has its own message, in the order the user has to meet them: a model, a row, a
// free address. Only the clicked address is tested here; addDevices checks the rest of the range.
bool TConfigDeviceController::addAtCurrent(int listIndex, bool module, int quantity) {
    if (listIndex < 0) {
        tell(tx("Selec. primeiro um tipo de dispositivo"));
        return false;
    }
    if (m_current < firstAddress() || m_current > lastAddress()) {
        tell(tx("Seleccione o endereço do dispositivo clicando numa linha"));
        return false;
    }
    if (deviceAt(m_current)) {
        tell(tx("O endereço do disp. %d já está em utilização")
                 .replace(QLatin1String("%d"), QString::number(m_current)));
        return false;
    }
    return addDevices(m_current, listIndex, module, quantity);
}

// --- blocks and moves --------------------------------------------------------------------------------------

std::vector<int> TConfigDeviceController::blockOf(int address) {
    // Collects the addresses that belong together with this one. A multi-point module of edition 1
    // covers several neighbouring addresses, each with its own device, and moving, deleting and
    // selecting treat them as one. The result is empty without a device and just the address for a
    // single point.
    TPropDevice* device = deviceAt(address);
    if (!device)
        return {};
    const int points = m_edition == 1 ? device->GetPointCount() : 1;
    if (points <= 1)
        return {address};
    const int type = device->GetTypeOrdinal();
    const auto sameType = [&](int a) {
        TPropDevice* other = deviceAt(a);
        return other && other->IsModule() == device->IsModule() && other->GetTypeOrdinal() == type;
    };
    // Neighbouring blocks of the same type form one unbroken run, so the start of the run is found
    // first and the blocks are counted from there.
    int runStart = address;
    while (runStart - 1 >= firstAddress() && sameType(runStart - 1))
        --runStart;
    // The integer division rounds down to a block start: with 4 points, a run from 130 and address
    // 135, 5 / 4 * 4 = 4, so the block starts at 134.
    const int start = runStart + (address - runStart) / points * points;
    // A run that is not a whole number of blocks ends in a short one: only modules that are there count.
    std::vector<int> block;
    for (int a = start; a < start + points && a <= lastAddress(); ++a) {
        if (!sameType(a))
            break;
        block.push_back(a);
    }
    return block;
}

// An empty address is its own start, so the result can be used without checking for a device.
int TConfigDeviceController::blockStart(int address) {
    const std::vector<int> block = blockOf(address);
    return block.empty() ? address : block.front();
}

// from may be any address of a block, while to is where the first address of the block goes. False
// means that nothing was there, that the block already starts at to, that the target was refused
// or that the change failed.
bool TConfigDeviceController::moveDevice(int from, int to) {
    const std::vector<int> block = blockOf(from);
    if (block.empty() || to == block.front())
        return false;
    const int start = block.front();
    const int span = block.back() - start + 1;
    // Checked before anything changes; the block's own addresses count as free.
    if (!checkFreeRange(to, span, block))
        return false;
    bool moved = false;
    if (block.size() == 1 && span == 1) {
        TPropDevice* device = deviceAt(from);
        moved = batch([&] {
            return device->IsDetector() ? m_panel.ChangeDetectorAddress(m_loop, from, to)
                                        : m_panel.ChangeModuleAddress(m_loop, from, to);
        });
    } else {
        // A longer block is deleted and re-created, so its settings are saved before the devices
        // go. All old addresses are emptied before the first new one is filled, because the ranges
        // may overlap, as when 130 to 133 moves to 132.
        std::vector<std::pair<int, Snapshot>> kept;
        for (int a : block)
            kept.emplace_back(a - start, snapshotOf(deviceAt(a)));
        moved = batch([&] {
            for (int a : block)
                m_panel.DeleteDevice(m_loop, a);
            for (const auto& [offset, snapshot] : kept) {
                addOne(snapshot.detector, to + offset, snapshot.type);
                applySnapshot(snapshot, deviceAt(to + offset));
            }
            return true;
        });
    }
    if (!moved)
        return false;
    // The selection goes with the devices, so that no empty address stays selected.
    std::vector<int> carried;
    // New addresses are collected here and selected only after the loop. Moving 130 to 133 onto
    // 132, marking 132 at once would have it cleared again when the loop reaches the old 132.
    // select() also needs the devices to be in place already.
    for (int a : block)
        if (isSelected(a)) {
            carried.push_back(to + a - start);
            m_selection[m_grid - 1].reset(size_t(a));
        }
    for (int a : carried)
        select(a);
    // The block path has deleted the old objects, so the pointer must not be kept.
    m_device = nullptr;
    emit editorsHidden();
    fillGrid();
    emit showDevice(nullptr);
    return true;
}

// AskNumber starts from the current address and may be unset, in which case nothing happens.
// m_current follows only after a successful move, because moveDevice leaves it alone.
bool TConfigDeviceController::changeAddressOfCurrent() {
    if (!deviceAt(m_current) || !AskNumber)
        return false;
    int value = m_current;
    if (!AskNumber(firstAddress(), lastAddress(), value) || value == m_current)
        return false;
    const int old = m_current;
    if (!moveDevice(old, value))
        return false;
    m_selection[m_grid - 1].reset(size_t(old));
    if (deviceAt(value))
        select(value);
    m_current = value;
    markSelection();
    return true;
}

void TConfigDeviceController::deleteSelection() {
    // Sent before the deletion so that the listeners let go of the device while it still exists.
    emit showDevice(nullptr);
    m_page = 0;
    batch([&] {
        for (int a = firstAddress(); a <= lastAddress(); ++a) {
            if (!isSelected(a) || !deviceAt(a))
                continue;
            // One selected point removes its whole block. The block's later addresses are then
            // empty, and the loop skips them.
            for (int b : blockOf(a))
                m_panel.DeleteDevice(m_loop, b);
        }
        return true;
    });
    m_selection[m_grid - 1].reset();
    m_device = nullptr;
    emit editorsHidden();
    fillGrid();
    emit showDevice(nullptr);
}

// --- clipboard ---------------------------------------------------------------------------------------------

TConfigDeviceController::Snapshot TConfigDeviceController::snapshotOf(TPropDevice* device) {
    // Takes what is needed to create the device again elsewhere: kind, type and settings. The
    // address is left out, since the caller chooses the new one.
    Snapshot s;
    if (!device)
        return s;
    s.detector = device->IsDetector();
    s.type = device->GetTypeOrdinal();
    QStringList names;
    if (m_edition == 1) {
        names = s.detector ? QStringList{QStringLiteral("Description"), QStringLiteral("Zone"),
                                         QStringLiteral("Control"), QStringLiteral("DayOpMode"),
                                         QStringLiteral("NightOpMode")}
                           : QStringList{QStringLiteral("Description"),
                                         QStringLiteral("Zone"),
                                         QStringLiteral("Control"),
                                         QStringLiteral("OpMode"),
                                         QStringLiteral("Activation_Group_1"),
                                         QStringLiteral("Activation_Group_2"),
                                         QStringLiteral("Mode_1"),
                                         QStringLiteral("Mode_2")};
    } else {
        // Edition 0 copies every published setting except the address, loop, protocol and type,
        // which addOne settles when the device is re-created.
        for (const QString& name : device->GetPublishedNames())
            if (name.compare(QLatin1String("Address"), Qt::CaseInsensitive) != 0 &&
                name.compare(QLatin1String("Loop"), Qt::CaseInsensitive) != 0 &&
                name.compare(QLatin1String("Protocol"), Qt::CaseInsensitive) != 0 &&
                name.compare(kDeviceType, Qt::CaseInsensitive) != 0)
                names << name;
    }
    for (const QString& name : names) {
        // A setting that can't be read is left out of the snapshot, so the copy keeps its own
        // value for it.
        try {
            if (device->HasSetting(name))
                s.settings.emplace_back(name, device->GetPropText(name));
        } catch (const Error&) {
        }
    }
    return s;
}

// Writes the modes first and the other settings after them, so that whatever a mode change does to
// another setting, the copied value is written last. A detector of edition 1 gets DayOpMode and
// NightOpMode before Description, Zone and Control. A setting that is refused is skipped.
void TConfigDeviceController::applySnapshot(const Snapshot& snapshot, TPropDevice* target) {
    if (!target)
        return;
    const auto write = [target](const std::pair<QString, QString>& setting) {
        try {
            target->SetPropText(setting.first, setting.second);
        } catch (const Error&) {
        }
    };
    for (const auto& setting : snapshot.settings)
        if (isModeSetting(setting.first))
            write(setting);
    for (const auto& setting : snapshot.settings)
        if (!isModeSetting(setting.first))
            write(setting);
}

// Entries are kept in address order without their addresses, so gaps close on pasting: devices
// copied from 5 and 9 and pasted at 20 land on 20 and 21. Copying an empty selection empties the
// clipboard.
void TConfigDeviceController::copySelection() {
    m_clipboard.clear();
    for (int a = firstAddress(); a <= lastAddress(); ++a)
        if (isSelected(a))
            if (TPropDevice* device = deviceAt(a))
                m_clipboard.push_back(snapshotOf(device));
}

bool TConfigDeviceController::pasteDevices(int start) {
    if (m_clipboard.empty())
        return false;
    // Edition 1 re-creates an entry only in the grid of its own kind.
    if (m_edition == 1)
        for (const Snapshot& s : m_clipboard)
            if (s.detector != (m_grid == gDetectors))
                return false;
    // Every entry takes one address, so the number of entries is the length of the range. All of
    // it is checked before the first device is added.
    if (!checkFreeRange(start, int(m_clipboard.size())))
        return false;
    batch([&] {
        int a = start;
        for (const Snapshot& s : m_clipboard) {
            int type = s.type;
            // A snapshot stands for a single address, so a four-point type is re-created as its
            // single-point type; otherwise one entry would claim four addresses.
            if (m_edition == 1 && !s.detector)
                type = type == kWod4O ? kWod1O : type == kWod4ZM ? kWod1ZM : type;
            addOne(s.detector, a, type);
            applySnapshot(s, deviceAt(a));
            ++a;
        }
        return true;
    });
    // The last pasted device is the one shown: three entries pasted at 20 show address 22.
    m_device = deviceAt(start + int(m_clipboard.size()) - 1);
    emit editorsHidden();
    fillGrid();
    emit showDevice(m_device);
    return true;
}

// --- selection ---------------------------------------------------------------------------------------------

std::vector<int> TConfigDeviceController::selectedAddresses() const {
    std::vector<int> out;
    for (int a = firstAddress(); a <= lastAddress(); ++a)
        if (isSelected(a))
            out.push_back(a);
    return out;
}

// Clears the current grid only; in edition 1 the other grid keeps its marks.
void TConfigDeviceController::clearSelection() {
    m_selection[m_grid - 1].reset();
    markSelection();
}

// Empty addresses are ignored, so callers can pass a whole range. The bound keeps the index inside
// the selection set.
void TConfigDeviceController::select(int address) {
    if (address >= 0 && address < 512 && deviceAt(address))
        m_selection[m_grid - 1].set(size_t(address));
}

void TConfigDeviceController::installHandlers(TPropDevice* device) {
    if (!device)
        return;
    // A changed description refills the table, and a changed mode shows the device again so that
    // its properties are rebuilt. Every value is accepted.
    device->OnValidate = [this](TPropBase* sender, const QString& name) {
        // Detached while it runs: a rebuild reads settings, which must not validate again.
        if (m_validating)
            return true;
        m_validating = true;
        if (name.endsWith(QLatin1String("Description"), Qt::CaseInsensitive))
            fillGrid();
        else if (isModeSetting(name))
            emit showDevice(static_cast<TPropDevice*>(sender));
        m_validating = false;
        return true;
    };
    // Mirrors the text into the table while it is typed, without touching the panel. With
    // m_current at 0 there is no row to write to.
    device->OnEditing = [this](TPropBase*, const QString& name, const QString& text) {
        if (name.endsWith(QLatin1String("Description"), Qt::CaseInsensitive) && m_current > 0)
            currentModel().setCell(rowOfAddress(m_current), cDescription, text);
    };
}

// Adds to the selection without clearing it, which lets a Ctrl click gather several blocks.
void TConfigDeviceController::showBlockOf(int address) {
    for (int a : blockOf(address))
        select(a);
}

void TConfigDeviceController::selectCell(int address, bool ctrl) {
    if (address < firstAddress() || address > lastAddress())
        return;
    // Sent while m_current still names the old row, so a listener that passes on a last edit
    // through OnEditing writes to that row and not to the new one.
    emit editorsHidden();
    m_current = address;
    m_device = deviceAt(address);
    if (m_device) {
        if (!ctrl)
            m_selection[m_grid - 1].reset();
        showBlockOf(address);
        installHandlers(m_device);
        emit showDevice(m_device);
    } else {
        // A click on an empty row drops the selection even with Ctrl held. m_current stays on the
        // row, so a device can be added there.
        m_page = 0;
        m_selection[m_grid - 1].reset();
        emit showDevice(nullptr);
    }
    markSelection();
}

// A range takes two Shift presses: the first sets the anchor, the second fills up to its address.
// Shift on 5 and then on 9 selects 5 and adds 6 to 9, skipping empty addresses. A press without
// Shift drops the anchor.
void TConfigDeviceController::pressRow(int address, bool ctrl, bool shift) {
    if (address < firstAddress() || address > lastAddress())
        return;
    if (!shift) {
        m_anchor = 0;
        selectCell(address, ctrl);
        return;
    }
    if (m_anchor == 0) {
        selectCell(address, ctrl);
        m_anchor = address;
        select(address);
        markSelection();
        return;
    }
    for (int a = m_anchor + 1; a <= address; ++a)
        select(a);
    // The range is finished, so the next Shift press starts a new one. m_current and the device
    // shown stay with the first press.
    m_anchor = 0;
    markSelection();
}

// Covers the current grid only. m_device ends up as the device with the highest address, and that
// one is shown.
void TConfigDeviceController::selectAll() {
    m_selection[m_grid - 1].reset();
    emit showDevice(nullptr);
    for (int a = firstAddress(); a <= lastAddress(); ++a)
        if (TPropDevice* device = deviceAt(a)) {
            select(a);
            m_device = device;
        }
    if (m_device)
        emit showDevice(m_device);
    markSelection();
}

// --- loop class and status ---------------------------------------------------------------------------------

void TConfigDeviceController::setLoopClass(int index) {
    // Any index other than 1 counts as class 0. The value goes to the panel at once, outside
    // batch().
    m_loopClass = index == 1 ? 1 : 0;
    m_panel.SetLoopClass(m_loop, m_loopClass);
}

// Edition 0 gives three texts, edition 1 two: the total of the loop and the count for the current
// grid's kind.
QStringList TConfigDeviceController::statusTexts() {
    const int detectors = m_panel.GetDetectorCount(m_loop);
    const int modules = m_panel.GetModuleCount(m_loop);
    QStringList texts{tx("Total Disp.:") + QString::number(m_panel.GetDeviceCount(m_loop))};
    if (m_edition == 0)
        texts << tx("Detectores: ") + QString::number(detectors)
              << tx("Módulos: ") + QString::number(modules);
    else if (m_grid == gDetectors)
        texts << tx("Detectores: ") + QString::number(detectors);
    else
        texts << tx("Módulos: ") + QString::number(modules);
    return texts;
}

// --- property pages ----------------------------------------------------------------------------------------

const QStringList& TConfigDeviceController::channelPages() {
    // The order defines the page numbers, since m_page is the index plus 1: C1 is page 1, I1 page
    // 2, O1 page 6. kChannelPages has to match the length of the list, as it guards the at()
    // calls.
    static const QStringList pages{QStringLiteral("C1"), QStringLiteral("I1"), QStringLiteral("I2"),
                                   QStringLiteral("I3"), QStringLiteral("I4"), QStringLiteral("O1"),
                                   QStringLiteral("O2"), QStringLiteral("O3"), QStringLiteral("O4")};
    return pages;
}

// Lists pages in the device's channel order and skips channels that have no page: I1 and O1 give 2
// and 6.
std::vector<int> TConfigDeviceController::pagesOf(TPropDevice* device) {
    std::vector<int> pages;
    if (!device)
        return pages;
    for (int k = 1; k <= device->GetChannelCount(); ++k) {
        const int p = int(channelPages().indexOf(device->GetChannelName(k)));
        if (p >= 0)
            pages.push_back(p + 1);
    }
    return pages;
}

void TConfigDeviceController::setupProperties(TPropDevice* device) {
    if (!device)
        return;
    try {
        // Edition 1 has no channel pages, so m_page plays no part here.
        if (m_edition == 1) {
            for (const char* name : {"Loop", "Address", "Device_Type", "Description", "OpMode", "Control"})
                if (device->HasSetting(QLatin1String(name)))
                    device->ShowProperty(QLatin1String(name), true);
            device->SetReadOnly(QStringLiteral("Loop"));
            device->SetReadOnly(QStringLiteral("Address"));
            device->SetReadOnly(QStringLiteral("Zone"));
            if (device->IsDetector())
                device->ShowProperty(QStringLiteral("NightOpMode"), true);
            else if (device->GetPointCount() > 1)
                device->SetReadOnly(kDeviceType);
            return;
        }
        // With no page chosen the properties stay as they were.
        if (m_page < 1 || m_page > kChannelPages)
            return;
        const QString page = channelPages().at(m_page - 1);
        // Everything is hidden first, so that nothing from the previous page stays visible.
        device->HideAll();
        QStringList shown{QStringLiteral("Address"), kDeviceType};
        // Builds the setting name for the open page: on page 2, "Zone" becomes "I1_Zone".
        const auto channel = [&page](const char* suffix) {
            return page + QLatin1Char('_') + QLatin1String(suffix);
        };
        if (m_page == 1) {
            shown << channel("Description") << channel("Control");
            if (device->IsDetector()) {
                shown << channel("Zone") << channel("DayOpMode") << channel("NightOpMode");
            } else {
                shown << channel("OP_Mode");
                // The cast gives null for a device that is not a TPropModule, which then gets the
                // activation group like a module without inputs.
                auto* module = dynamic_cast<TPropModule*>(device);
                shown << (module && module->IsInputModule() ? channel("Zone")
                                                            : channel("Activation_Group_1"));
            }
        } else {
            shown << channel("Description") << channel("Zone") << channel("Control") << channel("OP_Mode")
                  << channel("Activation_Group_1");
        }
        // The list may name settings this device doesn't have, such as a zone on an output
        // channel, so each one is tested before it is shown.
        for (const QString& name : shown)
            if (device->HasSetting(name))
                device->ShowProperty(name, true);
    } catch (const Error&) {
    }
}

// The message waits for the event loop, so the caller finishes first. Posts made before it runs
// share one call and replace the text: after A and then B only B is told. The call is bound to
// this object and is dropped if the object is destroyed first.
void TConfigDeviceController::postDeferredMessage(const QString& text) {
    m_deferred = text;
    if (m_deferredPending)
        return;
    m_deferredPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the message is shown, so a post made while the user is being asked
            // queues a call of its own.
            m_deferredPending = false;
            if (!m_deferred.isEmpty())
                tell(m_deferred);
            m_deferred.clear();
        },
        Qt::QueuedConnection);
}

} // namespace q4726
