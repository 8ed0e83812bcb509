/*
 * Connects the named settings of BRX detectors and modules to member fields, and keeps a module
 * channel's zone and output group in step with its operating mode. Constructors first register
 * settings with the address of their field, then describe them in metadata held per class in a
 * static. Module subclasses add channels through AddChannel, which also hooks opModeChanged to the
 * mode setting. The static functions at the end work on the activation groups of whichever device
 * they are given.
 */
#include "model/devices/DevicesBRX.h"

namespace q4726 {

namespace {

const QString kDeviceType = QStringLiteral("Device_Type");

// Channel "I2" with setting "Zone" gives "I2_Zone"; registration and later lookups must both build
// names this way to meet.
QString channelSetting(const QString& channel, const char* setting) {
    return channel + QLatin1Char('_') + QLatin1String(setting);
}

} // namespace

// --- detector -------------------------------------------------------------------------------------------

TPropDetectorBRX::TPropDetectorBRX(QObject* owner) : TPropDetector(owner) {
    AddEnum(kDeviceType, &m_deviceType);
    AddText(QStringLiteral("C1_ID"), &m_id);
    AddText(QStringLiteral("C1_Description"), &m_description);
    AddEnum(QStringLiteral("C1_Control"), &m_control);
    AddInteger(QStringLiteral("C1_Zone"), &m_zone);
    AddInteger(QStringLiteral("C1_DayOpMode"), &m_dayOpMode);
    AddInteger(QStringLiteral("C1_NightOpMode"), &m_nightOpMode);

    HelpFolder = QStringLiteral("Device\\");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        // Description, Zone and Control are hidden here because the detector registers its own C1_
        // versions of them.
        for (const char* name : {"Protocol", "Description", "Zone", "Control", "C1_ID"})
            HideProperty(QString::fromLatin1(name));
        SetReadOnly(kDeviceType);
        SetReadOnly(QStringLiteral("C1_Zone"));
        SetMaxLength(QStringLiteral("C1_Description"), 30);
        SetEnumCaption(kDeviceType, QStringLiteral("xdOD"), QStringLiteral("OD"));
        SetEnumCaption(kDeviceType, QStringLiteral("xdOHD"), QStringLiteral("OHD"));
        SetEnumCaption(kDeviceType, QStringLiteral("xdHD"), QStringLiteral("HD"));
        SetControlCaptions(QStringLiteral("C1_Control"));
        SetCaption(QStringLiteral("C1_Description"), QStringLiteral("Description"));
        SetCaption(QStringLiteral("C1_Control"), QStringLiteral("Control"));
        SetCaption(QStringLiteral("C1_Zone"), QStringLiteral("Zone"));
        SetCaption(QStringLiteral("C1_DayOpMode"), QStringLiteral("Day OpMode"));
        SetCaption(QStringLiteral("C1_NightOpMode"), QStringLiteral("Night OpMode"));
        // The two %d places stand for the lower and upper limit, here 1 and 5.
        const QString modeError = QStringLiteral("O valor de modOp. deve ser entre  %d e %d");
        SetLimits(QStringLiteral("C1_DayOpMode"), kDetectorOpModeMin, kDetectorOpModeMax, modeError);
        SetLimits(QStringLiteral("C1_NightOpMode"), kDetectorOpModeMin, kDetectorOpModeMax, modeError);
    }
}

TDetectorTypeBRX TPropDetectorBRX::DeviceType() {
    return ReadField(kDeviceType, m_deviceType);
}

// --- module base ----------------------------------------------------------------------------------------

TPropModuleBRX::TPropModuleBRX(QObject* owner) : TPropModule(owner) {
    AddEnum(kDeviceType, &m_deviceType);

    HelpFolder = QStringLiteral("BrenloxDevice\\");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        // The module-wide Description, Zone and Control give way to the settings that AddChannel
        // registers for each channel.
        for (const char* name : {"Protocol", "Description", "Zone", "Control"})
            HideProperty(QString::fromLatin1(name));
        SetReadOnly(kDeviceType);
        const char* const typeCaptions[][2] = {{"xm1ZM", "1ZM"},   {"xmMCP", "MCP"},   {"xm1SO", "1SO"},
                                               {"xmSD", "SD"},     {"xm1SI", "1I"},    {"xm4I", "4I"},
                                               {"xm2I1O", "2I1O"}, {"xm2I2O", "2I2O"}, {"xm4I4O", "4I4O"}};
        for (const auto& [value, caption] : typeCaptions)
            SetEnumCaption(kDeviceType, QString::fromLatin1(value), QString::fromLatin1(caption));
    }
}

