/*
 * Describes in code how the report data files map to datasets. A mapping has two halves that must
 * agree: a flat list of datasets with their fields and widths, and a tree of elements that says
 * which attribute feeds which field, so a new field goes into both. The list names no masters; the
 * nesting of rows in the tree shows them. The build functions run once, on the first call of their
 * accessor.
 */
#include "reports/ReportMappings.h"

#include "model/MappingBuilders.h"

namespace q4726 {

using namespace mapping;

namespace {

// The header every panel-data file starts with, as attributes of its root element.
std::vector<XmlFieldDef> panelHeaderFields() {
    // PanelId gets 5 characters, Date and Time 10 each; the root rows of the mappings that use
    // this list the same three names.
    return fields(5, {"PanelId"}) + fields(10, {"Date", "Time"});
}

// In the nested datasets here nestedField equals the element name given to rows in the tree, as
// "Loop" for dsLoop; a top dataset passes an empty one.
XmlDatasetDef dataset(const char* name, const char* nestedField, std::vector<XmlFieldDef> f) {
    return XmlDatasetDef{QString::fromLatin1(name), QString::fromLatin1(nestedField), std::move(f)};
}

// A child element whose Value attribute feeds one field of the enclosing row ("<Des Value=...>").
XmlElementDef valueOf(const char* element, const char* field) {
    // The pair reads attribute first, field second: valueOf("Out", "Out_Value") puts the 7 of an
    // Out element with Value 7 into Out_Value. Being a group, it makes no row of its own.
    return group(element, {{QStringLiteral("Value"), QString::fromLatin1(field)}});
}

// PanelCounter alone is cut at 3 characters, so 1234 would print as 123; the other fields of both
// datasets keep 32.
XmlMapping buildProject() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("índice do projecto");
    m.datasets = {
        dataset("ClientDataSetProject", "",
                fields(32, {"StartDate", "ContactName", "Address1", "Address2", "City", "State", "PostalCode",
                            "Country", "Phone", "FAX", "EMail", "Comment", "Changes", "Version", "Name"}) +
                    fields(3, {"PanelCounter"})),
        dataset("ClientDataSetPanel", "Panel", fields(32, {"PanelName", "PanelType", "Status"})),
    };
    m.root = rows(
        "Project", "ClientDataSetProject",
        same({"StartDate", "ContactName", "Address1", "Address2", "City", "State", "PostalCode", "Country",
              "Phone", "FAX", "EMail", "Comment", "Changes", "Version", "Name", "PanelCounter"}),
        {rows("Panel", "ClientDataSetPanel", same({"PanelName", "PanelType", "Status"}))});
    return m;
}

// The innermost dataset is dsDevices here but dsDevice in buildPointStatus. Detail tables carry
// the dataset's name, so code that reads one report's devices cannot use the other's name.
XmlMapping buildAttention() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("relatório de atenção");
    m.datasets = {
        dataset("dsAttention", "", panelHeaderFields()),
        dataset("dsLoop", "Loop", fields(5, {"Id"})),
        dataset("dsDevices", "Device", fields(5, {"Address"}) + fields(50, {"Type", "Fault"})),
    };
    m.root = rows("AttentionRequired", "dsAttention", same({"PanelId", "Date", "Time"}),
                  {rows("Loop", "dsLoop", same({"Id"}),
                        {rows("Device", "dsDevices", same({"Address", "Type", "Fault"}))})});
    return m;
}

XmlMapping buildCurrentEvents() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("relatório de eventos actuais");
    // A fault has both Type and Type_Value: the first comes from the Fault element's own
    // attribute, the second from a Type element inside it. Under one name they would share a
    // field.
    m.datasets = {
        dataset("dsCurrentEvents", "", panelHeaderFields()),
        dataset("dsAlarm", "Alarm",
                fields(5, {"Id"}) + fields(10, {"Date", "Time"}) + fields(5, {"Zone"}) +
                    fields(50, {"Type"}) + fields(5, {"Loop", "Address"})),
        dataset("dsFault", "Fault",
                fields(5, {"Id"}) + fields(10, {"Date", "Time"}) + fields(50, {"Type"}) +
                    fields(60, {"Des_Value", "Loop_Value", "Address_Value", "Type_Value", "Out_Value",
                                "In_Value", "Bitmap_Value", "Node_Value", "Subsys_Value"})),
        dataset("dsCondition", "Condition",
                fields(5, {"Id"}) + fields(10, {"Date", "Time"}) + fields(50, {"Type"}) +
                    fields(60, {"Des"})),
    };
    // The three List elements are groups without attributes, so they add no level of rows:
    // dsAlarm, dsFault and dsCondition sit side by side right under dsCurrentEvents.
    m.root = rows("CurrentEvents", "dsCurrentEvents", same({"PanelId", "Date", "Time"}),
                  {
                      group("AlarmsList", {},
                            {rows("Alarm", "dsAlarm",
                                  same({"Id", "Date", "Time", "Zone", "Type", "Loop", "Address"}))}),
                      group("FaultsList", {},
                            {rows("Fault", "dsFault", same({"Id", "Date", "Time", "Type"}),
                                  {valueOf("Des", "Des_Value"), valueOf("Loop", "Loop_Value"),
                                   valueOf("Address", "Address_Value"), valueOf("Type", "Type_Value"),
                                   valueOf("Out", "Out_Value"), valueOf("In", "In_Value"),
                                   valueOf("Bitmap", "Bitmap_Value"), valueOf("Node", "Node_Value"),
                                   valueOf("Subsys", "Subsys_Value")})}),
                      group("ConditionsList", {},
                            {rows("Condition", "dsCondition", same({"Id", "Date", "Time", "Type", "Des"}))}),
                  });
    return m;
}

