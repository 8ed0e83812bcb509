/*
 * Describes the body of the panel configuration report as a tree of sections and bands, without
 * printing anything itself. A short-lived Builder makes one root section over the panel's dataset
 * and hangs the settings, lists, loops, zones and output groups under it in print order. Bands
 * name the dataset fields they show, and small converters turn stored values into readable text
 * when the report runs. Conditions that depend on the panel, such as its brand, are lambdas
 * evaluated at that time too. They refer to the PanelConfigurationData passed in, which therefore
 * has to outlive the returned section.
 */
#include "reports/PanelConfigurationSections.h"

#include "model/text/ResStrings.h"
#include "reports/CommonReport.h"
#include "reports/PanelConfigurationData.h"

namespace q4726 {

namespace {

using Print = std::function<QString(const QString&)>;

constexpr qreal kLine = 14;
// Left margin of the content. settings() and nodes() keep the same margin on the right, which is
// why they take 2 * kIndent off the width.
constexpr qreal kIndent = 10;
constexpr int kNodes = 32;

// Captions hold accented letters as UTF-8, so they must be read with fromUtf8: read as Latin-1,
// the "ã" of "Revisão" would become two characters. Field names are plain ASCII, which is why
// fromLatin1 is enough for them elsewhere.
QString translated(const char* text) {
    return Translate(QString::fromUtf8(text));
}

ReportStyle captionStyle() {
    return {.pointSize = 8, .bold = true};
}
ReportStyle valueStyle() {
    return {.pointSize = 8};
}

// One setting: its caption and the dsPanel field printed after it.
struct Setting {
    // Handed to Translate() exactly as written, so a change of spelling or spacing also changes
    // the text that is looked up.
    const char* caption;
    const char* field;
    // Left empty, the value item gets no converter.
    Print print = {};
};

// One column of a list: its caption and the field of the list's row.
struct Column {
    const char* caption;
    const char* field;
    // Full step to the next column. The text itself is 4 narrower, which keeps a gap between
    // neighbours.
    qreal width;
    Print print = {};
};

// Holds the data by reference and the width by value. The lambdas it hands out capture the data
// object itself (&data = m_data) and not the Builder, so they stay valid after the Builder is
// gone. Capturing this instead would leave them dangling, since panelConfigurationBody() uses a
// temporary Builder.
class Builder {
public:
    Builder(const PanelConfigurationData& data, qreal width) : m_data(data), m_width(width) {}

    ReportSection body();

private:
    ReportBand heading(const QString& name, const char* text, BandCondition printIf = {}) const {
        ReportBand band{.name = name, .height = 24, .printIf = std::move(printIf), .keepWithNext = true};
        band.items.push_back(
            ReportItem::label(QRectF(0, 6, m_width, 15), translated(text), {.pointSize = 11, .bold = true}));
        return band;
    }

    static ReportBand subHeading(const QString& name, const char* text) {
        ReportBand band{.name = name, .height = 18, .keepWithNext = true};
        band.items.push_back(ReportItem::label(QRectF(kIndent, 3, 300, kLine), translated(text),
                                               {.pointSize = 9, .bold = true}));
        return band;
    }

    // Two settings to a line.
    std::vector<ReportBand> settings(const QString& name, std::initializer_list<Setting> list) const {
        std::vector<ReportBand> bands;
        // Each half gets the width inside both margins divided by two. With a width of 720, half
        // is 350, so the left setting starts at x = 10 and the right one at x = 360.
        const qreal half = (m_width - 2 * kIndent) / 2;
        int i = 0;
        for (const Setting& s : list) {
            // An even index opens a new band, so bands.back() below exists from the first setting
            // on. The bands are numbered from 1: three settings give name1 with two of them and
            // name2 with its right half empty.
            if (i % 2 == 0)
                bands.push_back(ReportBand{.name = name + QString::number(i / 2 + 1), .height = 16});
            const qreal x = kIndent + (i % 2) * half;
            ReportBand& band = bands.back();
            band.items.push_back(
                ReportItem::label(QRectF(x, 1, 150, kLine), translated(s.caption), captionStyle()));
            // The value starts 155 after its caption's left edge and ends 10 before the next half:
            // 155 + (half - 165) = half - 10.
            ReportItem value = ReportItem::data(QRectF(x + 155, 1, half - 165, kLine),
                                                QString::fromLatin1(s.field), valueStyle());
            if (s.print)
                value.printAs(s.print);
            band.items.push_back(std::move(value));
            ++i;
        }
        return bands;
    }

