/*
 * Builds the printable layout of a panel's current events as three sections, alarms, faults and
 * conditions, each bound to its data by a dataset name. Codes and numbers become translated text
 * only when a value is printed, through function pointers attached to the report items. A fault
 * row gets a common block followed by a list of candidate detail bands, each with a condition on
 * the row's Type; the codes differ, so at most one band fits a row. Every call of definition()
 * assembles the whole layout anew and hands it over by value, so no layout state is kept between
 * calls.
 */
#include "reports/CurrentEventReport.h"

#include "model/files/ReportFileMappings.h"
#include "model/text/Global.h"
#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

struct CodeText {
    const char* code;
    const char* text;
};

// The whole code is compared, so the order of the entries carries no meaning. The texts are keys
// for Translate and are translated only when faultTypeText prints one.
constexpr CodeText kFaultTypes[] = {
    {"DEV", "Device fault"},
    {"EXTDEV", "External device fault"},
    {"LOOP", "Loop fault"},
    {"OUT", "Output fault"},
    {"IN", "Input fault"},
    {"EXTIN", "External Input fault"},
    {"BATT", "Power supply fault, battery"},
    {"CHGR", "Power supply fault, battery charger"},
    {"EARTH", "Earth fault"},
    {"HIRES", "Power supply fault, battery high resistance"},
    {"MAINS", "Power supply fault, mains"},
    {"OOS", "Power supply fault, out of service"},
    {"NETCOMM", "Network communications fault"},
    {"NETLOOP", "Network loop fault"},
    {"NETNODE", "Network node fault. The node is offline"},
    {"SUBSYS", "Sub-system fault"},
    {"LANGUAGE", "Invalid language file"},
};

// The panel's names of its outputs and inputs, in the order of their numbers.
QStringList outputNames() {
    // The position in this list is the output's number, so entries must not be reordered: 0 to 2
    // are these three names, 3 to 10 the numbered outputs and 11 to 18 the relays. Number 5 gives
    // "Output 3" and number 12 gives "Relé 2", each as translated.
    QStringList names{Translate(QStringLiteral("Output Fogo")), Translate(QStringLiteral("Output Falha")),
                      Translate(QStringLiteral("Preench."))};
    // The number is put in before translation, so the complete text, such as "Output 3", is what
    // Translate receives.
    for (int i = 1; i <= 8; ++i)
        names << Translate(QStringLiteral("Output %1").arg(i));
    for (int i = 1; i <= 8; ++i)
        names << Translate(QStringLiteral("Relé %1 ").arg(i));
    return names;
}

QStringList inputNames() {
    // The double space in the second text is part of the key passed to Translate; tidying it would
    // change the key.
    return {Translate(QStringLiteral("Input 1 painel")), Translate(QStringLiteral("Input 2  painel"))};
}

// Shared by the output and input names. The fallback and the range check depend only on the list
// given, so a longer list widens the accepted range by itself.
QString nameFromTable(const QString& value, const QStringList& names) {
    bool ok = false;
    // A failed toInt returns 0, which would pick the first name, hence the explicit 1 below. An
    // empty value fails too and so gives the second entry, "Output Falha" in the output list.
    int n = value.toInt(&ok);
    if (!ok)
        n = 1;
    // The check keeps names.at within its bounds; with the 19 outputs, "19" and "-1" come back as
    // the stored text.
    return n >= 0 && n < names.size() ? names.at(n) : value;
}

// One entry of a fault's detail band: an optional caption, the field and how it prints.
struct Detail {
    // Null for a field without a caption; the field then takes no caption space and starts at the
    // current position.
    const char* caption;
    const char* field;
    // The width wished for; faultBand shortens it where the band runs out of room.
    qreal width;
    // Converts the stored value when printed; null prints the value as stored.
    QString (*print)(const QString&) = nullptr;
};

