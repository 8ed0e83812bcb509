/*
 * Holds the mapping tables for the project index and for five kinds of panel report. Each build
 * function lists the datasets with their field widths and then the element tree that feeds them,
 * and each public function builds its table on the first call and returns the same one afterwards.
 * In all six the root element is itself a row, with the repeated elements nested below it. Fields
 * are matched by name, so a name in the tree must also be in the field list of its dataset.
 */
#include "model/files/ReportFileMappings.h"

#include "model/files/MappingBuilders.h"

namespace q4726 {

using namespace mapping;

namespace {

// The header every panel data file starts with.
std::vector<XmlFieldDef> headerFields() {
    return fields(5, {"PanelId"}) + fields(10, {"Date", "Time"});
}

// NewProjectIndexXml writes three counters, RegionCounter, SiteCounter and PanelCounter; of these
// only PanelCounter has a field here.
XmlMapping buildProject() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("índice do projecto");
    m.datasets = {
        {"ClientDataSetProject",
         {},
         fields(32, {"StartDate", "ContactName", "Address1", "Address2", "City", "State", "PostalCode",
                     "Country", "Phone", "FAX", "EMail", "Comment", "Changes", "Version", "Name"}) +
             fields(3, {"PanelCounter"}),
         RowOrder::File,
         {},
         {}},
        {"ClientDataSetPanel",
         "Panel",
         fields(32, {"PanelName", "PanelType", "Status"}),
         RowOrder::File,
         {},
         {}},
    };
    m.root = rows(
        "Project", "ClientDataSetProject",
        same({"StartDate", "ContactName", "Address1", "Address2", "City", "State", "PostalCode", "Country",
              "Phone", "FAX", "EMail", "Comment", "Changes", "Version", "Name", "PanelCounter"}),
        {rows("Panel", "ClientDataSetPanel", same({"PanelName", "PanelType", "Status"}))});
    return m;
}

// Three levels deep: a device row holds only its address, and the loop it belongs to is known from
// the Loop row above it.
XmlMapping buildAttention() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro de atenção");
    m.datasets = {
        {"dsAttention", {}, headerFields(), RowOrder::File, {}, {}},
        {"dsLoop", "Loop", fields(5, {"Id"}), RowOrder::File, {}, {}},
        {"dsDevices",
         "Device",
         fields(5, {"Address"}) + fields(50, {"Type", "Fault"}),
         RowOrder::File,
         {},
         {}},
    };
    m.root = rows("AttentionRequired", "dsAttention", same({"PanelId", "Date", "Time"}),
                  {rows("Loop", "dsLoop", same({"Id"}),
                        {rows("Device", "dsDevices", same({"Address", "Type", "Fault"}))})});
    return m;
}

XmlMapping buildCurrentEvents() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro de eventos actuais");
    // Each name is a child element of Fault that carries a single attribute, Value.
    const char* const faultValues[] = {"Des", "Loop",   "Address", "Type",  "Out",
                                       "In",  "Bitmap", "Node",    "Subsys"};
    // Starts with the fault's own attributes; the loop below adds one field for each child
    // element, which makes 13 in all.
    std::vector<XmlFieldDef> faultFields =
        fields(5, {"Id"}) + fields(10, {"Date", "Time"}) + fields(50, {"Type"});
    std::vector<XmlElementDef> faultChildren;
    // For "Des" this adds the field Des_Value and a child element Des whose Value attribute feeds
    // it. The suffix keeps the names apart: a fault has a Type attribute and a Type child, stored
    // as Type and Type_Value. Field and element are added together, so a new name in the array is
    // enough to extend both.
    for (const char* name : faultValues) {
        const QString field = QString::fromLatin1(name) + QStringLiteral("_Value");
        faultFields.push_back({field, 60});
        faultChildren.push_back(group(name, {{QStringLiteral("Value"), field}}));
    }
    // The fault fields are copied into the list here, so the loop above has to be finished first.
    m.datasets = {
        {"dsCurrentEvents", {}, headerFields(), RowOrder::File, {}, {}},
        {"dsAlarm",
         "Alarm",
         fields(5, {"Id"}) + fields(10, {"Date", "Time"}) + fields(5, {"Zone"}) + fields(50, {"Type"}) +
             fields(5, {"Loop", "Address"}),
         RowOrder::File,
         {},
         {}},
        {"dsFault", "Fault", faultFields, RowOrder::File, {}, {}},
        {"dsCondition",
         "Condition",
         fields(5, {"Id"}) + fields(10, {"Date", "Time"}) + fields(50, {"Type"}) + fields(60, {"Des"}),
         RowOrder::File,
         {},
         {}},
    };
    // The three list elements are groups and hold no data, so alarms, faults and conditions hang
    // directly below the header row. The children of Fault are groups too, which puts their values
    // into the fault's own row. They are moved into the tree, so faultChildren must not be used
    // after this.
    m.root = rows(
        "CurrentEvents", "dsCurrentEvents", same({"PanelId", "Date", "Time"}),
        {
            group(
                "AlarmsList", {},
                {rows("Alarm", "dsAlarm", same({"Id", "Date", "Time", "Zone", "Type", "Loop", "Address"}))}),
            group("FaultsList", {},
                  {rows("Fault", "dsFault", same({"Id", "Date", "Time", "Type"}), std::move(faultChildren))}),
            group("ConditionsList", {},
                  {rows("Condition", "dsCondition", same({"Id", "Date", "Time", "Type", "Des"}))}),
        });
    return m;
}

