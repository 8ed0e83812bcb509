#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "model/panel/PanelBase.h"
#include "model/panel/PanelBinding.h"
#include "model/panel/PanelLoops.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

class Dataset;
class TdmCommon;
class TdmPanel4726_2;
class TPropAuxiliaryOutput;
class TPropBase;
class TPropBuzzer;
class TPropDayNight;
class TPropDetector;
class TPropDevice;
class TPropExpansionModules;
class TPropModule;
class TPropModuleRevision;
class TPropPanel4726_2;
class TPropPanelContact;
class TPropPanelInput;
class TPropPanelOutput;
class TPropRegionSetting;
class TPropRegionalModule;
class TPropSerialPort;
class TPropTCPIP;
class TPropUSB;
class TPropZone;
class TPropZoneAlarmActGroup;
class TPropZoneIndicator;
class TProp4726Banner;

// The panel model of the 4726-2 family: one property object per configurable element of the shown panel,
// each reading and writing its settings in the panel data module's rows, which write the panel file at once.
// The brand classes add the loop devices through the virtual device operations.
class TPanel4726_2 : public TPanelBase {
public:
    // The element number of the holiday day/night object.
    static constexpr int kHolidayDay = 8;

    // data holds the shown panel's file; common, the open project's common data, is needed only to copy its
    // users and holidays.
    explicit TPanel4726_2(TdmPanel4726_2& data, TdmCommon* common = nullptr, QObject* owner = nullptr);
    ~TPanel4726_2() override;

    TdmPanel4726_2& data() const { return m_data; }
    TdmCommon* commonData() const { return m_common; }
    void setCommonData(TdmCommon* common) { m_common = common; }
    // The folder of the project's working files: the program folder's Work.
    QString workFolder() const;

    QString GetPanelName() override;
    void SetPanelName(const QString& name) override;
    void SetPanelType(TPanelType type) override;
    TPanelType GetPanelType() override;
    // Renames the panel's files in Work from oldName (for example PANEL01) to newName: exactly the files
    // oldName + "." + any extension, compared without regard to case. Refuses, with a message, when
    // newName + ".XML" exists or any of the new names is taken; nothing is overwritten. A failed rename
    // leaves every file as it was and the old file open again.
    bool RenamePanel(const QString& oldName, const QString& newName) override;
    bool LoadFromFile(const QString& dir, const QString& fileName) override;
    // Creates the property objects; later calls change nothing.
    void Initialize() override;

    // --- the property objects (null before Initialize) ----------------------------------------------------
    TPropPanel4726_2* panelSettings() const { return m_panel; }
    TPropPanelContact* contact() const { return m_contact; }
    TPropExpansionModules* expansionModules() const { return m_expansion; }
    TProp4726Banner* banner() const { return m_banner; }
    TPropDayNight* holiday() const { return m_holiday; }
    TPropAuxiliaryOutput* auxiliaryOutput() const { return m_auxiliaryOutput; }
    TPropTCPIP* tcpIp() const { return m_tcpIp; }
    TPropUSB* usb() const { return m_usb; }
    TPropModuleRevision* moduleRevision() const { return m_moduleRevision; }
    TPropBuzzer* buzzer() const { return m_buzzer; }
    TPropZoneIndicator* zoneIndicator() const { return m_zoneIndicator; }
    TPropRegionalModule* regionalModule() const { return m_regionalModule; }
    TPropRegionSetting* regionSetting() const { return m_regionSetting; }
    // The outputs by object name, output 1 first, and the serial ports, port 0 first.
    const std::vector<std::pair<QString, TPropPanelOutput*>>& outputList() const { return m_outputs; }
    const std::vector<TPropSerialPort*>& serialPortList() const { return m_serialPorts; }

    // Null outside the ranges: week days 1 (Monday) to 7, inputs 1 to 2, outputs 1 to 18, ports 0 to 2.
    TPropDayNight* GetDayNight(int n) const;
    TPropPanelInput* GetPanelInput(int n) const;
    TPropPanelOutput* GetPanelOutput(int n) const;
    TPropSerialPort* GetSerialPort(int n) const;
    // PANEL's Number_of_Loops as 0 to 4.
    int GetNumberOfLoops();
    TProtocol DeviceProtocol() const { return m_deviceProtocol; }
    void SetDeviceProtocol(TProtocol protocol) { m_deviceProtocol = protocol; }