// Places the details from left to right, with x as the running position. For NETCOMM the
// description sits at 60 and is 300 wide, so x moves to 370; the caption takes 370 to 430, and the
// bitmap list starts at 430 with the lesser of 400 and the room left.
ReportBand faultBand(const char* name, const char* code, std::initializer_list<Detail> details) {
    constexpr qreal kIndent = 60;
    constexpr qreal kCaption = 60;
    // The right edge comes from a default-constructed definition, so a report that prints these
    // bands on a page of another width would not move this limit.
    const qreal right = ReportDefinition().contentWidth();
    ReportBand band{.name = QString::fromLatin1(name), .height = 16};
    qreal x = kIndent;
    for (const Detail& d : details) {
        if (d.caption) {
            band.items.push_back(ReportItem::label(QRectF(x, 1, kCaption, 14),
                                                   Translate(QString::fromUtf8(d.caption)), {.bold = true}));
            x += kCaption;
        }
        // Only the width is limited, not the position: further details in a band must still start
        // left of the right edge, or the width would turn zero or negative.
        const qreal width = std::min(d.width, right - x);
        ReportItem item = ReportItem::data(QRectF(x, 1, width, 14), QString::fromLatin1(d.field));
        if (d.print)
            item.printAs(d.print);
        band.items.push_back(std::move(item));
        x += width + 10;
    }
    // The lambda holds its own copy of the code because the condition is evaluated long after this
    // function has returned. Only the row's side is put in upper case, so the codes given to
    // faultBand must be upper case already.
    const QString wanted = QString::fromLatin1(code);
    // The band follows the fault's type written in any case; the type column prints it as stored.
    band.printIf = [wanted](const ReportRow& row) {
        return row.value(QStringLiteral("Type")).toUpper() == wanted;
    };
    return band;
}

// One band per fault type that has details to show. A new type needs an entry here for its details
// and one in kFaultTypes for its meaning; the two tables are not linked by the code.
std::vector<ReportBand> faultBands() {
    return {
        faultBand("sdFaultDev", "DEV",
                  {{nullptr, "Des_Value", 280},
                   {nullptr, "Loop_Value", 50},
                   {nullptr, "Address_Value", 50},
                   {nullptr, "Type_Value", 220, DeviceFaultText}}),
        faultBand("sdFaultLoop", "LOOP",
                  {{nullptr, "Loop_Value", 50}, {nullptr, "Type_Value", 150}, {nullptr, "Des_Value", 300}}),
        faultBand("sdFaultOutput", "OUT",
                  {{nullptr, "Type_Value", 150},
                   {nullptr, "Des_Value", 300},
                   {nullptr, "Out_Value", 120, outputNameText}}),
        faultBand("sdFaultInput", "IN",
                  {{nullptr, "Type_Value", 150},
                   {nullptr, "Des_Value", 300},
                   {nullptr, "In_Value", 120, inputNameText}}),
        faultBand("sdFaultBattery", "BATT", {{nullptr, "Type_Value", 150}, {nullptr, "Des_Value", 300}}),
        faultBand("sdFaultCharger", "CHGR", {{nullptr, "Type_Value", 150}, {nullptr, "Des_Value", 300}}),
        faultBand("sdFaultEarth", "EARTH", {{nullptr, "Des_Value", 300}}),
        faultBand("sdFaultHighResistance", "HIRES", {{nullptr, "Des_Value", 300}}),
        faultBand("sdFaultMainFault", "MAINS", {{nullptr, "Des_Value", 300}}),
        faultBand("sdFaultOutOfService", "OOS", {{nullptr, "Des_Value", 300}}),
        faultBand("sdFaultNetworkCommunication", "NETCOMM",
                  {{nullptr, "Des_Value", 300}, {"Node(s)", "Bitmap_Value", 400, BitmaskToList}}),
        faultBand("sdFaultNetworkLoop", "NETLOOP",
                  {{nullptr, "Type_Value", 150}, {nullptr, "Des_Value", 300}}),
        faultBand("sdFaultNetworkNode", "NETNODE",
                  {{nullptr, "Des_Value", 300}, {"Node", "Node_Value", 100}}),
        faultBand("sdFaultSubSystem", "SUBSYS",
                  {{nullptr, "Des_Value", 300}, {"Subsistema", "Subsys_Value", 200}}),
    };
}

} // namespace

QString faultTypeText(const QString& type) {
    // "LOOP" prints as "LOOP - " and the translated "Loop fault". A code that matches no entry
    // leaves the loop and is returned unchanged.
    for (const CodeText& c : kFaultTypes) {
        if (type == QLatin1String(c.code))
            return type + QStringLiteral(" - ") + Translate(QString::fromUtf8(c.text));
    }
    return type;
}

QString outputNameText(const QString& value) {
    // The list is built again for each value, so the names follow what Translate returns at the
    // time of printing.
    return nameFromTable(value, outputNames());
}

QString inputNameText(const QString& value) {
    return nameFromTable(value, inputNames());
}

TFormCurrentEventReport::TFormCurrentEventReport()
    : TPanelDataReport(Translate(QStringLiteral("Relatório Eventos Actuais")), currentEventReportMapping(),
                       QStringLiteral(".CUR")) {}

