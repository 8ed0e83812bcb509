/*
 * Ties the settings of a detector or module to the panel's rows. The constructor registers each
 * setting with a member field, and the typed getters and setters reach it through the base class
 * by name. ReadValue and WriteValue then pass the setting's text to the handler for the device's
 * kind, with loop and address choosing the record, so both must be set before other settings are
 * used. The channel queries join a channel name and a suffix into a setting name and give a
 * neutral answer when the device has no such setting.
 */
#include "model/devices/GenericDeviceComponent.h"

namespace q4726 {

namespace {

// Fills each "%d" of a format in turn, as the program's texts are written.
QString formatNumbers(const QString& format, std::initializer_list<qint32> numbers) {
    // With the format "%d-%d" and the numbers 1 and 31 the result is "1-31". Once the numbers run
    // out, a further "%d" is copied unchanged, as is a "%" at the very end.
    QString out;
    auto next = numbers.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size() &&
            format.at(i + 1) == QLatin1Char('d') && next != numbers.end()) {
            out += QString::number(*next++);
            // Steps over the "d", which would otherwise be copied after the number.
            ++i;
        } else {
            out += format.at(i);
        }
    }
    return out;
}

// Channel "O1" with kind 2 gives "O1_Activation_Group_2"; an empty channel gives
// "Activation_Group_2", the form used by devices without channels.
QString activationGroupName(const QString& channel, int kind) {
    const QString setting = QStringLiteral("Activation_Group_%1").arg(kind);
    return channel.isEmpty() ? setting : channel + QLatin1Char('_') + setting;
}

} // namespace

TPropDevice::TPropDevice(QObject* owner) : TPropBase(owner) {
    HelpFolder = QStringLiteral("Device\\");
    AddEnum(QStringLiteral("Protocol"), &m_protocol);
    addRangedInteger(QStringLiteral("Loop"), &m_loop, 1, 4, true);
    addRangedInteger(QStringLiteral("Address"), &m_address, 1, 255, false);
    AddText(QStringLiteral("Description"), &m_description);
    AddInteger(QStringLiteral("Zone"), &m_zone);
    AddEnum(QStringLiteral("Control"), &m_control);

    // Static, so the devices share one metadata object; the limits below are registered only when
    // the scope asks for a build.
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetMaxLength(QStringLiteral("Description"), 30);
        SetReadOnly(QStringLiteral("Loop"));
        SetReadOnly(QStringLiteral("Address"));
    }
}

// Loop and address travel to the handlers as bytes and choose the record written: a value outside its
// range would land in another device's record.
void TPropDevice::addRangedInteger(const QString& name, qint32* field, qint32 min, qint32 max, bool plain) {
    AddRangedInteger(name, field, min, max, plain);
}

void TPropDevice::SetLoop(int loop) {
    SetPropInt(QStringLiteral("Loop"), loop);
}

int TPropDevice::Address() {
    return ReadField(QStringLiteral("Address"), m_address);
}

bool TPropDevice::SetAddress(int address) {
    return SetPropInt(QStringLiteral("Address"), address);
}

QString TPropDevice::Description() {
    return ReadField(QStringLiteral("Description"), m_description);
}

int TPropDevice::Zone() {
    return ReadField(QStringLiteral("Zone"), m_zone);
}

TDeviceControl TPropDevice::Control() {
    return ReadField(QStringLiteral("Control"), m_control);
}

// --- the store ------------------------------------------------------------------------------------------

const TPropDevice::DeviceReadHandler* TPropDevice::readHandler() {
    // A device of neither kind and a handler that was not installed both end as nullptr, so
    // callers need a single test. Calling an empty std::function would throw. While this class's
    // constructor runs, the virtual calls reach the versions below, which answer false, so no
    // handler is chosen then.
    const DeviceReadHandler* handler = IsDetector() ? &OnDetectorRead : IsModule() ? &OnModuleRead : nullptr;
    return handler && *handler ? handler : nullptr;
}

const TPropDevice::DeviceWriteHandler* TPropDevice::writeHandler() {
    const DeviceWriteHandler* handler = IsDetector() ? &OnDetectorWrite
                                        : IsModule() ? &OnModuleWrite
                                                     : nullptr;
    return handler && *handler ? handler : nullptr;
}

void TPropDevice::WriteValue(const QString& propName) {
    // Without a handler the value stays in the member field alone. An error thrown by the handler
    // passes on to the caller, which is how a failed store becomes known.
    if (const DeviceWriteHandler* handler = writeHandler())
        (*handler)(this, quint8(m_loop), quint8(m_address), propName, GetPropText(propName));
}

bool TPropDevice::ReadValue(const QString& propName, QString& text) {
    const DeviceReadHandler* handler = readHandler();
    // False tells the caller that no store stands behind the setting; text is left untouched.
    if (!handler)
        return false;
    // Fetched into a local first, so text keeps its old content if the handler throws.
    QString value;
    (*handler)(this, quint8(m_loop), quint8(m_address), propName, value);
    text = value;
    return true;
}

// --- queries --------------------------------------------------------------------------------------------

int TPropDevice::EnumOrdinal(const QString& setting) {
    // A missing EnumInfo and an exception on the way both become NoOpMode, so the queries below
    // can ask for a setting the device may not have.
    try {
        const EnumInfo* info = EnumInfoOf(setting);
        if (!info)
            return NoOpMode;
        return info->valueOf(GetPropText(setting));
    } catch (...) {
        return NoOpMode;
    }
}

