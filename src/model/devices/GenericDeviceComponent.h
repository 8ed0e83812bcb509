#pragma once

#include <QString>
#include <functional>

#include "model/devices/DeviceTypes.h"
#include "model/settings/PropertyComponent.h"

namespace q4726 {

// A detector or module on a loop. It keeps no value of its own: every setting is fetched from and stored
// in the panel's rows through the read and write handlers the panel model installs, which name the device
// by its loop and address. Device texts pass to the handlers unescaped.
class TPropDevice : public TPropBase {
public:
    using DeviceReadHandler = std::function<void(TPropDevice* sender, quint8 loop, quint8 address,
                                                 const QString& propName, QString& value)>;
    // Throws q4726::Error when the text could not be stored.
    using DeviceWriteHandler = std::function<void(TPropDevice* sender, quint8 loop, quint8 address,
                                                  const QString& propName, const QString& value)>;

    // What GetChannelOpMode answers when the channel has no operating mode that can be read; no mode has it.
    static constexpr int NoOpMode = -1;

    explicit TPropDevice(QObject* owner = nullptr);

    DeviceReadHandler OnDetectorRead;
    DeviceReadHandler OnModuleRead;
    DeviceWriteHandler OnDetectorWrite;
    DeviceWriteHandler OnModuleWrite;

    // The zone given to a channel or module whose operating mode needs one; the panel's initial zone.
    int DefaultZone = 0;

    // A plain field: neither read from nor written to the store.
    int Loop() const { return m_loop; }
    void SetLoop(int loop); // throws outside 1..4
    int Address();
    bool SetAddress(int address); // throws outside 1..255
    QString Description();
    int Zone();
    TDeviceControl Control();

    // --- queries --------------------------------------------------------------------------------------
    // Channel names for indexes 1 to GetChannelCount(); an index below 1 counts as 1.
    virtual QString GetChannelName(int index);
    virtual int GetChannelZone(const QString& channel);
    virtual void SetChannelZone(const QString& channel, int zone);
    // The ordinal of the channel's operating mode, NoOpMode when it has none or it cannot be read.
    virtual int GetChannelOpMode(const QString& channel);
    virtual bool IsDetector();
    virtual bool IsModule();
    // Consecutive addresses the device takes.
    virtual int GetPointCount();
    virtual int GetTypeOrdinal();
    virtual int GetChannelCount();
    virtual bool IsInputChannel(const QString& channel);
    virtual bool ChannelUsesZone(const QString& channel);
    virtual bool IsOutputChannel(const QString& channel);
    virtual bool IsSounderChannel(const QString& channel);
    virtual bool IsProgrammableChannel(const QString& channel);
    virtual bool IsFireBrigadeChannel(const QString& channel);

    // --- activation groups of a device given as argument (kind 1 or 2) -------------------------------
    // 0 for another kind, a null device or a group that cannot be read.
    static int GetChannelActivationGroup(TPropDevice* device, const QString& channel, int kind);
    // True when stored; other kinds and failures change nothing.
    static bool SetChannelActivationGroup(TPropDevice* device, const QString& channel, int kind, int group);
    // For devices without channels.
    static bool SetActivationGroup(TPropDevice* device, int kind, int group);
    // Takes the device (or its channel; empty for a device without channels) out of the group: kind 1 or 2
    // clears that activation group when it holds the group, kind 0 each one that does. True only when a
    // group was cleared and stored.
    static bool LeaveOutputGroup(TPropDevice* device, int group, int kind, const QString& channel);

    void WriteValue(const QString& propName) override;
    bool ReadValue(const QString& propName, QString& text) override;

protected:
    // An enumeration setting whose setter has further effects, run after the value was stored and written,
    // and also when a value is loaded (so that visibility follows the stored value). They are skipped when
    // the value could not be written.
    template <typename E, typename Effects>
    void AddEnumThen(const QString& name, E* field, Effects effects);

    // Registers the captions of the operating modes for an operating-mode setting of either brand.
    void SetOpModeCaptions(const QString& setting, const EnumInfo& modes);
    // Registers "Desactiv."/"Activar" for a control setting.
    void SetControlCaptions(const QString& setting);
    // Registers the same error text for values below and above the limits, filled with both limits.
    void SetLimits(const QString& setting, qint32 min, qint32 max, const QString& errorFormat);

    // The ordinal of an enumeration setting; NoOpMode when there is no such setting or it fails.
    int EnumOrdinal(const QString& setting);
    // An integer setting; 0 when there is no such setting or it fails.
    int IntSetting(const QString& setting);
    // Stores an integer setting; false when there is no such setting or it was not stored.
    bool SetIntSetting(const QString& setting, int value);

private:
    void addRangedInteger(const QString& name, qint32* field, qint32 min, qint32 max, bool plain);
    const DeviceReadHandler* readHandler();
    const DeviceWriteHandler* writeHandler();

    TDevLoopProtocol m_protocol = TDevLoopProtocol::dev_Dalvor;
    qint32 m_loop = 0;
    qint32 m_address = 0;
    QString m_description;
    qint32 m_zone = 0;
    TDeviceControl m_control = TDeviceControl::DIS;
};

class TPropDetector : public TPropDevice {
public:
    using TPropDevice::TPropDevice;
};

class TPropModule : public TPropDevice {
public:
    using TPropDevice::TPropDevice;

    virtual bool IsInputModule() = 0;
    virtual bool IsOutputModule() = 0;
    virtual bool UsesZone() = 0;
    virtual bool IsSounder() = 0;
    virtual bool IsFireBrigade() = 0;
    virtual bool IsProgrammable() = 0;
};

template <typename E, typename Effects>
void TPropDevice::AddEnumThen(const QString& name, E* field, Effects effects) {
    AddEnumWithEffects(name, field, std::move(effects));
}

} // namespace q4726