XmlMapping buildHistoryLog() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("relatório do historial");
    m.datasets = {
        dataset("dsHistoryLog", "", panelHeaderFields()),
        dataset("dsTrace", "Tr",
                fields(5, {"Id"}) + fields(10, {"Dt", "Tm"}) + fields(50, {"Ty"}) + fields(60, {"Ds"})),
    };
    m.root = rows("HistoryLog", "dsHistoryLog", same({"PanelId", "Date", "Time"}),
                  {rows("Tr", "dsTrace", same({"Id", "Dt", "Tm", "Ty", "Ds"}))});
    return m;
}

// Only the Id and Address below the header are held to 5 characters; the seven other fields of a
// device keep 50.
XmlMapping buildPointStatus() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("relatório de estado dos pontos");
    m.datasets = {
        dataset("dsPointStatus", "", panelHeaderFields()),
        dataset("dsLoop", "Loop", fields(5, {"Id"})),
        dataset("dsDevice", "Device",
                fields(5, {"Address"}) +
                    fields(50, {"State", "Fault", "Test", "Disabled", "AnMax", "AnMin", "AnMean"})),
    };
    m.root = rows(
        "PointStatus", "dsPointStatus", same({"PanelId", "Date", "Time"}),
        {rows("Loop", "dsLoop", same({"Id"}),
              {rows("Device", "dsDevice",
                    same({"Address", "State", "Fault", "Test", "Disabled", "AnMax", "AnMin", "AnMean"}))})});
    return m;
}

XmlMapping buildZoneStatus() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("relatório de estado das zonas");
    m.datasets = {
        dataset("dsZoneStatus", "", panelHeaderFields()),
        dataset("dsZone", "Zone", fields(5, {"Id"}) + fields(50, {"State", "Fault", "Test", "Disabled"})),
    };
    m.root = rows("ZoneStatus", "dsZoneStatus", same({"PanelId", "Date", "Time"}),
                  {rows("Zone", "dsZone", same({"Id", "State", "Fault", "Test", "Disabled"}))});
    return m;
}

// The pairs have to be listed by hand, since the file names do not follow the accessor names, as
// the IOLogic entry for the attention mapping shows. Holding functions keeps the array constexpr
// and builds no mapping until one is asked for.
constexpr ReportMappingEntry kEntries[] = {
    {"ProjectXMLToDB.xtr", "ISO-8859-1", projectReportMapping},
    {"CurrentEventReportXMLToDB.xtr", "", currentEventReportMapping},
    {"HistoryLogReportXMLtoDB.xtr", "", historyLogReportMapping},
    {"IOLogicReportXMLtoDB.xtr", "", attentionReportMapping},
    {"PointStatusReportXMLToDB.xtr", "", pointStatusReportMapping},
    {"ZoneStatusReportXMLToDB.xtr", "", zoneStatusReportMapping},
};

} // namespace

// A function-local static is built once even when threads race for the first call, and lives until
// the program ends, so callers may keep the reference. The other accessors work the same way.
const XmlMapping& projectReportMapping() {
    static const XmlMapping m = buildProject();
    return m;
}

const XmlMapping& attentionReportMapping() {
    static const XmlMapping m = buildAttention();
    return m;
}

const XmlMapping& currentEventReportMapping() {
    static const XmlMapping m = buildCurrentEvents();
    return m;
}

const XmlMapping& historyLogReportMapping() {
    static const XmlMapping m = buildHistoryLog();
    return m;
}

const XmlMapping& pointStatusReportMapping() {
    static const XmlMapping m = buildPointStatus();
    return m;
}

const XmlMapping& zoneStatusReportMapping() {
    static const XmlMapping m = buildZoneStatus();
    return m;
}

// The span points into the static array, so it stays valid and copies no entries.
std::span<const ReportMappingEntry> reportMappings() {
    return kEntries;
}

} // namespace q4726