int TPropDevice::IntSetting(const QString& setting) {
    // The kind is checked before the text is converted. A result of 0 can mean a stored 0 as well
    // as a failure; for activation groups both count as no group.
    try {
        if (!HasSetting(setting) || KindOf(setting) != SettingKind::Integer)
            return 0;
        return settingTextToInt(GetPropText(setting));
    } catch (...) {
        return 0;
    }
}

bool TPropDevice::SetIntSetting(const QString& setting, int value) {
    // Range errors and failed writes arrive as exceptions and are turned into false here, so
    // callers must look at the result.
    try {
        if (!HasSetting(setting))
            return false;
        return SetPropInt(setting, value);
    } catch (...) {
        return false;
    }
}

QString TPropDevice::GetChannelName(int) {
    return QString();
}

// Channel "C1" is looked up as the setting "C1_Zone".
int TPropDevice::GetChannelZone(const QString& channel) {
    return IntSetting(channel + QStringLiteral("_Zone"));
}

void TPropDevice::SetChannelZone(const QString& channel, int zone) {
    SetIntSetting(channel + QStringLiteral("_Zone"), zone);
}

int TPropDevice::GetChannelOpMode(const QString& channel) {
    return EnumOrdinal(channel + QStringLiteral("_OP_Mode"));
}

bool TPropDevice::IsDetector() {
    return false;
}

bool TPropDevice::IsModule() {
    return false;
}

int TPropDevice::GetPointCount() {
    return 1;
}

int TPropDevice::GetTypeOrdinal() {
    return 0;
}

int TPropDevice::GetChannelCount() {
    return 1;
}

// The first letter decides, and case matters. A name starting with "C" counts as input and output
// alike, since IsOutputChannel accepts it too; an empty name is neither.
bool TPropDevice::IsInputChannel(const QString& channel) {
    return channel.startsWith(QLatin1Char('I')) || channel.startsWith(QLatin1Char('C'));
}

bool TPropDevice::ChannelUsesZone(const QString& channel) {
    if (IsDetector())
        return true;
    // NoOpMode is ruled out before the cast because -1 is no member of the enumeration.
    const int mode = GetChannelOpMode(channel);
    return mode != NoOpMode && opModeUsesZone(TModuleOpModeBRX(mode));
}

bool TPropDevice::IsOutputChannel(const QString& channel) {
    return channel.startsWith(QLatin1Char('O')) || channel.startsWith(QLatin1Char('C'));
}

// Ordinals are compared as plain integers, so an unreadable mode (-1) gives false. A device whose
// modes come from another enumeration needs its own override.
bool TPropDevice::IsSounderChannel(const QString& channel) {
    return GetChannelOpMode(channel) == int(TModuleOpModeBRX::xoSND);
}

bool TPropDevice::IsProgrammableChannel(const QString& channel) {
    return GetChannelOpMode(channel) == int(TModuleOpModeBRX::xoPRO);
}

bool TPropDevice::IsFireBrigadeChannel(const QString&) {
    return false;
}

// --- activation groups ----------------------------------------------------------------------------------

int TPropDevice::GetChannelActivationGroup(TPropDevice* device, const QString& channel, int kind) {
    // Checked before the name is built: kind 3 would otherwise ask for "Activation_Group_3".
    if (!device || (kind != 1 && kind != 2))
        return 0;
    return device->IntSetting(activationGroupName(channel, kind));
}

bool TPropDevice::SetChannelActivationGroup(TPropDevice* device, const QString& channel, int kind,
                                            int group) {
    if (!device || (kind != 1 && kind != 2))
        return false;
    return device->SetIntSetting(activationGroupName(channel, kind), group);
}

bool TPropDevice::SetActivationGroup(TPropDevice* device, int kind, int group) {
    return SetChannelActivationGroup(device, QString(), kind, group);
}

bool TPropDevice::LeaveOutputGroup(TPropDevice* device, int group, int kind, const QString& channel) {
    // Group 0 is refused because an unassigned or unreadable group also reads as 0 and would match
    // in the loop below.
    if (!device || group <= 0 || kind < 0 || kind > 2)
        return false;
    bool cleared = false;
    // With groups 7 and 9 stored, group 7 and kind 0 clear only the first. With 7 in both, the two
    // are cleared, and the result is true even if just one of the stores succeeds. The setter
    // stands left of the "||" so that it still runs once cleared is true.
    for (int k = 1; k <= 2; ++k) {
        if ((kind == 0 || kind == k) && GetChannelActivationGroup(device, channel, k) == group)
            cleared = SetChannelActivationGroup(device, channel, k, 0) || cleared;
    }
    return cleared;
}

// --- metadata helpers -----------------------------------------------------------------------------------

void TPropDevice::SetOpModeCaptions(const QString& setting, const EnumInfo& modes) {
    for (const QString& value : modes.names())
        SetEnumCaption(setting, value, opModeCaption(value));
}

void TPropDevice::SetControlCaptions(const QString& setting) {
    SetEnumCaption(setting, QStringLiteral("DIS"), QStringLiteral("Desactiv."));
    SetEnumCaption(setting, QStringLiteral("ENB"), QStringLiteral("Activar"));
}

// One text serves both errors, so the format should take the lower limit first and the upper one
// second.
void TPropDevice::SetLimits(const QString& setting, qint32 min, qint32 max, const QString& errorFormat) {
    SetMinValue(setting, min);
    SetMaxValue(setting, max);
    const QString text = formatNumbers(errorFormat, {min, max});
    SetErrorText(setting, ecBelowMin, text);
    SetErrorText(setting, ecAboveMax, text);
}

} // namespace q4726
