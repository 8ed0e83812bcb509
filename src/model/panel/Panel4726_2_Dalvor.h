#pragma once

#include "model/panel/Panel4726_2.h"

namespace q4726 {

class TPropModuleWOD;

// The panel model of the first brand, whose loops speak the WOD protocol: detector records at addresses
// 1..125 and module records at 128..252, each with all its settings on the record itself.
class TPanel4726_2_Dalvor : public TPanel4726_2 {
public:
    static constexpr int kFirstDetector = 1;
    static constexpr int kLastDetector = 125;
    static constexpr int kFirstModule = 128;
    static constexpr int kLastModule = 252;

    using TPanel4726_2::TPanel4726_2;

    // Also hides the second brand's panel types.
    void Initialize() override;

    TPropDevice* GetDevice(int loop, int address) override;
    TPropDetector* GetDetectorByIndex(int loop, int n) override;
    TPropModule* GetModuleByIndex(int loop, int n) override;
    TPropDetector* FindDetector(int loop, int address) override;
    TPropModule* FindModule(int loop, int address) override;
    TPropDetector* GetDetectorProp(int loop, int address) override;
    // Also narrows the operating modes and hides the zone by the module's type, on every call.
    TPropModule* GetModuleProp(int loop, int address) override;
    void RebuildDeviceProps() override;
    // Also frees the loop's device objects.
    bool DeleteLoopDevices(int loop) override;
    void DeleteDevice(int loop, int address) override;
    void DetectorRead(TPropDevice* sender, int loop, int address, const QString& propName,
                      QString& text) override;
    void ModuleRead(TPropDevice* sender, int loop, int address, const QString& propName,
                    QString& text) override;
    void DetectorWrite(TPropDevice* sender, int loop, int address, const QString& propName,
                       const QString& text) override;
    void ModuleWrite(TPropDevice* sender, int loop, int address, const QString& propName,
                     const QString& text) override;
    // type: the ordinal of TDetectorTypeWOD (TModuleTypeWOD).
    void AddDetector(int loop, int address, int type) override;
    void AddModule(int loop, int address, int type) override;
    void DeleteDetector(int loop, int address) override;
    void DeleteModule(int loop, int address) override;
    bool ChangeDetectorAddress(int loop, int oldAddress, int newAddress) override;
    bool ChangeModuleAddress(int loop, int oldAddress, int newAddress) override;

private:
    // Makes the loop row and then the record at the address current; null when either is absent.
    Dataset* locateRecord(Dataset& records, int loop, int address);
    bool deleteRecord(DeviceKind kind, int loop, int address);
    void restrictModule(TPropModuleWOD& module);
    void restrictModule(TPropModuleWOD& module, TModuleTypeWOD type);
    // What a module's setting reads from the current loop row and module record.
    QString moduleText(Dataset& record, const QString& propName);
    // The record's own zone; the channel is not used.
    bool StoreDeviceZone(int zone, int loop, int address, const QString& channel, bool apply) override;
    bool HasRecordAt(int loop, int address) override;
    Dataset* RecordOf(DeviceKind kind, int loop, int address) override;
};

} // namespace q4726
