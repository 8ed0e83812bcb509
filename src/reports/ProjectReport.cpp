/*
 * Loads two files from the working folder and describes the report that prints them. LoadProject
 * keeps the tables as members, and definition passes plain pointers to them into its sections. A
 * definition therefore holds only while this form lives and until the next LoadProject, which
 * drops the old tables. The project's own lines come first, then the nested contact and panel
 * sections.
 */
#include "reports/ProjectReport.h"

#include "model/ProgramValues.h"
#include "model/files/CommonFileMapping.h"
#include "model/files/ReportFileMappings.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "reports/ReportLoader.h"

namespace q4726 {

namespace {

constexpr qreal kCaptionWidth = 110;

ReportBand captionedLine(const QString& name,
                         std::initializer_list<std::pair<const char*, const char*>> pairs) {
    ReportBand band{.name = name, .height = 16};
    qreal x = 0;
    for (const auto& [caption, field] : pairs) {
        band.items.push_back(ReportItem::label(QRectF(x, 1, kCaptionWidth, 14),
                                               Translate(QString::fromUtf8(caption)), {.bold = true}));
        band.items.push_back(
            ReportItem::data(QRectF(x + kCaptionWidth, 1, 240, 14), QString::fromLatin1(field)));
        // A pair takes 110 for the caption, 240 for the value and a gap of 10. The second pair
        // starts at 360 and ends at 710, inside the default content width of 720; a third would
        // start at the right edge.
        x += kCaptionWidth + 250;
    }
    return band;
}

} // namespace

TFormProjectReport::TFormProjectReport()
    : TReportForm(Translate(QStringLiteral("Relat. projecto"))),
      m_workFolder(programValues().programFolder + QStringLiteral("Work/")) {}

bool TFormProjectReport::LoadProject(const QString& projectFile) {
    // Old data goes first, so a failed load cannot leave the previous project's tables behind.
    m_project.reset();
    m_common.reset();
    m_dataName = projectFile;
    // projectFile only supplies the name; the data is read from this folder. The slash is added
    // only when missing, and an empty folder is left empty so that the file names stay relative
    // rather than pointing to the root.
    QString folder = m_workFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    try {
        m_project = loadReportData(projectReportMapping(), folder + QStringLiteral("Project.XML"));
        // If this load throws, m_common is still null from the reset above, so the handlers need
        // to clear only m_project and the name.
        m_common = loadReportData(commonFileMapping(), folder + QStringLiteral("Common.XML"));
        return true;
    } catch (const Error& e) {
        m_dataName.clear();
        m_project.reset();
        showMessage(e.message());
    } catch (const std::exception& e) {
        m_dataName.clear();
        m_project.reset();
        showMessage(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

ReportDefinition TFormProjectReport::definition() const {
    ReportDefinition def = emptyDefinition();
    def.pageHeaderBands.push_back(titleLine(QStringLiteral("pageHeader")));

    def.body.dataset = QStringLiteral("ClientDataSetProject");
    // Null until a project has been loaded, which counts as no source being set.
    def.body.source = m_project.get();
    def.body.rowBands.push_back(captionedLine(QStringLiteral("project1"),
                                              {{"Nome projecto:", "Name"}, {"Versão projecto:", "Version"}}));
    def.body.rowBands.push_back(
        captionedLine(QStringLiteral("project2"), {{"Data início", "StartDate"}, {"Alterado", "Changes"}}));

    // Although nested under the project row, this section has a source of its own, so "Name" here
    // is the contact's name and not the project's.
    ReportSection contact{.dataset = QStringLiteral("dsCommon"), .source = m_common.get()};
    contact.rowBands.push_back(
        captionedLine(QStringLiteral("contact1"), {{"Nome contacto", "Name"}, {"Empresa", "Company"}}));
    contact.rowBands.push_back(
        captionedLine(QStringLiteral("contact2"), {{"Endereço", "Address"}, {"Cid.", "City"}}));
    contact.rowBands.push_back(captionedLine(QStringLiteral("contact3"),
                                             {{"Estado/Província", "State"}, {"Cód. postal", "PostalCode"}}));
    contact.rowBands.push_back(
        captionedLine(QStringLiteral("contact4"), {{"País", "Country"}, {"Telef.", "Phone"}}));
    contact.rowBands.push_back(
        captionedLine(QStringLiteral("contact5"), {{"Fax", "Fax"}, {"Endereço e-mail", "Email"}}));

    // With no source set, the rows come from the nested ClientDataSetPanel of the current project
    // row.
    ReportSection panels{.dataset = QStringLiteral("ClientDataSetPanel")};
    ReportBand panel{.name = QStringLiteral("panel"), .height = 16};
    panel.items.push_back(ReportItem::data(QRectF(20, 1, 250, 14), QStringLiteral("PanelName")));
    panel.items.push_back(ReportItem::data(QRectF(280, 1, 200, 14), QStringLiteral("PanelType")));
    panels.rowBands.push_back(std::move(panel));

    // Sections print in the order they are added: the contact, then the panels.
    def.body.sections.push_back(std::move(contact));
    def.body.sections.push_back(std::move(panels));
    return def;
}

} // namespace q4726