ReportDefinition TFormCurrentEventReport::definition() const {
    ReportDefinition def = panelDefinition(QStringLiteral("dsCurrentEvents"));

    // Alarms: a heading with the column titles, then one row per alarm.
    const std::vector<ReportColumn> alarmColumns{
        {Translate(QStringLiteral("ID")), QStringLiteral("Id"), 0, 50},
        {Translate(QStringLiteral("Data")), QStringLiteral("Date"), 50, 70},
        {Translate(QStringLiteral("Hora")), QStringLiteral("Time"), 120, 60},
        {Translate(QStringLiteral("Zona")), QStringLiteral("Zone"), 180, 50},
        {Translate(QStringLiteral("Loop")), QStringLiteral("Loop"), 230, 50},
        {Translate(QStringLiteral("Endereço")), QStringLiteral("Address"), 280, 60},
    };
    ReportSection alarms{.dataset = QStringLiteral("dsAlarm")};
    alarms.headerBands.push_back(
        headingBand(QStringLiteral("alarmTitle"), Translate(QStringLiteral("Eventos Alarme"))));
    ReportBand alarmCaptions = captionBand(QStringLiteral("alarmColumns"), alarmColumns);
    // Ties the column titles to the band after them, so that they are not left alone at the foot
    // of a page.
    alarmCaptions.keepWithNext = true;
    alarms.headerBands.push_back(std::move(alarmCaptions));
    alarms.rowBands.push_back(rowBand(QStringLiteral("alarm"), alarmColumns));

    // Faults: per fault its block, kept with the one detail band its type chooses.
    ReportSection faults{.dataset = QStringLiteral("dsFault")};
    faults.headerBands.push_back(
        headingBand(QStringLiteral("faultTitle"), Translate(QStringLiteral("Eventos Falha"))));
    // The block asks to stay with the band that follows, which is how a fault's common data and
    // its details stay together.
    ReportBand block{.name = QStringLiteral("sdFaultEvents"), .height = 16, .keepWithNext = true};
    // Both helpers hold a reference to block and append to it, so they may be used only before
    // block is moved into the section below.
    const auto caption = [&](qreal x, qreal w, const char* text) {
        block.items.push_back(
            ReportItem::label(QRectF(x, 1, w, 14), Translate(QString::fromUtf8(text)), labelStyle()));
    };
    // The returned reference points into block.items, and the next push_back may invalidate it.
    // Use it at once, as the Type field does with printAs, and do not store it.
    const auto value = [&](qreal x, qreal w, const char* field) -> ReportItem& {
        block.items.push_back(
            ReportItem::data(QRectF(x, 1, w, 14), QString::fromLatin1(field), valueStyle()));
        return block.items.back();
    };
    caption(0, 55, "ID Falha");
    value(55, 40, "Id");
    caption(100, 32, "Data");
    value(132, 70, "Date");
    caption(210, 32, "Hora");
    value(242, 60, "Time");
    caption(310, 32, "Tipo");
    // Type is the last field and gets the remaining width: 342 + 378 ends at 720, the same right
    // edge as the condition rows with 380 + 340.
    value(342, 378, "Type").printAs(faultTypeText);
    faults.rowBands.push_back(std::move(block));
    // All detail bands are added after the block, whatever the data holds; the choice is made per
    // row by each band's printIf.
    for (ReportBand& band : faultBands())
        faults.rowBands.push_back(std::move(band));

    // The titles are left empty because this section has no caption band; only the field, position
    // and width are used for the rows.
    const std::vector<ReportColumn> conditionColumns{
        {{}, QStringLiteral("Id"), 0, 50},     {{}, QStringLiteral("Date"), 50, 70},
        {{}, QStringLiteral("Time"), 120, 60}, {{}, QStringLiteral("Type"), 180, 200},
        {{}, QStringLiteral("Des"), 380, 340},
    };
    ReportSection conditions{.dataset = QStringLiteral("dsCondition")};
    conditions.headerBands.push_back(
        headingBand(QStringLiteral("conditionTitle"), Translate(QStringLiteral("Eventos Condições"))));
    conditions.rowBands.push_back(rowBand(QStringLiteral("condition"), conditionColumns));

    def.body.sections.push_back(std::move(alarms));
    def.body.sections.push_back(std::move(faults));
    def.body.sections.push_back(std::move(conditions));
    return def;
}

} // namespace q4726
