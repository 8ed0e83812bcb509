/*
 * Converts panel types between enumerator name, display text and stored text by swapping "_" and
 * "-" in the generated value names, and matches the brand enumerations by name because TChannel
 * and TProtocol order the brands differently.
 */
#include "model/settings/GlobalTypes.h"

namespace q4726 {

namespace {

QString underscoresToHyphens(QString text) {
    return text.replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString hyphensToUnderscores(QString text) {
    return text.replace(QLatin1Char('-'), QLatin1Char('_'));
}

} // namespace

QString PanelTypeToText(TPanelType type) {
    return enumName(type);
}

TPanelType TextToPanelType(const QString& text) {
    // "ptQZ-F1" becomes "ptQZ_F1" before the lookup, since a hyphen cannot occur in an enumerator
    // name.
    return enumFromName<TPanelType>(hyphensToUnderscores(text));
}

QString PanelTypeToDisplayText(TPanelType type) {
    return underscoresToHyphens(enumName(type));
}

TPanelType DisplayTextToPanelType(const QString& text) {
    return TextToPanelType(text);
}

QString panelTypeToStored(const QString& valueName) {
    return underscoresToHyphens(valueName.mid(2));
}

QString panelTypeFromStored(const QString& stored) {
    return QStringLiteral("pt") + hyphensToUnderscores(stored);
}

QString panelTypeCaption(TPanelType type) {
    return panelTypeToStored(enumName(type));
}

TChannel channelOfPanelType(TPanelType type) {
    // ptQZ_FR_SCFB has ordinal 11, so ptQMH_AF1 with 12 is the first to give Dalvor. A type
    // inserted or moved in the enumeration shifts this boundary.
    return uint8_t(type) <= uint8_t(TPanelType::ptQZ_FR_SCFB) ? TChannel::Brenlox : TChannel::Dalvor;
}

TProtocol protocolOfChannel(TChannel channel) {
    return channel == TChannel::Brenlox ? TProtocol::Brenlox : TProtocol::Dalvor;
}

TChannel channelOfProtocol(TProtocol protocol) {
    return protocol == TProtocol::Brenlox ? TChannel::Brenlox : TChannel::Dalvor;
}

} // namespace q4726
