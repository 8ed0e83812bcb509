#pragma once

#include <QString>

#include "model/settings/EnumDefine.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

Q4726_ENUM(TConnectionType, ctModem, ctComPort, ctTcpIp)
// The brand edition a project belongs to: Brenlox first, the reverse of TProtocol. Convert by brand
// (protocolOfChannel), never by ordinal.
Q4726_ENUM(TChannel, Brenlox, Dalvor)
// Ordinals 0 to 11 are the Brenlox edition's types, 12 to 23 the Dalvor edition's.
Q4726_ENUM(TPanelType, ptQZ_F1, ptQZ_F2, ptQZ_FR, ptQZ_F1_FB, ptQZ_F2_FB, ptQZ_FR_FB, ptQZ_F1_SC, ptQZ_F2_SC,
           ptQZ_FR_SC, ptQZ_F1_SCFB, ptQZ_F2_SCFB, ptQZ_FR_SCFB, ptQMH_AF1, ptQMH_AF2, ptQMH_AFR,
           ptQMH_AF1_FB, ptQMH_AF2_FB, ptQMH_AFR_FB, ptQMH_AF1_SC, ptQMH_AF2_SC, ptQMH_AFR_SC, ptQMH_AF1_SCFB,
           ptQMH_AF2_SCFB, ptQMH_AFR_SCFB)
Q4726_ENUM(TKeySwitch, None, Key_Switch, Scandinavian)
Q4726_ENUM(TKeySwitchConfig, Operator, Maintenance)

// The panel type's value name, for example ptQZ_F1.
QString PanelTypeToText(TPanelType type);
// The value whose name is text with every "-" made "_", ignoring case; the "pt" prefix is required. Throws
// q4726::Error when the text names no value.
TPanelType TextToPanelType(const QString& text);
// The value name with every "_" made "-", for example ptQZ-F1.
QString PanelTypeToDisplayText(TPanelType type);
// As TextToPanelType.
TPanelType DisplayTextToPanelType(const QString& text);

// Stored text form of a panel type: the value name without "pt", with "-" for "_" (ptQZ_F1_FB -> QZ-F1-FB).
// The first two characters are dropped unchecked. Reading puts "pt" back and accepts hyphens or underscores.
QString panelTypeToStored(const QString& valueName);
QString panelTypeFromStored(const QString& stored);

// The display caption on PANEL, which is also the stored text: "QZ-F1".
QString panelTypeCaption(TPanelType type);

// The brand edition a panel type belongs to.
TChannel channelOfPanelType(TPanelType type);

// The same brand in the other enumeration.
TProtocol protocolOfChannel(TChannel channel);
TChannel channelOfProtocol(TProtocol protocol);

} // namespace q4726
