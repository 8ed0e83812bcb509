/*
 * Defines the zone status report: its title, file mapping and extension go to the base class, and
 * definition() adds the columns and the section that prints a row per zone. The State and Fault
 * columns carry zoneStateText and zoneFaultText as converters, which look the code up in small
 * tables through codeText.
 */
#include "reports/ZoneStatusReport.h"

#include "model/files/ReportFileMappings.h"
#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

struct CodeText {
    const char* code;
    const char* text;
};

// The match is exact and case-sensitive: "ALARM" gives "ALARM - " and the translated text, while
// "alarm" or an empty value comes back unchanged.
QString codeText(const QString& value, std::initializer_list<CodeText> table) {
    for (const CodeText& c : table) {
        if (value == QLatin1String(c.code))
            return value + QStringLiteral(" - ") + Translate(QString::fromUtf8(c.text));
    }
    return value;
}

} // namespace

QString zoneStateText(const QString& state) {
    return codeText(state, {{"NORMAL", "Zone is in normal state"},
                            {"ALARM", "Zone is in alarm state"},
                            {"ALERT", "Zone is in alert state"},
                            {"CONFAL", "Zone is in confirmed alarm state"}});
}

QString zoneFaultText(const QString& fault) {
    return codeText(fault, {{"NONE", "Nada"}, {"FAULT", "Falha"}});
}

TFormZoneStatusReport::TFormZoneStatusReport()
    : TPanelDataReport(Translate(QStringLiteral("Relat. estado zona")), zoneStatusReportMapping(),
                       QStringLiteral(".ZON")) {}

ReportDefinition TFormZoneStatusReport::definition() const {
    ReportDefinition def = panelDefinition(QStringLiteral("dsZoneStatus"));
    const auto translated = [](const QString& v) { return Translate(v); };
    // In each column the two numbers add up to the first number of the next, as in 50 + 270 = 320,
    // so the columns adjoin without gaps. A change to one width means moving the columns after it.
    const std::vector<ReportColumn> columns{
        {Translate(QStringLiteral("ID")), QStringLiteral("Id"), 0, 50},
        {Translate(QStringLiteral("Estado")), QStringLiteral("State"), 50, 270, zoneStateText},
        {Translate(QStringLiteral("Falha")), QStringLiteral("Fault"), 320, 160, zoneFaultText},
        {Translate(QStringLiteral("Teste")), QStringLiteral("Test"), 480, 120, translated},
        {Translate(QStringLiteral("Desactiv.")), QStringLiteral("Disabled"), 600, 120, translated},
    };
    // The same column list feeds the captions and the zone rows, which keeps them aligned.
    def.columnHeaderBands.push_back(captionBand(QStringLiteral("columnHeader"), columns));
    ReportSection zones{.dataset = QStringLiteral("dsZone")};
    zones.rowBands.push_back(rowBand(QStringLiteral("zone"), columns, true));
    def.body.sections.push_back(std::move(zones));
    return def;
}

} // namespace q4726
