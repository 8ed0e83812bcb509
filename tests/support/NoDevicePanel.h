/*
 * Stubs the device side of TPanel4726_2 so that the base class can be exercised with empty loops.
 * Lookups return null, the changes that report a result return false and the remaining overrides
 * do nothing, whatever loop or address is passed.
 */
#pragma once

#include "model/panel/Panel4726_2.h"

namespace q4726 {

// The panel model without a brand: its loops hold no device, for the tests of what every brand shares.
// Device operations find nothing, add nothing and refuse every change.
class NoDevicePanel : public TPanel4726_2 {
public:
    using TPanel4726_2::TPanel4726_2;

    TPropDevice* GetDevice(int, int) override { return nullptr; }
    TPropDetector* GetDetectorByIndex(int, int) override { return nullptr; }
    TPropModule* GetModuleByIndex(int, int) override { return nullptr; }
    TPropDetector* FindDetector(int, int) override { return nullptr; }
    TPropModule* FindModule(int, int) override { return nullptr; }
    TPropDetector* GetDetectorProp(int, int) override { return nullptr; }
    TPropModule* GetModuleProp(int, int) override { return nullptr; }
    void RebuildDeviceProps() override {}
    bool DeleteLoopDevices(int) override { return false; }
    void DeleteDevice(int, int) override {}
    // The QString passed by reference is left untouched, so after the call a caller still sees
    // whatever it held before, not an emptied string.
    void DetectorRead(TPropDevice*, int, int, const QString&, QString&) override {}
    void ModuleRead(TPropDevice*, int, int, const QString&, QString&) override {}
    void DetectorWrite(TPropDevice*, int, int, const QString&, const QString&) override {}
    void ModuleWrite(TPropDevice*, int, int, const QString&, const QString&) override {}
    void AddDetector(int, int, int) override {}
    void AddModule(int, int, int) override {}
    void DeleteDetector(int, int) override {}
    void DeleteModule(int, int) override {}
    // False for any arguments, even when an address would stay the same, because the parameters
    // are never looked at.
    bool ChangeDetectorAddress(int, int, int) override { return false; }
    bool ChangeModuleAddress(int, int, int) override { return false; }

protected:
    bool HasRecordAt(int, int) override { return false; }
    Dataset* RecordOf(DeviceKind, int, int) override { return nullptr; }
    // Reports that nothing was stored, in step with RecordOf, which has no record to offer.
    bool StoreDeviceZone(int, int, int, const QString&, bool) override { return false; }
};

} // namespace q4726
