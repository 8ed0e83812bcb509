#pragma once

#include <memory>
#include <vector>

#include "model/devices/GenericDeviceComponent.h"

namespace q4726 {

// A detector of the second brand: one channel, C1, with its own description, zone, control and modes.
class TPropDetectorBRX : public TPropDetector {
public:
    explicit TPropDetectorBRX(QObject* owner = nullptr);

    TDetectorTypeBRX DeviceType();

    bool IsDetector() override { return true; }
    int GetTypeOrdinal() override { return int(DeviceType()); }
    QString GetChannelName(int) override { return QStringLiteral("C1"); }

private:
    TDetectorTypeBRX m_deviceType = TDetectorTypeBRX::xdOD;
    QString m_id;
    QString m_description;
    TDeviceControl m_control = TDeviceControl::DIS;
    qint32 m_zone = 0;
    TDetectorOpModeBRX m_dayOpMode = 0;
    TNightOpModeBRX m_nightOpMode = 0;
};

// Base of the second brand's modules: the device type, and the channels its subclasses declare, each
// with settings named channel + "_" + setting.
class TPropModuleBRX : public TPropModule {
public:
    explicit TPropModuleBRX(QObject* owner = nullptr);

    TModuleTypeBRX DeviceType();

    bool IsModule() override { return true; }
    int GetTypeOrdinal() override { return int(DeviceType()); }
    QString GetChannelName(int index) override;
    int GetChannelCount() override;
    bool IsInputModule() override;
    bool IsOutputModule() override;
    bool UsesZone() override;
    bool IsSounder() override { return false; }
    bool IsFireBrigade() override { return false; }
    bool IsProgrammable() override { return false; }

    // --- activation groups of a channel of a device given as argument, for the output-group forms ----
    static bool ChannelHasActivationGroup(TPropDevice* device, const QString& channel);
    static int GetChannelActivationGroup1(TPropDevice* device, const QString& channel);
    static bool IsChannelInActivationGroup(TPropDevice* device, int group, const QString& channel);
    // True when stored.
    static bool AssignChannelActivationGroup(TPropDevice* device, int group, int kind,
                                             const QString& channel);
    static bool ClearChannelActivationGroup(TPropDevice* device, int kind, const QString& channel);

protected:
    enum class ChannelKind : uint8_t {
        Single, // C1 of a one-channel module: input and output settings
        Input,
        Output,
    };
    // Declares a channel's settings and metadata; channels are indexed in the order they are added.
    void AddChannel(const QString& channel, ChannelKind kind);
    void SetChannelOpModeCaptions(const QString& channel);

private:
    struct Channel {
        QString name;
        ChannelKind kind = ChannelKind::Input;
        QString description;
        qint32 zone = 0;
        TDeviceControl control = TDeviceControl::DIS;
        TModuleOpModeBRX opMode = TModuleOpModeBRX::xoSND;
        qint32 activationGroup1 = 0;
        qint32 activationGroup2 = 0;
    };
    void opModeChanged(const Channel& channel, TModuleOpModeBRX mode);

    TModuleTypeBRX m_deviceType = TModuleTypeBRX::xm1ZM;
    // Held by pointer: the settings table refers to the fields.
    std::vector<std::unique_ptr<Channel>> m_channels;
};

} // namespace q4726
