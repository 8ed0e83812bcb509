/*
 * Keeps the property objects of the panel's detectors and modules, in one list per kind and loop
 * sorted by address, and connects each object to the panel's read and write calls. Objects are
 * made on demand and stay owned by their list; callers get bare pointers. A change of address goes
 * to the record first, then to the object, and is saved last, so a failed save can be undone on
 * both sides.
 */
#include "model/panel/PanelLoops.h"

#include <algorithm>

#include "model/groups/PropPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "platform/RowStore.h"

namespace q4726 {

namespace {

// Lets the object take a value that its record already holds, without sending it back.
class WritesDetached {
public:
    // The destructor gives the handlers back, so they return even when an exception leaves the
    // scope. The device must outlive this object.
    explicit WritesDetached(TPropDevice& device)
        : m_device(device), m_detector(std::move(device.OnDetectorWrite)),
          m_module(std::move(device.OnModuleWrite)) {
        // Moving from a handler does not promise an empty one, so both are cleared explicitly.
        device.OnDetectorWrite = nullptr;
        device.OnModuleWrite = nullptr;
    }
    ~WritesDetached() {
        m_device.OnDetectorWrite = std::move(m_detector);
        m_device.OnModuleWrite = std::move(m_module);
    }
    WritesDetached(const WritesDetached&) = delete;
    WritesDetached& operator=(const WritesDetached&) = delete;

private:
    TPropDevice& m_device;
    TPropDevice::DeviceWriteHandler m_detector;
    TPropDevice::DeviceWriteHandler m_module;
};

// The handlers take the address as quint8, so 255 is the largest that reaches them unchanged.
bool validAddress(int address) {
    return address >= 1 && address <= 255;
}

} // namespace

// --- one list -------------------------------------------------------------------------------------------

DeviceList::DeviceList() = default;
DeviceList::~DeviceList() = default;
DeviceList::DeviceList(DeviceList&&) noexcept = default;
DeviceList& DeviceList::operator=(DeviceList&&) noexcept = default;

// Zero padding makes text order follow number order within these widths: loop 1, address 25 gives
// "010025".
QString DeviceList::key(int loop, int address) {
    return QStringLiteral("%1%2").arg(loop, 2, 10, QLatin1Char('0')).arg(address, 4, 10, QLatin1Char('0'));
}

// Binary search, which relies on the entries being sorted by address. The result is the first
// entry not below the address, and so also the place for a new one.
std::vector<DeviceList::Entry>::const_iterator DeviceList::lowerBound(int address) const {
    return std::lower_bound(m_entries.begin(), m_entries.end(), address,
                            [](const Entry& entry, int value) { return entry.first < value; });
}

TPropDevice* DeviceList::at(int index) const {
    return index >= 0 && index < count() ? m_entries[size_t(index)].second.get() : nullptr;
}

TPropDevice* DeviceList::find(int address) const {
    const auto it = lowerBound(address);
    return it != m_entries.end() && it->first == address ? it->second.get() : nullptr;
}

// An object already at the address is destroyed and replaced, which leaves earlier pointers to it
// dangling.
TPropDevice* DeviceList::insert(int address, std::unique_ptr<TPropDevice> device) {
    TPropDevice* added = device.get();
    // The search gives a const iterator; adding its distance to begin() gives one that can be
    // written through.
    const auto at = m_entries.begin() + (lowerBound(address) - m_entries.begin());
    if (at != m_entries.end() && at->first == address)
        at->second = std::move(device);
    else
        m_entries.emplace(at, address, std::move(device));
    return added;
}

bool DeviceList::remove(int address) {
    const auto it = lowerBound(address);
    if (it == m_entries.end() || it->first != address)
        return false;
    m_entries.erase(it);
    return true;
}

// Never overwrites: a taken target answers false and changes nothing. Moving to the same address
// succeeds only when an object is there.
bool DeviceList::rekey(int from, int to) {
    if (from == to)
        return contains(from);
    if (contains(to))
        return false;
    const auto it = lowerBound(from);
    if (it == m_entries.end() || it->first != from)
        return false;
    // Taken out before the erase, so the object survives and pointers to it stay valid; only its
    // place in the list changes.
    std::unique_ptr<TPropDevice> device = std::move(m_entries[size_t(it - m_entries.begin())].second);
    m_entries.erase(it);
    insert(to, std::move(device));
    return true;
}

void DeviceList::clear() {
    m_entries.clear();
}

// --- the panel's lists ----------------------------------------------------------------------------------

PanelDevices::PanelDevices(TPanel4726_2& panel) : m_panel(panel) {}

PanelDevices::~PanelDevices() = default;

// Loops count from 1 and the arrays from 0. Null for a loop out of range is what lets the other
// methods take unchecked loop numbers.
DeviceList* PanelDevices::list(DeviceKind kind, int loop) {
    if (loop < 1 || loop > kMaxLoops)
        return nullptr;
    return kind == DeviceKind::Detector ? &m_detectors[size_t(loop - 1)] : &m_modules[size_t(loop - 1)];
}

const DeviceList* PanelDevices::list(DeviceKind kind, int loop) const {
    // The cast only reuses the range check; nothing is changed, and the result is const again.
    return const_cast<PanelDevices*>(this)->list(kind, loop);
}

int PanelDevices::count(DeviceKind kind, int loop) const {
    const DeviceList* devices = list(kind, loop);
    return devices ? devices->count() : 0;
}

TPropDevice* PanelDevices::byIndex(DeviceKind kind, int loop, int n) const {
    const DeviceList* devices = list(kind, loop);
    // Here n counts from 1, so 0 becomes -1, which gives null.
    return devices ? devices->at(n - 1) : nullptr;
}

TPropDevice* PanelDevices::find(DeviceKind kind, int loop, int address) const {
    const DeviceList* devices = list(kind, loop);
    return devices ? devices->find(address) : nullptr;
}

int PanelDevices::initialZone() const {
    TPropPanel4726_2* settings = m_panel.panelSettings();
    return settings ? settings->initialZone() : 0;
}

// While a scope lives, obtain uses the zone read here and does not ask the settings for each
// device. The former value is put back at the end, so scopes can be nested.
PanelDevices::RebuildScope::RebuildScope(PanelDevices& devices)
    : m_devices(devices), m_saved(devices.m_rebuildZone) {
    m_devices.m_rebuildZone = m_devices.initialZone();
}

PanelDevices::RebuildScope::~RebuildScope() {
    m_devices.m_rebuildZone = m_saved;
}

// Repeated calls for one address return the same object, and the factory runs only when there is
// none.
TPropDevice* PanelDevices::obtain(DeviceKind kind, int loop, int address, const Factory& make) {
    DeviceList* devices = list(kind, loop);
    if (!devices || !validAddress(address))
        return nullptr;
    TPropDevice* device = devices->find(address);
    if (!device) {
        // An empty factory and one that returns null end alike, with the list unchanged.
        std::unique_ptr<TPropDevice> fresh = make ? make() : nullptr;
        if (!fresh)
            return nullptr;
        const char* prefix = kind == DeviceKind::Detector ? "Detector_" : "Module_";
        fresh->SetName(QLatin1String(prefix) + QString::number(address));
        // No handler yet: these reach no record.
        fresh->SetLoop(loop);
        fresh->SetAddress(address);
        device = devices->insert(address, std::move(fresh));
    }
    bind(*device, kind);
    // Follows the panel's initial zone as it is now, not as it was when the object was made.
    device->DefaultZone = m_rebuildZone ? *m_rebuildZone : initialZone();
    return device;
}

// The handlers capture the panel and not this object, so the panel must outlive the devices. Only
// the pair for the given kind is set.
void PanelDevices::bind(TPropDevice& device, DeviceKind kind) {
    TPanel4726_2* panel = &m_panel;
    if (kind == DeviceKind::Detector) {
        device.OnDetectorRead = [panel](TPropDevice* sender, quint8 loop, quint8 address, const QString& name,
                                        QString& text) {
            panel->DetectorRead(sender, loop, address, name, text);
        };
        device.OnDetectorWrite = [panel](TPropDevice* sender, quint8 loop, quint8 address,
                                         const QString& name, const QString& text) {
            panel->DetectorWrite(sender, loop, address, name, text);
        };
    } else {
        device.OnModuleRead = [panel](TPropDevice* sender, quint8 loop, quint8 address, const QString& name,
                                      QString& text) {
            panel->ModuleRead(sender, loop, address, name, text);
        };
        device.OnModuleWrite = [panel](TPropDevice* sender, quint8 loop, quint8 address, const QString& name,
                                       const QString& text) {
            panel->ModuleWrite(sender, loop, address, name, text);
        };
    }
    // A change that did not reach the file must not pass unnoticed.
    device.OnError = [panel](TPropBase*, const QString&, const QString& message) {
        panel->DoMessage(message);
    };
}

bool PanelDevices::remove(DeviceKind kind, int loop, int address) {
    DeviceList* devices = list(kind, loop);
    return devices && devices->remove(address);
}

// Destroys the objects, so pointers obtained earlier for this loop must no longer be used.
void PanelDevices::clearLoop(int loop) {
    if (DeviceList* detectors = list(DeviceKind::Detector, loop))
        detectors->clear();
    if (DeviceList* modules = list(DeviceKind::Module, loop))
        modules->clear();
}

void PanelDevices::clearAll() {
    for (int loop = 1; loop <= kMaxLoops; ++loop)
        clearLoop(loop);
}

// Moves the object within its list and then tells it the new address; the record is left to the
// caller.
bool PanelDevices::rekey(DeviceKind kind, int loop, int from, int to) {
    DeviceList* devices = list(kind, loop);
    if (!devices || !validAddress(to) || !devices->rekey(from, to))
        return false;
    TPropDevice* device = devices->find(to);
    // Must last until the address is set, or the object could send the change on to the panel as a
    // write.
    WritesDetached detached(*device);
    device->SetAddress(to);
    return true;
}

// A given record must stand on the device being moved. With null only the object moves, and the
// result tells whether it did.
bool PanelDevices::moveDevice(DeviceKind kind, int loop, int from, int to, Dataset* record) {
    const QString add = QStringLiteral("Add");
    if (record) {
        record->edit();
        try {
            record->setField(add, QString::number(to));
            record->post();
        } catch (...) {
            // The object has not been touched yet, so dropping the edit is all there is to undo.
            record->cancel();
            throw;
        }
    }
    const bool rekeyed = rekey(kind, loop, from, to);
    if (!record)
        return rekeyed;
    try {
        record->store().applyUpdates();
    } catch (const Error&) {
        // Neither half may stay moved: the object would write into a record the file does not have.
        if (record->locateNumber(add, to)) {
            // The record is looked up by the address it carries now: after a failed move from 5 to
            // 9, the search is for 9 and 5 is written back.
            record->edit();
            record->setField(add, QString::number(from));
            record->post();
        }
        // Only a move that took place is reversed; otherwise an object that was at the target all
        // along would be moved away.
        if (rekeyed)
            rekey(kind, loop, to, from);
        // Passed on after the undo, so the caller still learns that saving failed.
        throw;
    }
    return true;
}

} // namespace q4726
