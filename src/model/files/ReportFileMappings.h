#pragma once

#include "platform/XmlMapping.h"

namespace q4726 {

// Read-only mappings of the files the reports print: the project index and the five data files a panel
// writes. Each root element is the one master row of its file.

// Project.XML: ClientDataSetProject with its Panel rows (ClientDataSetPanel).
const XmlMapping& projectReportMapping();
// The attention file (.ATR, root AttentionRequired): dsAttention > dsLoop > dsDevices.
const XmlMapping& attentionReportMapping();
// The current events file (.CUR, root CurrentEvents): dsCurrentEvents > dsAlarm, dsFault, dsCondition.
const XmlMapping& currentEventReportMapping();
// The history log file (.HIS, root HistoryLog): dsHistoryLog > dsTrace.
const XmlMapping& historyLogReportMapping();
// The point status file (.STA, root PointStatus): dsPointStatus > dsLoop > dsDevice.
const XmlMapping& pointStatusReportMapping();
// The zone status file (.ZON, root ZoneStatus): dsZoneStatus > dsZone.
const XmlMapping& zoneStatusReportMapping();

} // namespace q4726
