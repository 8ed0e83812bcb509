#pragma once

#include <QDateTime>
#include <functional>
#include <optional>

#include "model/ReportLauncher.h"
#include "reports/ReportPreview.h"

namespace q4726 {

class TReportForm;
class TdmPanel4726_2;

// Runs the reports: creates the report form, loads its file, shows the modal preview when the data could be
// loaded, and releases the form. Every failure is shown to the user as a report message (showReportMessage);
// no exception leaves a call.
//
// The panel configuration report is not one of these: showPanelReport hands it to the handler installed with
// setPanelConfigurationReport and, while none is installed, returns without showing anything.
class ReportFactory final : public IReportFactory {
public:
    struct Hooks {
        // Asks for the history log's event filter (0 to 3); nullopt when the user cancelled. Default: the
        // modal TFilterReportDialog.
        std::function<std::optional<int>()> askEventFilter;
        // Shows a laid-out report modally; default: previewReport.
        std::function<void(const ReportDocument& document, const PreviewOptions& options)> preview;
        // The time the reports print in their heading; default: the current time.
        std::function<QDateTime()> clock;
    };
    using PanelConfigurationReport = std::function<void(const QString& projectName, const QString& filePath)>;

    explicit ReportFactory(Hooks hooks = {});

    void showPanelReport(TPanelReport report, const QString& projectName, const QString& filePath) override;
    // The project report over workFolder's Project.XML and Common.XML; projectFile is the version folder's
    // index that the caller checked.
    void showProjectReport(const QString& projectFile, const QString& workFolder);
    // The common-settings report of path + ".XML".
    void showCommonReport(const QString& projectName, const QString& path);

    void setPanelConfigurationReport(PanelConfigurationReport handler) {
        m_panelConfiguration = std::move(handler);
    }
    // Installs TFormPanelConfigurationReport as that handler. It prints the data module shownPanel gives when
    // that one is open, else the panel file filePath + ".XML" with the program folder's output groups.
    void installPanelConfigurationReport(std::function<TdmPanel4726_2*()> shownPanel = {});

private:
    void runPanelDataReport(TPanelReport report, const QString& projectName, const QString& filePath);
    void present(TReportForm& form);
    void prepare(TReportForm& form) const;
    // Runs the work and shows whatever it throws.
    void guarded(const std::function<void()>& work) const;

    Hooks m_hooks;
    PanelConfigurationReport m_panelConfiguration;
};

} // namespace q4726
