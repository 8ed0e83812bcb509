#pragma once

#include <QString>
#include <span>

#include "platform/XmlMapping.h"

namespace q4726 {

// The read mappings of the report data files, one table per file. The reports only ever read these files;
// the widths are the characters a printed value keeps.

// Work/Project.XML for the project report: ClientDataSetProject > ClientDataSetPanel.
const XmlMapping& projectReportMapping();
// The panel's .ATR file (attreq.xml): dsAttention > dsLoop > dsDevices.
const XmlMapping& attentionReportMapping();
// The panel's .CUR file (sysstat.xml): dsCurrentEvents > dsAlarm, dsFault, dsCondition.
const XmlMapping& currentEventReportMapping();
// The panel's .HIS file (History.xml): dsHistoryLog > dsTrace.
const XmlMapping& historyLogReportMapping();
// The panel's .STA file (devstat.xml): dsPointStatus > dsLoop > dsDevice.
const XmlMapping& pointStatusReportMapping();
// The panel's .ZON file (zonestat.xml): dsZoneStatus > dsZone.
const XmlMapping& zoneStatusReportMapping();

// Every report mapping with the name of the transformation support file that documents it, for the
// writer of those files. The common report reads Common.XML through the common file's own mapping.
struct ReportMappingEntry {
    const char* transformationFile;
    const char* dataEncoding; // what the transformation file declares; empty when it declares none
    const XmlMapping& (*mapping)();
};
std::span<const ReportMappingEntry> reportMappings();

} // namespace q4726
