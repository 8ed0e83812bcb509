#pragma once

#include "model/panel/Panel4726_2.h"

namespace q4726 {

class TPropModuleBRX;

// The panel model of the second brand, whose loops speak the BRX protocol: one device record per address
// 1..128, detector or module by its type, with the settings on its channel records (C1, or I1..I4 and
// O1..O4).
class TPanel4726_2_Brenlox : public TPanel4726_2 {
public:
    static constexpr int kFirstAddress = 1;
    static constexpr int kLastAddress = 128;

    using TPanel4726_2::TPanel4726_2;

    // Also hides Device_LED and the first brand's panel types.
    void Initialize() override;

    TPropDevice* GetDevice(int loop, int address) override;
    TPropDetector* GetDetectorByIndex(int loop, int n) override;
    TPropModule* GetModuleByIndex(int loop, int n) override;
    // Only for a record of a detector type.
    TPropDetector* FindDetector(int loop, int address) override;
    TPropModule* FindModule(int loop, int address) override;
    TPropDetector* GetDetectorProp(int loop, int address) override;
    // A new object is of the class the record's type names; null without a record of a module type. On
    // every call the channels' operating modes are narrowed by the type.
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
    // type: the ordinal of TDetectorTypeBRX (TModuleTypeBRX).
    void AddDetector(int loop, int address, int type) override;
    void AddModule(int loop, int address, int type) override;
    // By the device objects, not the records.
    bool DetectorExists(int loop, int address) override;
    bool ModuleExists(int loop, int address) override;
    void DeleteDetector(int loop, int address) override;
    void DeleteModule(int loop, int address) override;
    bool ChangeDetectorAddress(int loop, int oldAddress, int newAddress) override;
    bool ChangeModuleAddress(int loop, int oldAddress, int newAddress) override;

    // The stored types the record's Type field may hold.
    static bool IsDetectorType(const QString& stored);
    static bool IsModuleType(const QString& stored);

private:
    // Makes the loop row and then the device record at the address current; null when either is absent.
    Dataset* locateDevice(int loop, int address);
    void restrictModule(TPropModuleBRX& module);
    // The zone of the channel's record.
    bool StoreDeviceZone(int zone, int loop, int address, const QString& channel, bool apply) override;
    // AppendRecord, then applied.
    static void appendRow(Dataset& rows, const std::vector<std::pair<QString, QString>>& fields);
    bool HasRecordAt(int loop, int address) override;
    Dataset* RecordOf(DeviceKind kind, int loop, int address) override;
    void readDevice(DeviceKind kind, int loop, int address, const QString& propName, QString& text);
    void writeDevice(DeviceKind kind, int loop, int address, const QString& propName, const QString& text);
};

} // namespace q4726
