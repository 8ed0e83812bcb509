/*
 * Connects the settings of WOD detectors and modules to member fields and adjusts a module's zone
 * and output group when its operating mode changes. Unlike the BRX classes, a module here has one
 * mode, one zone and one pair of activation groups for the whole device, so the setting names
 * carry no channel prefix. Constructors register the settings first and then fill the metadata
 * held per class. The queries that follow combine the device type, the mode and the groups.
 */
#include "model/devices/DevicesWOD.h"

namespace q4726 {

namespace {

const QString kDeviceType = QStringLiteral("Device_Type");
const QString kOpMode = QStringLiteral("OpMode");
const QString kGroup1 = QStringLiteral("Activation_Group_1");
const QString kGroup2 = QStringLiteral("Activation_Group_2");

// An unknown kind gives an empty name, which AssignActivationGroup takes as a refusal.
QString groupSetting(int kind) {
    return kind == 1 ? kGroup1 : kind == 2 ? kGroup2 : QString();
}

} // namespace

TPropDetectorWOD::TPropDetectorWOD(QObject* owner) : TPropDetector(owner) {
    AddEnum(kDeviceType, &m_deviceType);
    AddInteger(QStringLiteral("DayOpMode"), &m_dayOpMode);
    AddInteger(QStringLiteral("NightOpMode"), &m_nightOpMode);

    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        HideProperty(QStringLiteral("Protocol"));
        SetReadOnly(kDeviceType);
        SetEnumCaption(kDeviceType, QStringLiteral("qdID"), QStringLiteral("ID"));
        SetEnumCaption(kDeviceType, QStringLiteral("qdOD"), QStringLiteral("OD"));
        SetEnumCaption(kDeviceType, QStringLiteral("qdOHD"), QStringLiteral("OHD"));
        SetEnumCaption(kDeviceType, QStringLiteral("qdHD"), QStringLiteral("HD"));
        SetControlCaptions(QStringLiteral("Control"));
        SetLimits(QStringLiteral("DayOpMode"), kDetectorOpModeMin, kDetectorOpModeMax,
                  QStringLiteral("O valor de modOp. deve ser entre  %d e %d"));
        SetLimits(QStringLiteral("NightOpMode"), kDetectorOpModeMin, kDetectorOpModeMax,
                  QStringLiteral("O valor de modoOp. noite deve ser entre %d e %d"));
    }
}

TDetectorTypeWOD TPropDetectorWOD::DeviceType() {
    return ReadField(kDeviceType, m_deviceType);
}

TPropModuleWOD::TPropModuleWOD(QObject* owner) : TPropModule(owner) {
    AddEnum(kDeviceType, &m_deviceType);
    // The hook belongs to the OpMode setting, so assigning m_opMode directly would change the mode
    // without updating zone and group.
    AddEnumThen<TModuleOpModeWOD>(kOpMode, &m_opMode, [this](TModuleOpModeWOD mode) { opModeChanged(mode); });
    AddInteger(kGroup1, &m_activationGroup1);
    AddInteger(kGroup2, &m_activationGroup2);
    AddEnum(QStringLiteral("Mode_1"), &m_mode1);
    AddEnum(QStringLiteral("Mode_2"), &m_mode2);

    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        HideProperty(QStringLiteral("Protocol"));
        SetReadOnly(kDeviceType);
        SetReadOnly(kGroup1);
        const QString groupError = QStringLiteral("Valor do grupo activação deve situar-se entre %d e %d");
        // The lower limit is 0, not 1, because 0 is the stored form of "no group".
        SetLimits(kGroup1, 0, 50, groupError);
        SetLimits(kGroup2, 0, 50, groupError);
        SetCaption(kGroup1, QStringLiteral("Grupo output"));
        HideProperty(kGroup2);
        HideProperty(QStringLiteral("Mode_1"));
        HideProperty(QStringLiteral("Mode_2"));
        const char* const typeCaptions[][2] = {
            {"qm1ZM", "1ZM"}, {"qmMCP", "MCP"},   {"qm1O", "1O"},   {"qm1SO", "1SO"}, {"qmSD", "SD"},
            {"qm1SI", "1I"},  {"qm1I1O", "1I1O"}, {"qmQVA", "QVA"}, {"qm4O", "4O"},   {"qm4ZM", "4ZM"}};
        for (const auto& [value, caption] : typeCaptions)
            SetEnumCaption(kDeviceType, QString::fromLatin1(value), QString::fromLatin1(caption));
        SetControlCaptions(QStringLiteral("Control"));
        SetOpModeCaptions(kOpMode, enumInfo<TModuleOpModeWOD>());
    }
}

