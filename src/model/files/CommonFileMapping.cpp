/*
 * Holds the table that links the common file's XML to its datasets. The dataset list gives the
 * fields and their widths, and the element tree says which element and attribute feeds which of
 * them. The table is built on the first request and shared from then on.
 */
#include "model/files/CommonFileMapping.h"

#include "model/files/MappingBuilders.h"

namespace q4726 {

using namespace mapping;

namespace {

XmlMapping build() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro comum");
    m.datasets = {
        {"dsCommon",
         {},
         fields(50, {"Channel", "Localization", "Protocol", "Language1", "Language2", "Name", "Company",
                     "Address", "City", "State", "PostalCode", "Country", "Phone", "Fax", "Email",
                     "RegionalMode", "FinnishFault", "DayStartTime", "NightStartTime"}),
         RowOrder::File,
         {},
         {}},
        {"dsUsers",
         "User",
         fields(5, {"UserID"}) + fields(32, {"UserName"}) + fields(50, {"UserType", "Password"}),
         RowOrder::File,
         {},
         {}},
        {"dsHolidays", "Holiday", fields(20, {"Date"}), RowOrder::File, {}, {}},
    };
    // The root is itself a row, so attributes of the group elements land in dsCommon: DayStartTime
    // stands on Holidays but is a field of dsCommon. A name passed to same() must also be in the
    // dataset's field list above.
    m.root =
        rows("Common", "dsCommon", {},
             {
                 group("Project", same({"Channel", "Localization", "Protocol", "Language1", "Language2"})),
                 group("Contact", same({"Name", "Company", "Address", "City", "State", "PostalCode",
                                        "Country", "Phone", "Fax", "Email"})),
                 group("Regional", same({"RegionalMode", "FinnishFault"})),
                 group("Users", {},
                       {rows("User", "dsUsers", same({"UserID", "UserName", "UserType", "Password"}))}),
                 group("Holidays", same({"DayStartTime", "NightStartTime"}),
                       {rows("Holiday", "dsHolidays", same({"Date"}))}),
             });
    return m;
}

} // namespace

const XmlMapping& commonFileMapping() {
    // Built once, so callers may keep the reference.
    static const XmlMapping mapping = build();
    return mapping;
}

} // namespace q4726