TModuleTypeBRX TPropModuleBRX::DeviceType() {
    return ReadField(kDeviceType, m_deviceType);
}

// Creates the channel, registers its settings by kind, then describes them. Single gets all six
// settings; Input gets four, without the two activation groups; Output gets five, without a zone.
// Code that touches a channel's zone or group must respect this split.
void TPropModuleBRX::AddChannel(const QString& name, ChannelKind kind) {
    auto owned = std::make_unique<Channel>();
    // The raw pointer stays valid after the move below, since moving a unique_ptr or growing the
    // vector does not relocate the Channel itself.
    Channel* channel = owned.get();
    channel->name = name;
    channel->kind = kind;
    m_channels.push_back(std::move(owned));

    // Written as "not the opposite kind", so Single passes both tests.
    const bool input = kind != ChannelKind::Output;
    const bool output = kind != ChannelKind::Input;
    const QString description = channelSetting(name, "Description");
    const QString zone = channelSetting(name, "Zone");
    const QString control = channelSetting(name, "Control");
    const QString opMode = channelSetting(name, "OP_Mode");
    const QString group1 = channelSetting(name, "Activation_Group_1");
    const QString group2 = channelSetting(name, "Activation_Group_2");

    AddText(description, &channel->description);
    if (input)
        AddInteger(zone, &channel->zone);
    AddEnum(control, &channel->control);
    // The callback keeps this and the channel pointer, so a channel must live as long as its
    // settings. Nothing here removes one from m_channels.
    AddEnumThen<TModuleOpModeBRX>(opMode, &channel->opMode,
                                  [this, channel](TModuleOpModeBRX mode) { opModeChanged(*channel, mode); });
    if (output) {
        AddInteger(group1, &channel->activationGroup1);
        AddInteger(group2, &channel->activationGroup2);
    }

    // The same channel of every object of a class: one variant per name and kind.
    static ClassMetadata s_metadata;
    // This static belongs to AddChannel and is shared by every module class, so the variant key
    // has to tell channels apart: C1 as Single gives "C1/0", I1 as Input "I1/1", O1 as Output
    // "O1/2". The digit is the ordinal of ChannelKind.
    if (ClassMetadataScope scope(*this, s_metadata, name + QLatin1Char('/') + QChar(u'0' + int(kind)));
        scope.mustBuild()) {
        SetChannelOpModeCaptions(name);
        SetControlCaptions(control);
        SetMaxLength(description, 30);
        if (input)
            SetReadOnly(zone);
        if (output) {
            SetReadOnly(group1);
            SetReadOnly(group2);
            // The second group remains a registered setting and still counts in the activation
            // group queries below; it is only not displayed.
            HideProperty(group2);
            SetCaption(group1, QStringLiteral("Output Group"));
        }
    }
}

void TPropModuleBRX::SetChannelOpModeCaptions(const QString& channel) {
    SetOpModeCaptions(channelSetting(channel, "OP_Mode"), enumInfo<TModuleOpModeBRX>());
}

