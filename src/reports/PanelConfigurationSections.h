#pragma once

#include "reports/ReportDefinition.h"

namespace q4726 {

class PanelConfigurationData;

// Every section of the panel configuration report in print order, over the dsPanel row of the data: panel
// data, network nodes, banners, week days, panel inputs and outputs, expansion modules, TCP/IP, the loops
// with their devices, the zones with their members and output groups, and the contents of the output
// groups. The data must outlive the section.
ReportSection panelConfigurationBody(const PanelConfigurationData& data, qreal width);

} // namespace q4726
