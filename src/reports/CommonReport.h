#pragma once

#include "reports/ReportForm.h"

namespace q4726 {

// "Relatório comum": the project's common settings (Common.XML) with its users, passwords masked, and its
// holidays. It offers no PDF export.
class TFormCommonReport final : public TReportForm {
public:
    TFormCommonReport();

    void SetProjectName(const QString& name) { m_projectName = name; }
    // Reads path + ".XML" (the name's letter case does not matter). A file that cannot be loaded shows the
    // load-failure message and leaves the data name empty; nothing is thrown. True when loaded.
    bool LoadFromFile(const QString& path);

    const QString& projectName() const { return m_projectName; }
    const ReportTable* data() const { return m_data.get(); }

    bool offersPdf() const override { return false; }
    ReportDefinition definition() const override;

private:
    QString m_projectName;
    std::unique_ptr<ReportTable> m_data;
};

// A password as printed: one "*" per character.
QString maskedPassword(const QString& password);

} // namespace q4726
