/*
 * Builds the module classes of the BRX protocol by declaring their channels, and picks the class
 * for a module type. Each constructor calls the inherited AddChannel, which creates the settings
 * and fixes the channel's index. Base constructors run first, so a derived class appends its
 * channels after the inherited ones. The one-channel class serves several types and therefore asks
 * DeviceType() which way C1 works.
 */
#include "model/devices/BRXChannels.h"

namespace q4726 {

TPropBRX_CI::TPropBRX_CI(QObject* owner) : TPropModuleBRX(owner) {
    AddChannel(QStringLiteral("C1"), ChannelKind::Single);
    static ClassMetadata s_metadata;
    // Runs after AddChannel because the captions refer to settings which that call registers.
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetCaption(QStringLiteral("C1_Control"), QStringLiteral("Control"));
        SetCaption(QStringLiteral("C1_Zone"), QStringLiteral("Zone"));
        SetCaption(QStringLiteral("C1_Description"), QStringLiteral("Description"));
        SetCaption(QStringLiteral("C1_OP_Mode"), QStringLiteral("OpMode"));
    }
}

bool TPropBRX_CI::IsInputChannel(const QString& channel) {
    if (channel == QLatin1String("C1")) {
        switch (DeviceType()) {
        case TModuleTypeBRX::xm1ZM:
        case TModuleTypeBRX::xmMCP:
            return true;
        case TModuleTypeBRX::xm1SO:
        case TModuleTypeBRX::xmSD:
            return false;
        // xm1SI lands here and leaves the switch, so the inherited test on the channel name
        // decides.
        default:
            break;
        }
    }
    return TPropModuleBRX::IsInputChannel(channel);
}

bool TPropBRX_CI::IsOutputChannel(const QString& channel) {
    if (channel == QLatin1String("C1")) {
        switch (DeviceType()) {
        case TModuleTypeBRX::xm1ZM:
        case TModuleTypeBRX::xmMCP:
            return false;
        case TModuleTypeBRX::xm1SO:
        case TModuleTypeBRX::xmSD:
            return true;
        default:
            break;
        }
    }
    return TPropModuleBRX::IsOutputChannel(channel);
}

TPropBRX_4I::TPropBRX_4I(QObject* owner) : TPropModuleBRX(owner) {
    for (const char* name : {"I1", "I2", "I3", "I4"})
        AddChannel(QString::fromLatin1(name), ChannelKind::Input);
}

TPropBRX_2I1O::TPropBRX_2I1O(QObject* owner) : TPropModuleBRX(owner) {
    AddChannel(QStringLiteral("I1"), ChannelKind::Input);
    AddChannel(QStringLiteral("I2"), ChannelKind::Input);
    AddChannel(QStringLiteral("O1"), ChannelKind::Output);
}

TPropBRX_2I2O::TPropBRX_2I2O(QObject* owner) : TPropBRX_2I1O(owner) {
    // Becomes channel 4, after I1, I2 and O1 from the base constructor.
    AddChannel(QStringLiteral("O2"), ChannelKind::Output);
}

TPropBRX_4I4O::TPropBRX_4I4O(QObject* owner) : TPropBRX_4I(owner) {
    for (const char* name : {"O1", "O2", "O3", "O4"})
        AddChannel(QString::fromLatin1(name), ChannelKind::Output);
}

// The type only selects the class. It is not stored in the new object, whose device type field
// still starts as xm1ZM.
std::unique_ptr<TPropModuleBRX> makeModuleBRX(TModuleTypeBRX type) {
    switch (type) {
    case TModuleTypeBRX::xm4I:
        return std::make_unique<TPropBRX_4I>();
    case TModuleTypeBRX::xm2I1O:
        return std::make_unique<TPropBRX_2I1O>();
    case TModuleTypeBRX::xm2I2O:
        return std::make_unique<TPropBRX_2I2O>();
    case TModuleTypeBRX::xm4I4O:
        return std::make_unique<TPropBRX_4I4O>();
    default:
        return std::make_unique<TPropBRX_CI>();
    }
}

} // namespace q4726