// Derives zone and first group from the new mode, overwriting what was set before. On a qm1I1O,
// opMCP gives DefaultZone and group 0, opPRO gives zone 0 and group 1, and opSND gives zone 0 and
// group 0 with the group hidden. Activation_Group_2 is not touched.
void TPropModuleWOD::opModeChanged(TModuleOpModeWOD mode) {
    // Shown first so that a group hidden by an earlier opSND comes back; the cases below hide it
    // again where needed.
    ShowProperty(kGroup1, true);
    SetIntSetting(QStringLiteral("Zone"), opModeUsesZone(mode) ? DefaultZone : 0);
    if (mode == TModuleOpModeWOD::opSND) {
        SetIntSetting(kGroup1, 0);
        HideProperty(kGroup1);
    } else if (mode == TModuleOpModeWOD::opPRO) {
        // A programmable output starts in group 1 rather than without a group.
        SetIntSetting(kGroup1, 1);
    } else {
        SetIntSetting(kGroup1, 0);
    }
    // An input-only module drives no output group.
    if (IsInputModule() && !IsOutputModule())
        HideProperty(kGroup1);
}

TModuleTypeWOD TPropModuleWOD::DeviceType() {
    return ReadField(kDeviceType, m_deviceType);
}

TModuleOpModeWOD TPropModuleWOD::OpMode() {
    return ReadField(kOpMode, m_opMode);
}

// Writes through the named setting as text, for example "opPRO", instead of assigning the field.
bool TPropModuleWOD::SetOpMode(TModuleOpModeWOD mode) {
    return SetPropText(kOpMode, enumName(mode));
}

int TPropModuleWOD::ActivationGroup1() {
    return ReadField(kGroup1, m_activationGroup1);
}

int TPropModuleWOD::ActivationGroup2() {
    return ReadField(kGroup2, m_activationGroup2);
}

// The two four-way types have 4 points; any other type has 1.
int TPropModuleWOD::GetPointCount() {
    const TModuleTypeWOD type = DeviceType();
    return type == TModuleTypeWOD::qm4O || type == TModuleTypeWOD::qm4ZM ? 4 : 1;
}

// qm1I1O is listed both here and in IsOutputModule. That keeps its output group visible, since
// opModeChanged hides the group only for modules that are input and not output.
bool TPropModuleWOD::IsInputModule() {
    switch (DeviceType()) {
    case TModuleTypeWOD::qm1ZM:
    case TModuleTypeWOD::qmMCP:
    case TModuleTypeWOD::qm1SI:
    case TModuleTypeWOD::qm1I1O:
        return true;
    default:
        return false;
    }
}

bool TPropModuleWOD::IsOutputModule() {
    switch (DeviceType()) {
    case TModuleTypeWOD::qm1O:
    case TModuleTypeWOD::qm1SO:
    case TModuleTypeWOD::qmSD:
    case TModuleTypeWOD::qm1I1O:
    case TModuleTypeWOD::qmQVA:
        return true;
    default:
        return false;
    }
}

// For qm1SI the mode decides: true in opMCP, opMCPW, opDET and opZMU, false in opPRO. The other
// types answer without looking at the mode.
bool TPropModuleWOD::UsesZone() {
    switch (DeviceType()) {
    case TModuleTypeWOD::qm1ZM:
    case TModuleTypeWOD::qmMCP:
        return true;
    case TModuleTypeWOD::qm1SI:
        return opModeUsesZone(OpMode());
    default:
        return false;
    }
}

int TPropModuleWOD::GetActivationGroup1IfAssigned() {
    const int group = ActivationGroup1();
    // Negative values are reported as 0, the same as no group.
    return group > 0 ? group : 0;
}

bool TPropModuleWOD::IsInActivationGroup(int group) {
    // An empty slot holds 0, so asking for group 0 matches any module with a free slot.
    return group == ActivationGroup1() || group == ActivationGroup2();
}

bool TPropModuleWOD::AssignActivationGroup(int group, int kind) {
    const QString setting = groupSetting(kind);
    // For a kind other than 1 or 2 the empty name stops the call before anything is written, and
    // the result is false. Otherwise the result is that of SetIntSetting.
    return !setting.isEmpty() && SetIntSetting(setting, group);
}

bool TPropModuleWOD::ClearActivationGroup(int kind) {
    // Stores group 0, so an unknown kind is refused here too.
    return AssignActivationGroup(0, kind);
}

} // namespace q4726
