/*
 * Shows a laid-out report in a print preview dialog and can export it to PDF. The dialog asks for
 * its pages through paintRequested, and the added toolbar action runs exportPdf; both end in
 * paintReport, the second by way of exportReportPdf. Their errors are shown as messages. The
 * object has to outlive its dialog, which points to the printer held here and whose slots capture
 * this.
 */
#include "reports/ReportPreview.h"
#include "model/text/ResStrings.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QStyle>
#include <QToolBar>
#include <exception>

#include "platform/Error.h"
#include "reports/ReportDocument.h"
#include "reports/ReportForm.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPdf.h"

namespace q4726 {

namespace {

QString askPdfPathWithDialog(QWidget* parent, const QString& suggestedName) {
    QString path =
        QFileDialog::getSaveFileName(parent, Translate(QStringLiteral("Exportar PDF")), suggestedName,
                                     Translate(QStringLiteral("Ficheiros PDF (*.pdf)")));
    // A chosen "report" becomes "report.pdf", while "report.txt" stays as it is. The empty path of
    // a cancelled dialog must stay empty, because exportPdf takes that as the cancel.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace

ReportPreview::ReportPreview(const ReportDocument& document, PreviewOptions options, QWidget* parent)
    : m_document(document), m_options(std::move(options)), m_printer(QPrinter::HighResolution) {
    if (!m_options.askPdfPath)
        m_options.askPdfPath = askPdfPathWithDialog;
    // The painter scales by the full paper, margins included, so the printer has to count from the
    // paper's corner and not from the printable area's.
    m_printer.setFullPage(true);
    m_printer.setPageLayout(document.pageLayout());
    m_printer.setDocName(document.title());

    m_dialog = new QPrintPreviewDialog(&m_printer, parent);
    m_dialog->setWindowTitle(document.title());
    QObject::connect(m_dialog, &QPrintPreviewDialog::paintRequested, m_dialog,
                     [this](QPrinter* printer) { paint(printer); });
    auto* toolBar = m_dialog->findChild<QToolBar*>();
    if (toolBar) {
        // The dialog's own print button, found by the same translated text the dialog gives it.
        const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* action : toolBar->actions()) {
            if (action->text() == printText)
                m_printAction = action;
        }
    }
    // Without a printer the dialog's print button writes a PDF file instead, which a report without PDF
    // export must not offer.
    if (!m_options.pdfExport && m_printAction && m_printer.outputFormat() != QPrinter::NativeFormat)
        m_printAction->setEnabled(false);
    // Without a toolbar no action is made, but exportPdf can still be called directly.
    if (m_options.pdfExport) {
        if (toolBar) {
            m_pdfAction = new QAction(m_dialog->style()->standardIcon(QStyle::SP_DialogSaveButton),
                                      Translate(QStringLiteral("Exportar PDF")), m_dialog);
            m_pdfAction->setObjectName(QStringLiteral("exportPdfAction"));
            toolBar->addSeparator();
            toolBar->addAction(m_pdfAction);
            QObject::connect(m_pdfAction, &QAction::triggered, m_dialog, [this] { exportPdf(); });
        }
    }
}

// Deletes the dialog before the members go, as it points to m_printer. If its parent has already
// deleted it, the pointer is null and the delete does nothing.
ReportPreview::~ReportPreview() {
    delete m_dialog.data();
}

QPrintPreviewDialog* ReportPreview::dialog() const {
    return m_dialog.data();
}

int ReportPreview::exec() {
    return m_dialog->exec();
}

// Slots run inside the event loop, which no exception may cross.
void ReportPreview::paint(QPrinter* printer) {
    try {
        paintReport(m_document, *printer);
    } catch (const Error& e) {
        showReportMessage(e.message());
    } catch (const std::exception& e) {
        showReportMessage(QString::fromLocal8Bit(e.what()));
    }
}

// False means either a cancelled choice, which stays silent, or a failure, which has been shown.
// Asking for the path inside the try covers exceptions of a caller's askPdfPath too.
bool ReportPreview::exportPdf() {
    try {
        const QString path = m_options.askPdfPath(m_dialog, m_document.title() + QStringLiteral(".pdf"));
        if (path.isEmpty())
            return false;
        exportReportPdf(m_document, path);
        return true;
    } catch (const Error& e) {
        showReportMessage(e.message());
    } catch (const std::exception& e) {
        showReportMessage(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// exec returns only once the dialog is closed, so a local preview lives long enough.
void previewReport(const ReportDocument& document, PreviewOptions options, QWidget* parent) {
    ReportPreview preview(document, std::move(options), parent);
    preview.exec();
}

} // namespace q4726
