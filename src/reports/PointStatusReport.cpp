/*
 * Describes the point status report as one table of columns used twice: for the captions in the
 * column header and for the device rows. Devices are nested under loops, so the rows print loop by
 * loop. The stored values stay untouched; the functions named in the columns turn them into
 * printed text.
 */
#include "reports/PointStatusReport.h"

#include "model/files/ReportFileMappings.h"
#include "model/text/Global.h"
#include "model/text/ResStrings.h"

namespace q4726 {

QString pointStateText(const QString& state) {
    // Case counts in the comparison, so "alarm" would print untranslated.
    static const char* const kStates[] = {"NORMAL", "ALARM", "PREALARM", "WARNING", "EVACUATION", "ON"};
    for (const char* s : kStates) {
        if (state == QLatin1String(s))
            return Translate(state);
    }
    return state;
}

QString analogueText(const QString& value) {
    return value == QLatin1String("NA") ? QStringLiteral("--") : value;
}

TFormPointStatusReport::TFormPointStatusReport()
    : TPanelDataReport(Translate(QStringLiteral("Relat. estado ponto")), pointStatusReportMapping(),
                       QStringLiteral(".STA")) {}

ReportDefinition TFormPointStatusReport::definition() const {
    ReportDefinition def = panelDefinition(QStringLiteral("dsPointStatus"));
    const auto translated = [](const QString& v) { return Translate(v); };
    // The two numbers are left edge and width, and each column starts where the one before ends.
    // The last ends at 660 + 60 = 720, the content width under the default page and margins. The
    // first column names dsLoop because its Id belongs to the loop, not to the device row being
    // printed.
    const std::vector<ReportColumn> columns{
        {Translate(QStringLiteral("Loop")), QStringLiteral("Id"), 0, 40, {}, QStringLiteral("dsLoop")},
        {Translate(QStringLiteral("Endereço")), QStringLiteral("Address"), 40, 60},
        {Translate(QStringLiteral("Estado")), QStringLiteral("State"), 100, 100, pointStateText},
        {Translate(QStringLiteral("Falha")), QStringLiteral("Fault"), 200, 170, DeviceFaultText},
        {Translate(QStringLiteral("Teste")), QStringLiteral("Test"), 370, 80, translated},
        {Translate(QStringLiteral("Desactiv.")), QStringLiteral("Disabled"), 450, 80, translated},
        {Translate(QStringLiteral("Máximo")), QStringLiteral("AnMax"), 530, 65, analogueText},
        {Translate(QStringLiteral("Mínimo")), QStringLiteral("AnMin"), 595, 65, analogueText},
        {Translate(QStringLiteral("Méd")), QStringLiteral("AnMean"), 660, 60, analogueText},
    };
    def.columnHeaderBands.push_back(captionBand(QStringLiteral("columnHeader"), columns));
    ReportSection devices{.dataset = QStringLiteral("dsDevice")};
    devices.rowBands.push_back(rowBand(QStringLiteral("device"), columns, true));
    // This section has no bands of its own, so a loop without devices prints nothing. Each section
    // must be complete before it is moved into its parent.
    ReportSection loops{.dataset = QStringLiteral("dsLoop")};
    loops.sections.push_back(std::move(devices));
    def.body.sections.push_back(std::move(loops));
    return def;
}

} // namespace q4726
