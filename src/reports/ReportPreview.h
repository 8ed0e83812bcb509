#pragma once

#include <QPointer>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QPrintPreviewDialog;
class QWidget;

namespace q4726 {

class ReportDocument;

struct PreviewOptions {
    bool pdfExport = true; // the common-settings report offers no PDF export
    // Asks where to write the PDF; an empty answer cancels. Default: a save-file dialog.
    std::function<QString(QWidget* parent, const QString& suggestedName)> askPdfPath;
};

// The modal preview of a laid-out report: pages, zoom, print (the dialog's own print button), and export
// to PDF unless the options leave it out. Failures are shown as report messages (showReportMessage).
class ReportPreview {
public:
    ReportPreview(const ReportDocument& document, PreviewOptions options = {}, QWidget* parent = nullptr);
    ~ReportPreview();
    ReportPreview(const ReportPreview&) = delete;
    ReportPreview& operator=(const ReportPreview&) = delete;

    int exec();
    QPrintPreviewDialog* dialog() const;
    QAction* pdfAction() const { return m_pdfAction; }     // null without PDF export
    QAction* printAction() const { return m_printAction; } // the dialog's own print button
    QPrinter& printer() { return m_printer; }

    // The PDF action's work: asks for a path and writes the file; false when cancelled or failed.
    bool exportPdf();

private:
    void paint(QPrinter* printer);

    const ReportDocument& m_document;
    PreviewOptions m_options;
    QPrinter m_printer;
    QPointer<QPrintPreviewDialog> m_dialog;
    QAction* m_pdfAction = nullptr;
    QAction* m_printAction = nullptr;
};

// Shows the report modally; returns when the user closes the preview.
void previewReport(const ReportDocument& document, PreviewOptions options = {}, QWidget* parent = nullptr);

} // namespace q4726
