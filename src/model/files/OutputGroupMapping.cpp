/*
 * Links the output-group XML to two nested datasets, one for the groups and one for the devices in
 * each, in a table built on first use.
 */
#include "model/files/OutputGroupMapping.h"

#include "model/files/MappingBuilders.h"

namespace q4726 {

using namespace mapping;

namespace {

XmlMapping build() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro de grupos de saídas");
    m.datasets = {
        {"dsOutputGroup", {}, fields(2, {"Id"}), RowOrder::File, {}, {}},
        {"dsOutputGroupDevices", "Dev", fields(5, {"Lp", "Add"}), RowOrder::File, {}, {}},
    };
    // FirePanel and OutputGroups are plain groups without attributes, so they feed no field.
    m.root = group("FirePanel", {},
                   {group("OutputGroups", {},
                          {rows("OutputGroup", "dsOutputGroup", same({"Id"}),
                                {rows("Dev", "dsOutputGroupDevices", same({"Lp", "Add"}))})})});
    return m;
}

} // namespace

const XmlMapping& outputGroupMapping() {
    static const XmlMapping mapping = build();
    return mapping;
}

} // namespace q4726
