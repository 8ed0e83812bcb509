#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/devices/GenericDeviceComponent.h"

namespace q4726 {

class Dataset;
class TPanel4726_2;

enum class DeviceKind : uint8_t { Detector, Module };

// The device objects of one kind on one loop, in address order. The list owns them: an entry removed or
// replaced frees its object.
class DeviceList {
public:
    DeviceList();
    ~DeviceList();
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
    DeviceList(DeviceList&&) noexcept;
    DeviceList& operator=(DeviceList&&) noexcept;

    // The loop in two digits and the address in four ("010005"): text order is address order.
    static QString key(int loop, int address);

    int count() const { return int(m_entries.size()); }
    // 0-based; null out of range.
    TPropDevice* at(int index) const;
    TPropDevice* find(int address) const;
    bool contains(int address) const { return find(address) != nullptr; }
    // Adds the object under the address; an object already there is freed.
    TPropDevice* insert(int address, std::unique_ptr<TPropDevice> device);
    // Frees the object at the address; false when there was none.
    bool remove(int address);
    // Moves the entry of `from` to `to`; false when `from` is absent or `to` is taken.
    bool rekey(int from, int to);
    void clear();

private:
    using Entry = std::pair<int, std::unique_ptr<TPropDevice>>;
    std::vector<Entry>::const_iterator lowerBound(int address) const;

    std::vector<Entry> m_entries;
};

// The panel model's device objects, per loop 1..4 a detector list and a module list, and the steps that
// every brand takes to fetch, create, move and drop them.
class PanelDevices {
public:
    static constexpr int kMaxLoops = 4;
    using Factory = std::function<std::unique_ptr<TPropDevice>()>;

    explicit PanelDevices(TPanel4726_2& panel);
    ~PanelDevices();
    PanelDevices(const PanelDevices&) = delete;
    PanelDevices& operator=(const PanelDevices&) = delete;

    // Null outside loops 1..4.
    DeviceList* list(DeviceKind kind, int loop);
    const DeviceList* list(DeviceKind kind, int loop) const;
    int count(DeviceKind kind, int loop) const;
    // n is 1-based; null out of range.
    TPropDevice* byIndex(DeviceKind kind, int loop, int n) const;
    TPropDevice* find(DeviceKind kind, int loop, int address) const;

    // The object at the address, or a new one from `make` (null: none is created), named "Detector_" or
    // "Module_" + address and placed at its loop and address before any handler is bound, so that creating
    // it writes nothing. On every call the panel's handlers are bound and the default zone is set to the
    // panel's current initial zone. Null outside loops 1..4 and addresses 1..255.
    TPropDevice* obtain(DeviceKind kind, int loop, int address, const Factory& make);

    // Frees the object at the address; false when there was none.
    bool remove(DeviceKind kind, int loop, int address);
    void clearLoop(int loop);
    void clearAll();

    // Moves the entry to the new address and gives the object that address, without writing: the caller
    // has moved (or had no) record. False when the old address has no object or the new one is taken.
    bool rekey(DeviceKind kind, int loop, int from, int to);

    // Moves a device to a free address: the record (the current row of its dataset, or null when there is
    // none) gets the new Add and is applied, and the object is re-keyed with it. When the record cannot be
    // stored both go back and q4726::Error is thrown. False when there was neither record nor object.
    bool moveDevice(DeviceKind kind, int loop, int from, int to, Dataset* record);

    // The PANEL object's Initial_Zone; 0 before the panel is initialised.
    int initialZone() const;

    // Around the making of every object of a file: fetching objects writes no record, so the initial zone
    // each one defaults to is read once for all of them.
    class RebuildScope {
    public:
        explicit RebuildScope(PanelDevices& devices);
        ~RebuildScope();
        RebuildScope(const RebuildScope&) = delete;
        RebuildScope& operator=(const RebuildScope&) = delete;

    private:
        PanelDevices& m_devices;
        std::optional<int> m_saved;
    };

private:
    void bind(TPropDevice& device, DeviceKind kind);

    TPanel4726_2& m_panel;
    std::array<DeviceList, kMaxLoops> m_detectors;
    std::array<DeviceList, kMaxLoops> m_modules;
    std::optional<int> m_rebuildZone;
};

} // namespace q4726
