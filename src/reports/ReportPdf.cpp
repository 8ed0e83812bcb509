/*
 * Paints a report through paintReport into a file that takes the target's place only at commit,
 * and reports failures as Errors that name the path and the reason.
 */
#include "reports/ReportPdf.h"
#include "model/text/ResStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QPdfWriter>

#include "platform/Error.h"
#include "platform/Files.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPainter.h"

namespace q4726 {

namespace {

Error exportError(const QString& path, const QString& reason) {
    return Error(Translate(QStringLiteral("Impossível exportar o relatório para o ficheiro PDF %1: %2"))
                     .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

void exportReportPdf(const ReportDocument& document, const QString& path) {
    ReplacingFile file(path);
    FileFailure failure;
    if (!file.open(&failure))
        throw exportError(path, failure.reason);
    {
        // The inner block ends the writer before commit, so nothing still writes to the file when
        // it replaces the old one.
        QPdfWriter writer(file.device());
        writer.setTitle(document.title());
        writer.setCreator(QCoreApplication::applicationName());
        // Set before painting, since the painter takes its scale from the device's page size.
        if (!writer.setPageLayout(document.pageLayout()))
            throw exportError(path, Translate(QStringLiteral("página inválida")));
        try {
            paintReport(document, writer);
        } catch (const Error& e) {
            throw exportError(path, e.message());
        }
    }
    if (!file.commit(&failure))
        throw exportError(path, failure.reason);
}

} // namespace q4726
