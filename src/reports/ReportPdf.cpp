#include "reports/ReportPdf.h"
#include "model/text/ResStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/Error.h"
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw exportError(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(document.title());
        writer.setCreator(QCoreApplication::applicationName());
        if (!writer.setPageLayout(document.pageLayout()))
            throw exportError(path, Translate(QStringLiteral("página inválida")));
        try {
            paintReport(document, writer);
        } catch (const Error& e) {
            throw exportError(path, e.message());
        }
    }
    if (file.error() != QFileDevice::NoError)
        throw exportError(path, file.errorString());
    if (!file.commit())
        throw exportError(path, file.errorString());
}

} // namespace q4726
