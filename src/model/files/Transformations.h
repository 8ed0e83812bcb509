#pragma once

#include <QByteArray>
#include <QString>

#include "platform/XmlMapping.h"

namespace q4726 {

// Which way a transformation file carries the data: from the XML file into the datasets, or back.
enum class TransformDirection { ToCds, ToXml };

// The text of a transformation support file, generated from the compiled-in mapping: the Transform element
// pairs every element path of the file ("\" between elements, "@" before an attribute) with its dataset path
// and field, in file order; then the XmlSchema of the file, the datasets with their fields (CdsSkeleton), an
// empty XslTransform and the Skeleton of a written file. An empty dataEncoding declares none.
QByteArray transformationText(const XmlMapping& mapping, TransformDirection direction,
                              const QString& dataEncoding);

// The fourteen transformation files the program keeps in its folder.
QByteArray PanelXmlToDbXtr();
QByteArray DbToPanelXmlXtr();
QByteArray CommonXmlToDbXtr();
QByteArray DbToCommonXmlXtr();
QByteArray ProjectXmlToDbXtr();
QByteArray CurrentEventReportXtr();
QByteArray HistoryLogReportXtr();
QByteArray AttentionReportXtr();
QByteArray LookUpActivationZoneEventXtr();
QByteArray LookupGlobalXtr();
QByteArray PointStatusReportXtr();
QByteArray ZoneStatusReportXtr();
QByteArray OutputGroupToDbXtr();
QByteArray DbToOutputXmlXtr();

// The two look-up lists that have a transformation file but no reader in the program.
const XmlMapping& lookUpActivationZoneEventMapping();
const XmlMapping& lookupGlobalMapping();

} // namespace q4726