    // --- zones: rows and activation groups are kept under the zone index 1 .. GetMaxZones ------------------
    // The shared zone object bound to the zone index, or null when the file has no such zone. The next call
    // rebinds the same object.
    TPropZone* GetZone(int zone);
    int GetMaxZones();
    int GetNumPanelOutputs();
    // The zone number devices hold for a zone index, and back: they differ by PANEL's Initial_Zone - 1.
    int ZoneNumberOfIndex(int zone);
    int ZoneIndexOfNumber(int zoneNumber);
    bool ZoneHasActGroup(int zone, int group);
    int GetZoneActGroupCount(int zone);
    // The shared activation-group object loaded from the zone's group row; null when either row is absent.
    TPropZoneAlarmActGroup* GetZoneActGroup(int zone, int group);
    // The same for the zone's n-th group row (1-based), loaded with the object's validation handler detached.
    TPropZoneAlarmActGroup* GetZoneActGroupByIndex(int zone, int n);
    bool SetZoneActGroup(int zone, int group, int delay);
    bool DeleteZoneActGroup(int zone, int group);

    // --- network node sets, nodes 1 to 32 -----------------------------------------------------------------
    bool AddConfiguredNode(int node);
    bool RemoveConfiguredNode(int node);
    bool IsNodeConfigured(int node);
    bool SetAllNodesConfigured();
    bool ClearConfiguredNodes();
    bool AddRepeatedNode(int node);
    bool RemoveRepeatedNode(int node);
    bool IsNodeRepeated(int node);

    // --- users and holidays from the project's common data ------------------------------------------------
    void ClearUsers();
    // Appends the common users after the panel's, in their order; throws q4726::Error without common data.
    void CopyUsers();
    void ClearHolidays();
    void CopyHolidays();

    // Takes a panel output (loop 0, output number address) or a loop module out of the output group. True
    // only when a group was cleared and stored.
    bool RemoveFromOutputGroup(int group, int loop, int address, const QString& channel);

    // --- loops and their device objects (PanelLoopsRows.cpp) ---------------------------------------------
    // Entries of the loop's detector (module) list; 0 outside loops 1..4.
    int GetDetectorCount(int loop) const;
    int GetModuleCount(int loop) const;
    int GetDeviceCount(int loop) const;
    bool LoopExists(int loop);
    // The loop row exists and its class is not "A", whatever the letter case.
    bool IsLoopClassB(int loop);
    // loopClass 0 stores "A", 1 "B"; nothing happens when the loop row is absent.
    void SetLoopClass(int loop, int loopClass);
    // A new loop row of class "B"; false when the loop exists.
    bool AddLoop(int loop);
    // Deletes the loop's devices, then its row.
    void DeleteLoop(int loop);

    // --- loop devices: each brand lays its loops out its own way, so each brand class provides these ---
    virtual TPropDevice* GetDevice(int loop, int address) = 0;
    virtual TPropDetector* GetDetectorByIndex(int loop, int n) = 0;
    virtual TPropModule* GetModuleByIndex(int loop, int n) = 0;
    virtual TPropDetector* FindDetector(int loop, int address) = 0;
    virtual TPropModule* FindModule(int loop, int address) = 0;
    virtual TPropDetector* GetDetectorProp(int loop, int address) = 0;
    virtual TPropModule* GetModuleProp(int loop, int address) = 0;
    virtual void RebuildDeviceProps() = 0;
    virtual bool SetDeviceZone(int zone, int loop, int address, const QString& channel);
    virtual void ClearDeviceZone(int zone, int loop, int address, const QString& channel);
    virtual bool DeleteLoopDevices(int loop) = 0;
    virtual void DeleteDevice(int loop, int address) = 0;
    virtual void DetectorRead(TPropDevice* sender, int loop, int address, const QString& propName,
                              QString& text) = 0;
    virtual void ModuleRead(TPropDevice* sender, int loop, int address, const QString& propName,
                            QString& text) = 0;
    // Throw q4726::Error when the text could not be stored.
    virtual void DetectorWrite(TPropDevice* sender, int loop, int address, const QString& propName,
                               const QString& text) = 0;
    virtual void ModuleWrite(TPropDevice* sender, int loop, int address, const QString& propName,
                             const QString& text) = 0;
    virtual void AddDetector(int loop, int address, int type) = 0;
    virtual void AddModule(int loop, int address, int type) = 0;
    // The loop row and a detector (module) record with that address exist; False also when a lookup fails.
    virtual bool DetectorExists(int loop, int address);
    virtual bool ModuleExists(int loop, int address);
    virtual void DeleteDetector(int loop, int address) = 0;
    virtual void DeleteModule(int loop, int address) = 0;
    // Moves the record and the object together; false, with nothing moved, when the new address is taken
    // or outside 1..255, or the record could not be stored.
    virtual bool ChangeDetectorAddress(int loop, int oldAddress, int newAddress) = 0;
    virtual bool ChangeModuleAddress(int loop, int oldAddress, int newAddress) = 0;

protected:
    // The per-loop device lists the brand classes keep their objects in.
    PanelDevices& devices() { return m_devices; }

