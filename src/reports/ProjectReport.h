#pragma once

#include "reports/ReportForm.h"

namespace q4726 {

// "Relat. projecto": the project index (Project.XML, with its panels) and the contact of the common
// settings (Common.XML), both read from the working folder.
class TFormProjectReport final : public TReportForm {
public:
    TFormProjectReport();

    // The folder whose Project.XML and Common.XML are printed; by default the program folder's Work.
    void setWorkFolder(const QString& folder) { m_workFolder = folder; }
    const QString& workFolder() const { return m_workFolder; }

    // Binds the working folder's Project.XML and Common.XML; projectFile (the project's index that was
    // checked to exist) becomes the data name. A file that cannot be loaded shows why and leaves the data
    // name empty; nothing is thrown. True when both were loaded.
    bool LoadProject(const QString& projectFile);

    const ReportTable* project() const { return m_project.get(); }
    const ReportTable* common() const { return m_common.get(); }

    ReportDefinition definition() const override;

private:
    QString m_workFolder;
    std::unique_ptr<ReportTable> m_project;
    std::unique_ptr<ReportTable> m_common;
};

} // namespace q4726
