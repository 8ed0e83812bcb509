#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"
#include "reports/ReportTable.h"

namespace q4726 {

struct XmlMapping;

// Shows a report's message as a warning through the program's prompter.
void showReportMessage(const QString& message);

// One column of a report's rows: its caption (none when empty), the field it prints, where it stands, and
// how the value is rewritten before it is printed.
struct ReportColumn {
    QString caption;
    QString field;
    qreal x = 0;
    qreal width = 0;
    std::function<QString(const QString& value)> print;
    QString dataset; // the dataset whose current row holds the field; empty for the innermost one
};

// What every report form shares: the data it loaded, the time it was printed, and the bands all its layouts
// start from. A form lives for one run: created, loaded, previewed, released.
class TReportForm {
public:
    explicit TReportForm(QString title);
    virtual ~TReportForm();
    TReportForm(const TReportForm&) = delete;
    TReportForm& operator=(const TReportForm&) = delete;

    const QString& title() const { return m_title; }
    // The data file the form loaded; empty before loading and when the file was refused.
    const QString& dataName() const { return m_dataName; }

    // The date and time the heading prints; by default the time the form was created.
    void setPrintTime(const QDateTime& time) { m_printTime = time; }
    const QDateTime& printTime() const { return m_printTime; }

    virtual bool offersPdf() const { return true; }
    // The layout over the loaded data; only meaningful once dataName() is set.
    virtual ReportDefinition definition() const = 0;
    // Lays the definition out. Throws what a print handler or the engine throws.
    ReportDocument layout() const;

protected:
    void showMessage(const QString& message) const;
    QString printTimeText() const;
    // Title, font, page and the page footer "Pág:" with the page number.
    ReportDefinition emptyDefinition() const;
    // A band with the report title at the left and the print time at the right.
    ReportBand titleLine(const QString& name) const;

    static ReportBand captionBand(const QString& name, const std::vector<ReportColumn>& columns);
    static ReportBand rowBand(const QString& name, const std::vector<ReportColumn>& columns,
                              bool alternate = false);
    // A bold section heading across the page.
    static ReportBand headingBand(const QString& name, const QString& text);

    static ReportStyle labelStyle();
    static ReportStyle valueStyle();

    QString m_dataName;

private:
    QString m_title;
    QDateTime m_printTime;
};

// A report of one of the panel's data files (attention, current events, history log, point status, zone
// status): the project and panel names, and the file's tables.
class TPanelDataReport : public TReportForm {
public:
    // extension: the data file's, with its dot (".HIS").
    TPanelDataReport(QString title, const XmlMapping& mapping, QString extension);

    // Keeps the project name for the heading, which shows "Nome projecto" until a name is given.
    void SetProjectName(const QString& name) { m_projectName = name; }
    // Reads base path + extension. The panel name becomes the base path's file name without folder
    // (".../Work/PANEL03" gives "PANEL03"). A file that cannot be loaded shows the load-failure message and
    // leaves the data name empty; nothing is thrown. True when the data was loaded.
    bool LoadFromFile(const QString& basePath);

    const QString& projectName() const { return m_projectName; }
    const QString& panelName() const { return m_panelName; }
    const ReportTable* data() const { return m_data.get(); }

protected:
    // The definition over the master rows, with the title band: title, print time, "Projecto:",
    // "Nome painel:", "ID painel:", "Data:", "Hora:". headerValue rewrites PanelId, Date and Time.
    ReportDefinition panelDefinition(const QString& masterDataset,
                                     std::function<QString(const QString&)> headerValue = {}) const;

private:
    const XmlMapping& m_mapping;
    QString m_extension;
    QString m_projectName;
    QString m_panelName;
    std::unique_ptr<ReportTable> m_data;
};

} // namespace q4726
