/*
 * Turns a request for a report into a form that is given its print time, loaded, laid out and
 * passed to the preview hook. The public calls wrap that run in one guard, so whatever a load, a
 * layout or the preview throws ends as a message. Each form is a local object that lives until the
 * modal preview has returned. The dialog, the preview and the clock are reached through hooks,
 * which the constructor fills in where the caller left them empty.
 */
#include "reports/ReportFactory.h"

#include <memory>

#include "model/ProgramValues.h"
#include "model/files/dmPanel4726_2.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "reports/AttentionReport.h"
#include "reports/CommonReport.h"
#include "reports/CurrentEventReport.h"
#include "reports/FilterReportDialog.h"
#include "reports/HistoryLogReport.h"
#include "reports/PanelConfigurationReport.h"
#include "reports/PointStatusReport.h"
#include "reports/ProjectReport.h"
#include "reports/ZoneStatusReport.h"

namespace q4726 {

namespace {

std::optional<int> askEventFilterWithDialog() {
    TFilterReportDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.itemIndex();
}

} // namespace

ReportFactory::ReportFactory(Hooks hooks) : m_hooks(std::move(hooks)) {
    // Only empty hooks are replaced, so after construction all three can be called without a
    // check.
    if (!m_hooks.askEventFilter)
        m_hooks.askEventFilter = askEventFilterWithDialog;
    if (!m_hooks.preview)
        m_hooks.preview = [](const ReportDocument& doc, const PreviewOptions& options) {
            previewReport(doc, options);
        };
    if (!m_hooks.clock)
        m_hooks.clock = [] { return QDateTime::currentDateTime(); };
}

// Runs the work at once, before returning, which is why callers may capture their arguments by
// reference. Error comes first so that its own message is shown unchanged.
void ReportFactory::guarded(const std::function<void()>& work) const {
    try {
        work();
    } catch (const Error& e) {
        showReportMessage(e.message());
    } catch (const std::exception& e) {
        showReportMessage(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showReportMessage(Translate(QStringLiteral("Impossível mostrar o relatório.")));
    }
}

void ReportFactory::prepare(TReportForm& form) const {
    form.setPrintTime(m_hooks.clock());
}

void ReportFactory::present(TReportForm& form) {
    // An empty data name means that nothing was loaded. A panel data form has already shown its
    // message by then, so a second one or an empty preview would be wrong.
    if (form.dataName().isEmpty())
        return;
    // The layout is complete before the preview opens, so an exception from a print handler
    // arrives before any window is shown.
    const ReportDocument document = form.layout();
    PreviewOptions options;
    options.pdfExport = form.offersPdf();
    m_hooks.preview(document, options);
}

void ReportFactory::showPanelReport(TPanelReport report, const QString& projectName,
                                    const QString& filePath) {
    if (report == TPanelReport::PanelConfiguration) {
        // The handler is run under the same guard as the other reports, so it may throw.
        if (m_panelConfiguration)
            guarded([&] { m_panelConfiguration(projectName, filePath); });
        return;
    }
    guarded([&] { runPanelDataReport(report, projectName, filePath); });
}

void ReportFactory::installPanelConfigurationReport(std::function<TdmPanel4726_2*()> shownPanel) {
    setPanelConfigurationReport(
        [this, shownPanel = std::move(shownPanel)](const QString& projectName, const QString& filePath) {
            TFormPanelConfigurationReport form;
            prepare(form);
            form.SetProjectName(projectName);
            form.SetPanelName(filePath);
            // The panel is asked for on each run, not at installation, so the report follows
            // whichever panel is shown at that moment. No function, a null result or an inactive
            // module all lead to the file.
            TdmPanel4726_2* data = shownPanel ? shownPanel() : nullptr;
            if (data && data->isActive())
                form.LoadFromData(*data);
            else
                form.LoadFromFile(filePath, programValues().programFolder);
            present(form);
        });
}

void ReportFactory::runPanelDataReport(TPanelReport report, const QString& projectName,
                                       const QString& filePath) {
    std::unique_ptr<TPanelDataReport> form;
    switch (report) {
    case TPanelReport::Attention:
        form = std::make_unique<TFormAttentionReport>();
        break;
    case TPanelReport::CurrentEvent:
        form = std::make_unique<TFormCurrentEventReport>();
        break;
    case TPanelReport::HistoryLog: {
        // The filter is asked for before a form exists, so cancelling leaves without a message or
        // a preview.
        const std::optional<int> filter = m_hooks.askEventFilter();
        if (!filter)
            return;
        // The filter setter is called through the concrete type, before the pointer is handed over
        // as its base class.
        auto history = std::make_unique<TFormHistoryLogReport>();
        history->SetEventFilter(*filter);
        form = std::move(history);
        break;
    }
    case TPanelReport::PointStatus:
        form = std::make_unique<TFormPointStatusReport>();
        break;
    case TPanelReport::ZoneStatus:
        form = std::make_unique<TFormZoneStatusReport>();
        break;
    // showPanelReport deals with this value before it gets here.
    case TPanelReport::PanelConfiguration:
        return;
    }
    prepare(*form);
    form->SetProjectName(projectName);
    // The result is not needed: a failed load leaves the data name empty, and present checks that.
    form->LoadFromFile(filePath);
    present(*form);
}

void ReportFactory::showProjectReport(const QString& projectFile, const QString& workFolder) {
    guarded([&] {
        TFormProjectReport form;
        prepare(form);
        form.setWorkFolder(workFolder);
        form.LoadProject(projectFile);
        present(form);
    });
}

void ReportFactory::showCommonReport(const QString& projectName, const QString& path) {
    guarded([&] {
        TFormCommonReport form;
        prepare(form);
        form.SetProjectName(projectName);
        form.LoadFromFile(path);
        present(form);
    });
}

} // namespace q4726