// Runs when a channel's OP_Mode setting changes and resets the settings that depend on it. For C1
// of a one-channel module, xoSND gives zone 0 and group 0 with the group hidden, xoPRO gives zone
// 0 and group 1 with the group shown, and xoMCP gives DefaultZone and leaves the group as it was.
// A zone chosen earlier is overwritten in each of these cases.
void TPropModuleBRX::opModeChanged(const Channel& channel, TModuleOpModeBRX mode) {
    const QString zone = channelSetting(channel.name, "Zone");
    switch (channel.kind) {
    case ChannelKind::Single: {
        const QString group1 = channelSetting(channel.name, "Activation_Group_1");
        SetIntSetting(zone, 0);
        if (mode == TModuleOpModeBRX::xoSND) {
            SetIntSetting(group1, 0);
            HideProperty(group1);
        } else if (mode == TModuleOpModeBRX::xoPRO) {
            SetIntSetting(group1, 1);
            ShowProperty(group1, true);
        } else {
            // Modes such as xoLOG or xoRRST use no zone and end with 0.
            SetIntSetting(zone, opModeUsesZone(mode) ? DefaultZone : 0);
        }
        break;
    }
    case ChannelKind::Input:
        SetIntSetting(zone, opModeUsesZone(mode) ? DefaultZone : 0);
        break;
    // An output channel has no zone setting to adjust, and its groups do not follow the mode.
    case ChannelKind::Output:
        break;
    }
}

// Indexes count from 1. Anything below 1 is taken as the first channel, and an index past the end
// gives an empty name: on a module with I1 to I4, both 0 and 1 give "I1" and 5 gives nothing.
QString TPropModuleBRX::GetChannelName(int index) {
    if (m_channels.empty())
        return QString();
    const size_t i = size_t(index < 1 ? 1 : index) - 1;
    return i < m_channels.size() ? m_channels[i]->name : QString();
}

int TPropModuleBRX::GetChannelCount() {
    // A module without declared channels still counts as one, although GetChannelName then returns
    // an empty name.
    return m_channels.empty() ? 1 : int(m_channels.size());
}

// Every type except the two pure output ones counts as input, so a new enum value is an input
// module unless it is added here. Mixed types such as xm2I1O are true both here and in
// IsOutputModule.
bool TPropModuleBRX::IsInputModule() {
    switch (DeviceType()) {
    case TModuleTypeBRX::xm1SO:
    case TModuleTypeBRX::xmSD:
        return false;
    default:
        return true;
    }
}

bool TPropModuleBRX::IsOutputModule() {
    switch (DeviceType()) {
    case TModuleTypeBRX::xm1SO:
    case TModuleTypeBRX::xmSD:
    case TModuleTypeBRX::xm2I1O:
    case TModuleTypeBRX::xm2I2O:
    case TModuleTypeBRX::xm4I4O:
        return true;
    default:
        return false;
    }
}

// Judges the module by its type alone. Channel modes play no part: an xm4I answers false even when
// I1 runs in xoMCP and holds a zone.
bool TPropModuleBRX::UsesZone() {
    const TModuleTypeBRX type = DeviceType();
    return type == TModuleTypeBRX::xm1ZM || type == TModuleTypeBRX::xmMCP;
}

// --- activation groups ----------------------------------------------------------------------------------

bool TPropModuleBRX::ChannelHasActivationGroup(TPropDevice* device, const QString& channel) {
    return GetChannelActivationGroup(device, channel, 1) > 0 ||
           GetChannelActivationGroup(device, channel, 2) > 0;
}

int TPropModuleBRX::GetChannelActivationGroup1(TPropDevice* device, const QString& channel) {
    // Zero and negative results both come back as 0, meaning no group.
    const int group = GetChannelActivationGroup(device, channel, 1);
    return group > 0 ? group : 0;
}

bool TPropModuleBRX::IsChannelInActivationGroup(TPropDevice* device, int group, const QString& channel) {
    // Either slot may match. An empty slot is stored as 0, so callers looking for a real group
    // should pass 1 or more.
    return group == GetChannelActivationGroup(device, channel, 1) ||
           group == GetChannelActivationGroup(device, channel, 2);
}

bool TPropModuleBRX::AssignChannelActivationGroup(TPropDevice* device, int group, int kind,
                                                  const QString& channel) {
    // kind selects the slot, 1 or 2. Mind the argument order: group comes before kind in this
    // function but last in the call.
    return SetChannelActivationGroup(device, channel, kind, group);
}

bool TPropModuleBRX::ClearChannelActivationGroup(TPropDevice* device, int kind, const QString& channel) {
    // Clearing a slot means storing group 0 in it, which ChannelHasActivationGroup does not count.
    return SetChannelActivationGroup(device, channel, kind, 0);
}

} // namespace q4726
