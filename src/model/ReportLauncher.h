#pragma once

#include <QString>

namespace q4726 {

// The reports a panel model can open for the shown panel.
enum class TPanelReport { PanelConfiguration, CurrentEvent, ZoneStatus, HistoryLog, PointStatus, Attention };

// Implemented by the report subsystem; the panel model only knows this interface. A report's form is created,
// previewed modally when its data could be loaded, and released before the call returns, also when loading or
// previewing fails. The history-log report asks for its event filter first, and a cancelled filter opens no
// report.
class IReportFactory {
public:
    virtual ~IReportFactory() = default;
    // filePath: the panel's files without extension (program folder + "Work/" + "PANEL" + two-digit id); each
    // report adds its own extension.
    virtual void showPanelReport(TPanelReport report, const QString& projectName, const QString& filePath) = 0;
};

// The factory the program installed at start; null until then (tests install their own).
IReportFactory* reportFactory();
void setReportFactory(IReportFactory* factory);

} // namespace q4726
