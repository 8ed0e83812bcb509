#pragma once

#include "model/devices/GenericDeviceComponent.h"

namespace q4726 {

// A detector of the first brand: every setting on the device itself.
class TPropDetectorWOD : public TPropDetector {
public:
    explicit TPropDetectorWOD(QObject* owner = nullptr);

    TDetectorTypeWOD DeviceType();

    bool IsDetector() override { return true; }
    int GetTypeOrdinal() override { return int(DeviceType()); }

private:
    TDetectorTypeWOD m_deviceType = TDetectorTypeWOD::qdID;
    TDetectorOpModeWOD m_dayOpMode = 0;
    TNightOpModeWOD m_nightOpMode = 0;
};

// A module of the first brand. Changing its operating mode also sets its zone and its first activation
// group and shows or hides that group.
class TPropModuleWOD : public TPropModule {
public:
    explicit TPropModuleWOD(QObject* owner = nullptr);

    TModuleTypeWOD DeviceType();
    TModuleOpModeWOD OpMode();
    bool SetOpMode(TModuleOpModeWOD mode);
    int ActivationGroup1();
    int ActivationGroup2();

    bool IsModule() override { return true; }
    int GetTypeOrdinal() override { return int(DeviceType()); }
    int GetPointCount() override;
    bool IsInputModule() override;
    bool IsOutputModule() override;
    bool UsesZone() override;
    bool IsSounder() override { return OpMode() == TModuleOpModeWOD::opSND; }
    bool IsFireBrigade() override { return false; }
    bool IsProgrammable() override { return OpMode() == TModuleOpModeWOD::opPRO; }

    // --- activation groups for the output-group forms (kind 1 or 2) ----------------------------------
    // From the values last fetched.
    bool HasActivationGroup() const { return m_activationGroup1 > 0 || m_activationGroup2 > 0; }
    int GetActivationGroup1IfAssigned();
    bool IsInActivationGroup(int group);
    // True when stored.
    bool AssignActivationGroup(int group, int kind);
    bool ClearActivationGroup(int kind);

private:
    void opModeChanged(TModuleOpModeWOD mode);

    TModuleTypeWOD m_deviceType = TModuleTypeWOD::qm1ZM;
    TModuleOpModeWOD m_opMode = TModuleOpModeWOD::opSND;
    qint32 m_activationGroup1 = 0;
    qint32 m_activationGroup2 = 0;
    TModuleMode m_mode1 = TModuleMode::On;
    TModuleMode m_mode2 = TModuleMode::On;
};

} // namespace q4726