    // Lays out the captions from the same column list that values() uses, so both put a column at
    // the same x. Pass the same list to both, or the captions no longer stand over their values.
    static ReportBand captions(const QString& name, const std::vector<Column>& columns) {
        ReportBand band{.name = name, .height = 16, .keepWithNext = true};
        qreal x = kIndent;
        for (const Column& c : columns) {
            // A column with an empty caption adds no label but still takes up its width, so the
            // columns after it keep their place.
            if (*c.caption)
                band.items.push_back(ReportItem::label(QRectF(x, 2, c.width - 4, kLine),
                                                       translated(c.caption), captionStyle()));
            x += c.width;
        }
        return band;
    }

    static ReportBand values(const QString& name, const std::vector<Column>& columns) {
        ReportBand band{.name = name, .height = 15};
        qreal x = kIndent;
        for (const Column& c : columns) {
            // An empty field name reserves the column's space without adding an item. loops()
            // relies on this to put the device's address and type there afterwards. Since such
            // columns are skipped, an item's index in the band can differ from its column's index.
            if (*c.field) {
                ReportItem item = ReportItem::data(QRectF(x, 1, c.width - 4, kLine),
                                                   QString::fromLatin1(c.field), valueStyle());
                if (c.print)
                    item.printAs(c.print);
                band.items.push_back(std::move(item));
            }
            x += c.width;
        }
        return band;
    }

    // A list's heading with the current zone's number after it.
    ReportBand zoneListHeading(const QString& name, const char* text) const {
        ReportBand band = heading(name, text);
        // Starts from the main heading and shrinks it to list size. This depends on heading()
        // putting its label first, because front() is the item that gets the new place and style.
        band.height = 20;
        band.items.front().rect = QRectF(kIndent, 4, 200, kLine);
        band.items.front().style = {.pointSize = 9, .bold = true};
        // The zone's Id is read from dsZone by name because this heading belongs to a list nested
        // under the zone, whose own rows are detectors, modules or groups.
        band.items.push_back(
            ReportItem::data(QRectF(kIndent + 205, 4, 80, kLine), QStringLiteral("dsZone"),
                             QStringLiteral("Id"), {.pointSize = 9, .bold = true})
                .printAs([&data = m_data](const QString& id) { return data.zoneNumber(id); }));
        return band;
    }

    static ReportBand line(const QString& name, const char* text) {
        ReportBand band{.name = name, .height = 15};
        band.items.push_back(
            ReportItem::label(QRectF(2 * kIndent, 1, 200, kLine), translated(text), valueStyle()));
        return band;
    }

    ReportBand nodes(const QString& name, const QString& field) const;

    // Wraps bands that belong to the panel as a whole. The section names no dataset of its own, so
    // the fields in its bands are those of the panel row above it.
    static ReportSection once(std::vector<ReportBand> bands) {
        ReportSection s;
        s.rowBands = std::move(bands);
        return s;
    }

    ReportSection panelSettings() const;
    ReportSection lists() const;
    ReportSection hardware() const;
    ReportSection loops() const;
    ReportSection zones() const;
    ReportSection outputGroups(PanelBrand brand) const;

