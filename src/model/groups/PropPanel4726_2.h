#pragma once

#include "model/settings/GlobalTypes.h"
#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The general settings of one panel (object PANEL): identity, type, language, control-unit password, zone
// numbering, loops, key switch, network mode, and the heading rows of the auxiliary, fault-mask and
// buzzer options.
class TPropPanel4726_2 : public TPropBase {
public:
    explicit TPropPanel4726_2(QObject* owner = nullptr);

    qint32 panelId();
    bool setPanelId(qint32 value);
    QString panelName();
    bool setPanelName(const QString& value);
    TPanelType panelType();
    bool setPanelType(TPanelType value);
    TCurrentLanguage language();
    bool setLanguage(TCurrentLanguage value);
    QString password();
    bool setPassword(const QString& value);
    qint32 initialZone();
    bool setInitialZone(qint32 value);
    // Also moves the upper limit of `Initial_Zone`, after the change was written.
    TNumLoop numberOfLoops();
    bool setNumberOfLoops(TNumLoop value);
    // Also shows `___Key_Switch_Configuration` unless None.
    TKeySwitch keySwitch();
    bool setKeySwitch(TKeySwitch value);
    // Also shows `___Allow_Control` unless Standalone.
    TNetworking loomvex();
    bool setLoomvex(TNetworking value);
    TNoYes allowControl();
    bool setAllowControl(TNoYes value);
    // The transport the communication side chose for this panel; memory only.
    TConnectionType connectionType() const { return m_connectionType; }
    void setConnectionType(TConnectionType value) { m_connectionType = value; }

    void WriteValue(const QString& propName) override;
    void GetAllowedChars(const QString& propName, TCharSet& chars) override;

private:
    void registerInitialZoneErrorTexts();

    qint32 m_panelId = 0;
    QString m_panelName;
    TPanelType m_panelType{};
    QString m_revision;
    TCurrentLanguage m_language{};
    QString m_password;
    qint32 m_initialZone = 0;
    TNoYes m_resoundSounder{};
    TNoYes m_deviceLed{};
    TClassType m_networkClass{};
    TNumLoop m_numberOfLoops{};
    TKeySwitch m_keySwitch{};
    TKeySwitchConfig m_keySwitchConfiguration{};
    TNetworking m_loomvex{};
    TNoYes m_allowControl{};
    QString m_auxiliary;
    TNoYes m_resettable{};
    TNoYes m_deactivateOnBattery{};
    QString m_faultMask;
    TNoYes m_earthFault{};
    TNoYes m_batteryFault{};
    QString m_buzzer;
    TNoYes m_fire{};
    TNoYes m_fault{};
    TNoYes m_conditions{};
    TConnectionType m_connectionType{};
    QString m_oldPassword;
    QString m_revisionDate;
    QString m_revisionTime;
};

} // namespace q4726