// The trace rows use the short names Dt, Tm, Ty and Ds for attribute and field alike, while the
// header row keeps Date and Time.
XmlMapping buildHistoryLog() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro de historial");
    m.datasets = {
        {"dsHistoryLog", {}, headerFields(), RowOrder::File, {}, {}},
        {"dsTrace",
         "Tr",
         fields(5, {"Id"}) + fields(10, {"Dt", "Tm"}) + fields(50, {"Ty"}) + fields(60, {"Ds"}),
         RowOrder::File,
         {},
         {}},
    };
    m.root = rows("HistoryLog", "dsHistoryLog", same({"PanelId", "Date", "Time"}),
                  {rows("Tr", "dsTrace", same({"Id", "Dt", "Tm", "Ty", "Ds"}))});
    return m;
}

// Same nesting as the attention file, but the device dataset is called dsDevice here and dsDevices
// there; code that looks it up by name has to use the right one.
XmlMapping buildPointStatus() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro de estado dos pontos");
    m.datasets = {
        {"dsPointStatus", {}, headerFields(), RowOrder::File, {}, {}},
        {"dsLoop", "Loop", fields(5, {"Id"}), RowOrder::File, {}, {}},
        {"dsDevice",
         "Device",
         fields(5, {"Address"}) +
             fields(50, {"State", "Fault", "Test", "Disabled", "AnMax", "AnMin", "AnMean"}),
         RowOrder::File,
         {},
         {}},
    };
    m.root = rows(
        "PointStatus", "dsPointStatus", same({"PanelId", "Date", "Time"}),
        {rows("Loop", "dsLoop", same({"Id"}),
              {rows("Device", "dsDevice",
                    same({"Address", "State", "Fault", "Test", "Disabled", "AnMax", "AnMin", "AnMean"}))})});
    return m;
}

// Zones do not belong to a loop, so their rows stand directly below the header row.
XmlMapping buildZoneStatus() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro de estado das zonas");
    m.datasets = {
        {"dsZoneStatus", {}, headerFields(), RowOrder::File, {}, {}},
        {"dsZone",
         "Zone",
         fields(5, {"Id"}) + fields(50, {"State", "Fault", "Test", "Disabled"}),
         RowOrder::File,
         {},
         {}},
    };
    m.root = rows("ZoneStatus", "dsZoneStatus", same({"PanelId", "Date", "Time"}),
                  {rows("Zone", "dsZone", same({"Id", "State", "Fault", "Test", "Disabled"}))});
    return m;
}

} // namespace

// The table is const and lives until the program ends, so the reference can be kept. The same
// holds for the functions below, each with a table of its own.
const XmlMapping& projectReportMapping() {
    static const XmlMapping mapping = buildProject();
    return mapping;
}

const XmlMapping& attentionReportMapping() {
    static const XmlMapping mapping = buildAttention();
    return mapping;
}

const XmlMapping& currentEventReportMapping() {
    static const XmlMapping mapping = buildCurrentEvents();
    return mapping;
}

const XmlMapping& historyLogReportMapping() {
    static const XmlMapping mapping = buildHistoryLog();
    return mapping;
}

const XmlMapping& pointStatusReportMapping() {
    static const XmlMapping mapping = buildPointStatus();
    return mapping;
}

const XmlMapping& zoneStatusReportMapping() {
    static const XmlMapping mapping = buildZoneStatus();
    return mapping;
}

} // namespace q4726