    const PanelConfigurationData& m_data;
    const qreal m_width;
};

// Takes the source by value, so the result of settings() is moved in and its bands are then moved
// one by one to the end of the target.
template <typename T>
void append(std::vector<T>& to, std::vector<T> from) {
    for (T& t : from)
        to.push_back(std::move(t));
}

// A source that the data owns.
SourceProvider listOf(std::function<const ReportTable&(const ReportRow&)> list) {
    // The shared_ptr is built from an empty owner plus a raw pointer, so it refers to the table
    // without owning it and will not delete it. The table must therefore live in the data: a list
    // function that returned a reference to a local table would leave the report with a dangling
    // pointer.
    return [list = std::move(list)](const ReportRow& row) {
        return std::shared_ptr<const ReportSource>(std::shared_ptr<void>(), &list(row));
    };
}

// Draws a row of numbered check boxes, one per node, from a field that holds one character per
// node. The character at position i belongs to node i + 1, so "101" ticks nodes 1 and 3 and leaves
// node 2 and nodes 4 to 32 unticked.
ReportBand Builder::nodes(const QString& name, const QString& field) const {
    ReportBand band{.name = name, .height = 32};
    // The nodes share the width inside the margins equally: with a width of 660 the step is 20,
    // and the box, 11 wide, is centred in it by an offset of (20 - 11) / 2 = 4.5.
    const qreal step = (m_width - 2 * kIndent) / kNodes;
    for (int i = 0; i < kNodes; ++i) {
        const qreal x = kIndent + i * step;
        band.items.push_back(ReportItem::label(QRectF(x, 1, step, 12), QString::number(i + 1),
                                               {.pointSize = 7, .alignment = Qt::AlignCenter}));
        // A shorter text leaves its missing nodes out.
        band.items.push_back(
            ReportItem::check(QRectF(x + (step - 11) / 2, 16, 11, 11), field).printAs([i](const QString& v) {
                // The length test must come first, as at() may not be called past the end of the
                // text. A character other than '1' gives an empty string, just like a missing one.
                return i < v.size() && v.at(i) == QLatin1Char('1') ? QStringLiteral("1") : QString();
            }));
    }
    return band;
}

ReportSection Builder::panelSettings() const {
    std::vector<ReportBand> bands;
    bands.push_back(heading(QStringLiteral("panelTitle"), "Dados painel"));
    // Nine settings make five bands, panel1 to panel5, the last with NetworkClass alone.
    // CUPassword has to keep its maskedPassword converter, since without one the stored field
    // would be printed as it is.
    append(bands, settings(QStringLiteral("panel"), {{"ID Painel", "NodeId"},
                                                     {"Nome painel ", "PanelName"},
                                                     {"Tipo painel", "PanelType"},
                                                     {"Revisão de firmware", "Revision"},
                                                     {"Password", "CUPassword", maskedPassword},
                                                     {"Idioma", "CurrentLanguage", panelLanguageName},
                                                     {"Zona inicial", "Initial"},
                                                     {"Reactivar sirene", "SndResound", translatedValue},
                                                     {"Classe de rede", "NetworkClass"}}));
    // A single setting comes back as one band named "deviceLed1". It is copied out of the
    // temporary list and renamed, so that it can carry a print condition of its own; within a
    // longer settings() list it would share its band with a neighbour.
    ReportBand led =
        settings(QStringLiteral("deviceLed"), {{"Device LED", "DeviceLED", deviceLedText}}).front();
    led.name = QStringLiteral("deviceLed");
    led.printIf = [&data = m_data](const ReportRow&) { return data.brand() == PanelBrand::Wod; };
    bands.push_back(std::move(led));
    ReportBand loopCount = settings(QStringLiteral("loops"), {{"Número de loops", "NumberLoops"}}).front();
    loopCount.name = QStringLiteral("loops");
    bands.push_back(std::move(loopCount));
    ReportBand control =
        settings(QStringLiteral("allowControl"), {{"Permite Controlo", "AllowControl", translatedValue}})
            .front();
    control.name = QStringLiteral("allowControl");
    // The mode is compared in upper case, so "Networked" and "NETWORKED" both let the line print.
    // A mode other than the two listed here, or an empty one, leaves it out.
    control.printIf = [](const ReportRow& row) {
        const QString mode = row.value(QStringLiteral("NetworkMode")).toUpper();
        return mode == QLatin1String("NETWORKED") || mode == QLatin1String("LOCALREPEATER");
    };
    bands.push_back(std::move(control));

    bands.push_back(subHeading(QStringLiteral("auxiliaryTitle"), "Auxiliar"));
    append(bands, settings(QStringLiteral("auxiliary"),
                           {{"Com Reset", "Resettable", translatedValue},
                            {"Desactivar só com bateria", "DeactivateOnBattery", translatedValue}}));
    bands.push_back(subHeading(QStringLiteral("faultMaskTitle"), "Másc. Falha"));
    append(bands, settings(QStringLiteral("faultMask"), {{"Falha Terra", "Earth", translatedValue},
                                                         {"Bateria desligada", "Battery", translatedValue}}));
    bands.push_back(subHeading(QStringLiteral("buzzerTitle"), "Besouro"));
    append(bands, settings(QStringLiteral("buzzer"), {{"Fogo", "Fire", translatedValue},
                                                      {"Falha", "Buzzer_Fault", translatedValue},
                                                      {"Condição", "Notifications", translatedValue}}));

    bands.push_back(heading(QStringLiteral("contactTitle"), "Contacto painel"));
    append(bands, settings(QStringLiteral("contact"), {{"Nome contacto", "Name"},
                                                       {"Endereço", "Address1"},
                                                       {"Cidade", "City"},
                                                       {"Cód. postal", "PostalCode"},
                                                       {"País", "Country"},
                                                       {"Telef.", "Phone"},
                                                       {"Fax", "Fax"},
                                                       {"Endereço e-mail", "Email"},
                                                       {"Estado/Província", "State"},
                                                       {"Empresa", "Company"}}));

    bands.push_back(heading(QStringLiteral("networkedTitle"), "Painel em rede"));
    // The heading text is fixed and the field alone decides the ticks: an empty ConfiguredNodes
    // still prints the 32 numbered boxes, all unticked.
    bands.push_back(nodes(QStringLiteral("networkedNodes"), QStringLiteral("ConfiguredNodes")));
    bands.push_back(heading(QStringLiteral("repeatedTitle"), "Painel Repetido"));
    bands.push_back(nodes(QStringLiteral("repeatedNodes"), QStringLiteral("RepeatedNodes")));

    bands.push_back(heading(QStringLiteral("bannerTitle"), "Banner"));
    append(bands, settings(QStringLiteral("banner"), {{"Linha 1", "Quiscent1"},
                                                      {"Linha 2", "Quiscent2"},
                                                      {"Linha alarme 1", "Alarm1"},
                                                      {"Linha alarme 2", "Alarm2"}}));
    return once(std::move(bands));
}

// Groups three independent lists under one section that has no bands of its own: the day/night
// times, the panel inputs and the panel outputs. Each brings its heading and captions as header
// bands and one band per row.
ReportSection Builder::lists() const {
    ReportSection all;

    ReportSection days{.dataset = QStringLiteral("dsDayNight")};
    days.headerBands.push_back(heading(QStringLiteral("dayNightTitle"), "Definições Dia/Noite"));
    // One column list feeds both captions() and values(), which keeps the two aligned. Id is
    // stored as a day identifier and turned into the day's name by weekdayName.
    const auto dayColumns = {Column{"Dia semana", "Id", 120, weekdayName}, Column{"Dia", "Day", 80},
                             Column{"Noite", "Night", 80}};
    days.headerBands.push_back(captions(QStringLiteral("dayNightColumns"), dayColumns));
    days.rowBands.push_back(values(QStringLiteral("dayNight"), dayColumns));
    all.sections.push_back(std::move(days));

    ReportSection inputs{.dataset = QStringLiteral("dsInputs")};
    inputs.headerBands.push_back(heading(QStringLiteral("inputsTitle"), "Inputs Painel"));
    const auto inputColumns = {Column{"Número Input Painel", "Id", 140},
                               Column{"Tipo Input", "Type", 400, inputTypeText}};
    inputs.headerBands.push_back(captions(QStringLiteral("inputColumns"), inputColumns));
    inputs.rowBands.push_back(values(QStringLiteral("input"), inputColumns));
    all.sections.push_back(std::move(inputs));

    ReportSection outputs{.dataset = QStringLiteral("dsOutputs"),
                          .filter = [&data = m_data](const ReportRow& row) {
                              // The data decides by output Id which outputs belong in the list, so
                              // rows of the dataset can be left out here.
                              return data.panelOutputListed(row.value(QStringLiteral("Id")));
                          }};
    outputs.headerBands.push_back(heading(QStringLiteral("outputsTitle"), "Outputs painel"));
    // The first column has no caption but does have a field, so the output's name prints under a
    // blank heading and the other three captions keep their places.
    const auto outputColumns = {
        Column{"", "Id", 140, panelOutputName}, Column{"Supervisão", "Supervision", 90, translatedValue},
        Column{"Controlo", "Control", 140, controlText}, Column{"Grupo Output", "ActGroup", 90}};
    outputs.headerBands.push_back(captions(QStringLiteral("outputColumns"), outputColumns));
    // All four columns have a field, so the last item of this band is ActGroup. A column added
    // after it would make items.back() below point at the wrong item.
    ReportBand output = values(QStringLiteral("output"), outputColumns);
    // The programmable group's number among the programmable groups.
    output.items.back().printWith([](const QString& v, const ReportRow& row) {
        // The group number applies to outputs of type "PRO"; for other types the cell stays blank
        // whatever ActGroup holds.
        if (row.value(QStringLiteral("Type")) != QLatin1String("PRO"))
            return QString();
        // The stored number counts from 0 and the printed one from 1, so "4" prints as "5". Text
        // that storedInteger cannot read is printed unchanged instead of being dropped.
        const std::optional<int> group = storedInteger(v);
        return group ? QString::number(*group + 1) : v;
    });
    outputs.rowBands.push_back(std::move(output));
    all.sections.push_back(std::move(outputs));
    return all;
}

// Covers the zone indicator, the expansion modules and the TCP/IP settings, and ends with the
// heading of the device lists.
ReportSection Builder::hardware() const {
    std::vector<ReportBand> bands;
    append(bands, settings(QStringLiteral("zoneIndicator"),
                           {{"Indicador zona", "ZoneIndicator_Type", zoneIndicatorText}}));
    bands.push_back(subHeading(QStringLiteral("expansionTitle"), "Módulos de expansão"));
    append(bands, settings(QStringLiteral("expansion"),
                           {{"Placa de Rede", "NetworkManager_Present", translatedValue},
                            {"Placa Loop", "LoopController_Present", translatedValue}}));
    bands.push_back(heading(QStringLiteral("tcpIpTitle"), "TCP / IP"));
    append(bands, settings(QStringLiteral("tcpIp"), {{"Gateway", "Gateway"},
                                                     {"Subnet Mask", "Mask"},
                                                     {"IP", "Address2"},
                                                     {"Porto TCP/IP", "Port"},
                                                     {"Nome Host", "Hostname"}}));
    // This heading introduces the sections that loops() builds, so body() has to place loops()
    // directly after hardware(). A loop count that is missing counts as 0 and suppresses the
    // heading, as a panel without loops does.
    bands.push_back(heading(QStringLiteral("devicesTitle"), "Disp.", [&data = m_data](const ReportRow&) {
        return data.numberLoops().value_or(0) > 0;
    }));
    return once(std::move(bands));
}

// One row per configured loop, each with its number as a title and the loop's devices below. Four
// device lists are attached to it, two for each brand, and the brand of the loaded panel selects
// the pair that prints.
ReportSection Builder::loops() const {
    ReportSection loops{.dataset = QStringLiteral("dsLoops"),
                        .filter = [&data = m_data](const ReportRow& row) {
                            return data.loopConfigured(row.value(QStringLiteral("LoopNum")));
                        }};
    ReportBand loop{.name = QStringLiteral("loop"), .height = 20, .keepWithNext = true};
    loop.items.push_back(ReportItem::label(QRectF(kIndent, 4, 40, kLine), translated("Loop:"),
                                           {.pointSize = 10, .bold = true}));
    loop.items.push_back(ReportItem::data(QRectF(kIndent + 45, 4, 60, kLine), QStringLiteral("LoopNum"),
                                          {.pointSize = 10, .bold = true}));
    loops.rowBands.push_back(std::move(loop));

    // Neither filter looks at the row, so a list passes whole or not at all. Together with
    // headerWhenEmpty = false this also removes the title and captions of the other brand's lists,
    // which would otherwise stand there with nothing under them.
    const auto onlyWod = [&data = m_data](const ReportRow&) { return data.brand() == PanelBrand::Wod; };
    const auto onlyBrx = [&data = m_data](const ReportRow&) { return data.brand() == PanelBrand::Brx; };

    ReportSection detectors{
        .dataset = QStringLiteral("dsDetector"), .filter = onlyWod, .headerWhenEmpty = false};
    const auto detectorColumns = {Column{"Endereço", "Add", 50, plainAddress},
                                  Column{"Descrição", "Desc", 170},
                                  Column{"Zona", "Zone", 45},
                                  Column{"Controlo", "Control", 110, controlText},
                                  Column{"Tipo", "Type", 70, translatedValue},
                                  Column{"Modo Dia", "OpMode", 170, operatingModeText},
                                  Column{"Modo Noite", "NightOpMode", 80}};
    detectors.headerBands.push_back(subHeading(QStringLiteral("detectorsTitle"), "Detectores"));
    detectors.headerBands.push_back(captions(QStringLiteral("detectorColumns"), detectorColumns));
    detectors.rowBands.push_back(values(QStringLiteral("detector"), detectorColumns));
    loops.sections.push_back(std::move(detectors));

    ReportSection modules{.dataset = QStringLiteral("dsModule"), .filter = onlyWod, .headerWhenEmpty = false};
    const auto moduleColumns = {Column{"Endereço", "Add", 50, plainAddress},
                                Column{"Descrição", "Desc", 150},
                                Column{"Zona", "Zone", 40},
                                Column{"Controlo", "Control", 95, controlText},
                                Column{"Tipo", "Type", 55},
                                Column{"Modo Op.", "OpMode", 210, operatingModeText},
                                Column{"Modo 1", "Mode1", 50, translatedValue},
                                Column{"Modo 2", "Mode2", 50, translatedValue}};
    modules.headerBands.push_back(subHeading(QStringLiteral("modulesTitle"), "Módulos"));
    modules.headerBands.push_back(captions(QStringLiteral("moduleColumns"), moduleColumns));
    modules.rowBands.push_back(values(QStringLiteral("module"), moduleColumns));
    loops.sections.push_back(std::move(modules));

    // The second brand's devices, once for their detector channels and once for their module channels: a row
    // per channel, the device's address and type on its first one.
    for (const bool detector : {true, false}) {
        // The dataset, the band names and the column widths all follow from the pass: detector
        // channels first, module channels second.
        const QString channels = detector ? QStringLiteral("dsChannelDet") : QStringLiteral("dsChannelMod");
        const QString kind = detector ? QStringLiteral("brxDetector") : QStringLiteral("brxModule");
        const qreal addressWidth = detector ? 50 : 45;
        const qreal typeWidth = detector ? 60 : 35;
        // Address and type have captions but empty field names, because they belong to the device
        // and not to the channel row. values() leaves their space open and the two items inserted
        // below fill it. The module columns add up to 709, so with the margin they end at x = 719;
        // check that against the report's width before widening one.
        const std::vector<Column> columns =
            detector ? std::vector<Column>{{"Endereço", "", addressWidth},
                                           {"Tipo", "", typeWidth},
                                           {"ID de canal", "Id", 60},
                                           {"Description", "Desc", 170},
                                           {"Zona", "Zone", 45},
                                           {"Controlo", "Control", 110, controlText},
                                           {"Modo Dia", "OpMode", 80, translatedValue},
                                           {"Modo Noite", "NightOpMode", 80, translatedValue}}
                     : std::vector<Column>{{"Endereço", "", addressWidth},
                                           {"Tipo", "", typeWidth},
                                           {"ID de canal", "Id", 50},
                                           {"Description", "Desc", 100},
                                           {"Zona", "Zone", 35},
                                           {"Controlo", "Control", 75, controlText},
                                           {"Modo Op.", "OpMode", 195, operatingModeText},
                                           {"Modo 1", "Mode1", 40, translatedValue},
                                           {"Modo 2", "Mode2", 40, translatedValue},
                                           {"GroupAct 1", "ActGroup1", 47},
                                           {"GroupAct 2", "ActGroup2", 47}};
        // The device section has no row band of its own. What it prints for a device comes from
        // the channel section nested in it.
        ReportSection devices{
            .dataset = QStringLiteral("dsDevice"), .filter = onlyBrx, .headerWhenEmpty = false};
        devices.headerBands.push_back(
            subHeading(kind + QStringLiteral("sTitle"), detector ? "Detectores" : "Módulos"));
        devices.headerBands.push_back(captions(kind + QStringLiteral("Columns"), columns));

        ReportBand row = values(kind + QStringLiteral("Channel"), columns);
        // Keeps the value on the row with index 0 in the channel dataset and blanks it on later
        // ones: a device with three channels shows its address once, followed by two rows with
        // that cell empty. The dataset name is captured by value because it is local to this pass,
        // while the converter lives on in the returned section.
        const auto firstChannel = [channels](const QString& v, const ReportRow& r) {
            return r.index(channels) == 0 ? v : QString();
        };
        // The module's address prints as it is stored.
        const Print address = detector ? Print(plainAddress) : Print();
        // Inserted at the front, and the type right after it, so that the items keep the order of
        // the columns. Position and width repeat the two reserved columns and must change along
        // with them. The dataset is named because the band's own row is a channel.
        row.items.insert(row.items.begin(),
                         ReportItem::data(QRectF(kIndent, 1, addressWidth - 4, kLine),
                                          QStringLiteral("dsDevice"), QStringLiteral("Add"), valueStyle())
                             .printWith([firstChannel, address](const QString& v, const ReportRow& r) {
                                 return firstChannel(address ? address(v) : v, r);
                             }));
        row.items.insert(row.items.begin() + 1,
                         ReportItem::data(QRectF(kIndent + addressWidth, 1, typeWidth - 4, kLine),
                                          QStringLiteral("dsDevice"), QStringLiteral("Type"), valueStyle())
                             .printWith(firstChannel));
        // Nested in the device section, so the channels listed are read in the context of the
        // current device.
        ReportSection channel{.dataset = channels};
        channel.rowBands.push_back(std::move(row));
        devices.sections.push_back(std::move(channel));
        loops.sections.push_back(std::move(devices));
    }
    return loops;
}

// One block per zone that lies in the panel's range: the zone's own line, then its detectors, its
// modules and its output groups.
ReportSection Builder::zones() const {
    ReportSection zones{.dataset = QStringLiteral("dsZone"),
                        .filter =
                            [&data = m_data](const ReportRow& row) {
                                return data.zoneInRange(row.value(QStringLiteral("Id")));
                            },
                        .headerWhenEmpty = false};
    zones.headerBands.push_back(heading(QStringLiteral("zonesTitle"), "Zonas"));
    const Print zoneNumber = [&data = m_data](const QString& id) { return data.zoneNumber(id); };
    const auto zoneColumns = {Column{"Número zona", "Id", 80, zoneNumber}, Column{"Descrição", "Desc", 220},
                              Column{"Tipo zona", "Type", 200, zoneTypeText},
                              Column{"Controlo zona", "Control", 140, controlText}};
    // The captions are a row band here, not a header band, so they are repeated above each zone's
    // line and mark where a new zone begins. The grey box is inserted ahead of the labels in the
    // item list, as the background they stand on.
    ReportBand captionsBand = captions(QStringLiteral("zoneColumns"), zoneColumns);
    captionsBand.items.insert(captionsBand.items.begin(),
                              ReportItem::box(QRectF(0, 0, m_width, 16), {.fill = QColor(230, 230, 230)}));
    zones.rowBands.push_back(std::move(captionsBand));
    zones.rowBands.push_back(values(QStringLiteral("zone"), zoneColumns));

    for (const bool detectors : {true, false}) {
        // The return type of the lambda must stay spelled out as a reference. Left to deduction it
        // would return the table by value, and listOf() would keep the address of a temporary.
        ReportSection members{
            .provider = listOf([&data = m_data, detectors](const ReportRow& row) -> const ReportTable& {
                // The zone is looked up by dataset name, as it is the enclosing row that selects
                // which table is listed.
                const QString id = row.value(QStringLiteral("dsZone"), QStringLiteral("Id"));
                return detectors ? data.zoneDetectors(id) : data.zoneModules(id);
            })};
        const QString kind = detectors ? QStringLiteral("zoneDetector") : QStringLiteral("zoneModule");
        members.headerBands.push_back(zoneListHeading(kind + QStringLiteral("sTitle"),
                                                      detectors ? "Detectores na zona" : "Módulos na zona"));
        const auto columns = {Column{detectors ? "Nº de loop" : "Número loop", "LoopNum", 80},
                              Column{"Endereço", "Add", 80, plainAddress}, Column{"Descrição", "Desc", 300}};
        members.headerBands.push_back(captions(kind + QStringLiteral("Columns"), columns));
        members.rowBands.push_back(values(kind, columns));
        // Stands in for the rows when the zone has no such members, so the heading is not left
        // with nothing beneath it.
        members.emptyBands.push_back(line(kind + QStringLiteral("None"), detectors ? "None" : "Nada"));
        zones.sections.push_back(std::move(members));
    }

    // Unlike the two lists before it, this one is read straight from a dataset and needs no
    // provider.
    ReportSection groups{.dataset = QStringLiteral("dsZoneActGroup")};
    groups.headerBands.push_back(
        zoneListHeading(QStringLiteral("zoneGroupsTitle"), "Grupo de ouput p/ zona"));
    const auto groupColumns = {Column{"Grupo Output", "Id", 200, outputGroupName},
                               Column{"Retardo", "Delay", 80}};
    groups.headerBands.push_back(captions(QStringLiteral("zoneGroupColumns"), groupColumns));
    groups.rowBands.push_back(values(QStringLiteral("zoneGroup"), groupColumns));
    groups.emptyBands.push_back(line(QStringLiteral("zoneGroupNone"), "Nada"));
    zones.sections.push_back(std::move(groups));
    return zones;
}

// Lists the output groups, each with its members, in the layout of one brand. body() adds this
// section once per brand, and the filter lets rows through when the loaded panel has that brand,
// so at most one of the two prints. The band names differ by prefix, wodGroup or brxGroup.
ReportSection Builder::outputGroups(PanelBrand brand) const {
    const bool brxGroups = brand == PanelBrand::Brx;
    const QString kind = brxGroups ? QStringLiteral("brxGroup") : QStringLiteral("wodGroup");
    ReportSection groups{
        .source = &m_data.outputGroups(),
        .filter = [&data = m_data, brand](const ReportRow&) { return data.brand() == brand; },
        .headerWhenEmpty = false};
    groups.headerBands.push_back(heading(kind + QStringLiteral("sTitle"), "Grupo Output"));
    // The fire-brigade group has no title on the panels without fire brigade or sounder circuits.
    const BandCondition titled = [&data = m_data](const ReportRow& row) {
        return data.fireBrigadeOrSounderCircuit() || row.value(QStringLiteral("Id")) != QLatin1String("2");
    };
    ReportBand title{
        .name = kind + QStringLiteral("Title"), .height = 20, .printIf = titled, .keepWithNext = true};
    title.items.push_back(
        ReportItem::data(QRectF(kIndent, 4, 300, kLine), QStringLiteral("Id"), {.pointSize = 9, .bold = true})
            .printAs(outputGroupName));
    groups.rowBands.push_back(std::move(title));
    // Shared by the captions and the member rows further down. The address goes through
    // plainAddress for one brand and prints as stored for the other, and the channel column is
    // used for Brx alone.
    const Column loop{"Número loop", "LoopNum", 80};
    const Column address{"Endereço", "Add", 80, brxGroups ? Print() : Print(plainAddress)};
    const Column desc{"Descrição", "Desc", 300};
    const Column channel{"Canal", "Channel", 80};
    ReportBand columns = brxGroups
                             ? captions(kind + QStringLiteral("Columns"), {loop, address, desc, channel})
                             : captions(kind + QStringLiteral("Columns"), {loop, address, desc});
    columns.printIf = titled;
    groups.rowBands.push_back(std::move(columns));

    // The members are chosen by the Id of the current group, and the table stays owned by the
    // data, as listOf() requires.
    ReportSection members{.provider = listOf([&data = m_data](const ReportRow& row) -> const ReportTable& {
                              return data.groupMembers(row.value(QStringLiteral("Id")));
                          })};
    // The column list has to match the one given to captions() above for the same brand, channel
    // included.
    members.rowBands.push_back(brxGroups
                                   ? values(kind + QStringLiteral("Member"), {loop, address, desc, channel})
                                   : values(kind + QStringLiteral("Member"), {loop, address, desc}));
    groups.sections.push_back(std::move(members));
    return groups;
}

// Sets the print order. The root takes the panel table as its source under the name dsPanel, and
// the sections below are attached to its row. Both output-group layouts are added without asking
// for the brand, since their filters settle that when the report runs.
ReportSection Builder::body() {
    ReportSection body{.dataset = QStringLiteral("dsPanel"), .source = &m_data.panel()};
    body.sections.push_back(panelSettings());
    body.sections.push_back(lists());
    body.sections.push_back(hardware());
    body.sections.push_back(loops());
    body.sections.push_back(zones());
    body.sections.push_back(outputGroups(PanelBrand::Wod));
    body.sections.push_back(outputGroups(PanelBrand::Brx));
    return body;
}

} // namespace

// The Builder ends with this statement, but the result still points into data: as sources, through
// the list providers and in the converters. Keep data alive and in place for as long as the
// returned section is used.
ReportSection panelConfigurationBody(const PanelConfigurationData& data, qreal width) {
    return Builder(data, width).body();
}

} // namespace q4726
