#pragma once

#include <memory>

#include "reports/PanelConfigurationData.h"
#include "reports/ReportForm.h"

namespace q4726 {

class TdmPanel4726_2;

// "Relatório Configuração Painel": the whole configuration of the shown panel, from its data module's
// datasets as they stand and the program's output groups. The brand sections (loop devices, output groups)
// follow the panel type; the control-unit password prints masked.
class TFormPanelConfigurationReport final : public TReportForm {
public:
    TFormPanelConfigurationReport();
    ~TFormPanelConfigurationReport() override;

    void SetProjectName(const QString& name) { m_projectName = name; }
    // The heading shows the path's last name (".../Work/PANEL03" gives "PANEL03").
    void SetPanelName(const QString& path);

    // Copies the open data module's panel and output groups; its cursors are back where they were afterwards.
    // False, with the load-failure message shown, when the module is not open.
    bool LoadFromData(TdmPanel4726_2& data);
    // Reads basePath + ".XML" and the output-group list "OutputGroup.xml" of programFolder, for a panel that
    // is not open. A file that cannot be read shows the load-failure message; nothing is thrown.
    bool LoadFromFile(const QString& basePath, const QString& programFolder);

    const QString& projectName() const { return m_projectName; }
    const QString& panelName() const { return m_panelName; }
    const PanelConfigurationData* data() const { return m_data.get(); }

    ReportDefinition definition() const override;

private:
    std::unique_ptr<PanelConfigurationData> m_data;
    QString m_projectName;
    QString m_panelName;
};

} // namespace q4726