    virtual void CreatePanelSettings();
    virtual void CreateContact();
    virtual void CreateDayNight();
    virtual void CreateHardware();
    virtual void CreateModuleRevision();
    virtual void CreateBanner();
    virtual void CreateInputs();
    virtual void CreateOutputs();
    virtual void CreateTCPIP();
    virtual void CreateBuzzer();
    virtual void CreateZone();
    virtual void CreateZoneActGroup();
    virtual void CreateRegionSetting();

    // The group's read and write handlers; element is the object's element number where the group has rows.
    void ReadSetting(PanelGroup group, int element, const QString& propName, QString& text);
    bool WriteSetting(PanelGroup group, int element, const QString& propName, const QString& text);
    void ActGroupRead(qint32 groupId, QString& text, const QString& propName);
    bool ActGroupWrite(qint32 groupId, const QString& text, const QString& propName);

    // Installs the group's handlers on the object, and the panel's message event for changes that could not
    // be stored. element points at the object's element number, or is null for the panel row's groups.
    void Bind(TPropBase* object, PanelGroup group, const int* element = nullptr);

    // Sets one field of the dataset's current row, posts and applies; a failed set or post leaves no edit.
    static void StoreField(Dataset& row, const QString& field, const QString& value);
    // As StoreField, without applying: the change goes with the dataset's next write.
    static void EditField(Dataset& row, const QString& field, const QString& value);
    // Appends a row with the fields and posts it, without applying; a failed set or post leaves no row.
    static void AppendRecord(Dataset& records, const std::vector<std::pair<QString, QString>>& fields);

    // Moves a device object, and the record the brand's RecordOf names, to a free address in 1..255; false
    // when the new address is taken by an object or by a record (HasRecordAt), or the move failed.
    bool MoveDevice(DeviceKind kind, int loop, int oldAddress, int newAddress);
    // Whether a record of the brand's device datasets stands at the address of the loop.
    virtual bool HasRecordAt(int loop, int address) = 0;
    // The record a device of the kind keeps at the address, made current; null for none.
    virtual Dataset* RecordOf(DeviceKind kind, int loop, int address) = 0;
    // The zone of the device's record (or of its channel's record) set and posted, and applied when apply is
    // set; false when there is no such record. SetDeviceZone and ClearDeviceZone tell its errors.
    virtual bool StoreDeviceZone(int zone, int loop, int address, const QString& channel, bool apply) = 0;
    // Deletes every record of the datasets records gives on the loop, in one write, then frees the loop's
    // device objects whatever happened; false when the records could not be deleted.
    bool DeleteLoopRecords(int loop, const std::function<std::vector<Dataset*>()>& records);

private:
    Dataset* locateRow(const GroupBinding& binding, int element);
    void readField(const GroupBinding& binding, const FieldBinding* entry, int element, QString& text);
    bool writeField(const GroupBinding& binding, const FieldBinding* entry, int element, const QString& text);
    bool locateZone(int zone);
    Dataset* locateActGroup(qint32 groupId);
    void loadActGroup(Dataset& groupRow);
    bool isNodeIn(const QString& field, int node);
    bool addNode(const QString& field, int node);
    bool removeNode(const QString& field, int node);
    void storeNodes(const QString& field, const QString& nodes);
    TdmCommon& requireCommon() const;

    TdmPanel4726_2& m_data;
    TdmCommon* m_common;
    TProtocol m_deviceProtocol = TProtocol::Dalvor;
    // The zone whose activation groups the shared group object works on.
    int m_actGroupZone = 0;

    TPropPanel4726_2* m_panel = nullptr;
    TPropPanelContact* m_contact = nullptr;
    TPropExpansionModules* m_expansion = nullptr;
    TProp4726Banner* m_banner = nullptr;
    std::vector<TPropPanelInput*> m_inputs;
    std::vector<TPropDayNight*> m_days;
    TPropDayNight* m_holiday = nullptr;
    std::vector<std::pair<QString, TPropPanelOutput*>> m_outputs;
    TPropAuxiliaryOutput* m_auxiliaryOutput = nullptr;
    TPropTCPIP* m_tcpIp = nullptr;
    TPropUSB* m_usb = nullptr;
    TPropModuleRevision* m_moduleRevision = nullptr;
    TPropBuzzer* m_buzzer = nullptr;
    TPropZoneIndicator* m_zoneIndicator = nullptr;
    TPropRegionalModule* m_regionalModule = nullptr;
    std::vector<TPropSerialPort*> m_serialPorts;
    TPropZone* m_zone = nullptr;
    TPropZoneAlarmActGroup* m_actGroup = nullptr;
    TPropRegionSetting* m_regionSetting = nullptr;
    // The device objects are not children of the panel: these lists own them.
    PanelDevices m_devices{*this};
};

} // namespace q4726
