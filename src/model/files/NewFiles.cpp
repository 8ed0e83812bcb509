/*
 * Builds the contents of three new files in memory and leaves saving them to the caller. The
 * project index is written attribute by attribute, the common file is filled as dataset rows and
 * then turned into XML through its mapping, and the output-group list is put together as plain
 * text.
 */
#include "model/files/NewFiles.h"

#include <QTime>
#include <initializer_list>
#include <utility>

#include "model/files/CommonFileMapping.h"
#include "model/files/NewFileRows.h"
#include "model/text/DateFormat.h"
#include "platform/RowStore.h"
#include "platform/XmlEncoding.h"
#include "platform/XmlWriter.h"

namespace q4726 {

namespace {

// Chooses the encoding and is also the name handed on with it, so the two stay in step.
const QString kNewFileEncoding = QStringLiteral("windows-1252");

} // namespace

QByteArray NewProjectIndexXml(const QString& projectName, const QString& version, const QDate& startDate) {
    XmlWriter writer(XmlEncoding::forName(kNewFileEncoding), kNewFileEncoding);
    const QString one = QStringLiteral("1");
    // The array order is the order in the file. Empty values are listed too, so that their
    // attributes are written. The date is paired with midnight because the formatter takes a time
    // as well.
    const std::pair<const char*, QString> attributes[] = {
        {"Name", projectName},
        {"Version", version},
        {"StartDate", formatDateTime(dateFormatSettings().shortDateFormat, startDate, QTime(0, 0))},
        {"ContactName", QString()},
        {"Address1", QString()},
        {"Address2", QString()},
        {"City", QString()},
        {"State", QString()},
        {"PostalCode", QString()},
        {"Country", QStringLiteral("US")},
        {"Phone", QString()},
        {"FAX", QString()},
        {"EMail", QString()},
        {"Comment", QString()},
        {"Changes", QString()},
        {"RegionCounter", one},
        {"SiteCounter", one},
        {"PanelCounter", one},
    };
    writer.startElement("Project");
    for (const auto& [name, value] : attributes)
        writer.attribute(name, value);
    writer.endElement();
    return writer.finish();
}

QByteArray NewCommonXml(int edition, const DefaultPasswords& passwords) {
    // Written through the common mapping, so a new file and the file after an edit share one layout.
    RowStore store(commonFileMapping());
    // The store has to be opened before its datasets are filled; the encoding given here belongs
    // to the new file.
    store.openEmpty(kNewFileEncoding);
    // The one brand name fills both Channel and Protocol.
    const QString brand = edition == 0 ? QStringLiteral("Brenlox") : QStringLiteral("Dalvor");
    addNewFileRow(store.dataset(QStringLiteral("dsCommon")), {
                                                                 {"Channel", brand},
                                                                 {"Localization", QStringLiteral("EN54")},
                                                                 {"Protocol", brand},
                                                                 {"Language1", QStringLiteral("Spanish")},
                                                                 {"Language2", QStringLiteral("French")},
                                                                 {"RegionalMode", QStringLiteral("EN54")},
                                                                 {"FinnishFault", QStringLiteral("No")},
                                                                 {"DayStartTime", QStringLiteral("09:00")},
                                                                 {"NightStartTime", QStringLiteral("17:00")},
                                                             });
    Dataset& users = store.dataset(QStringLiteral("dsUsers"));
    // Holds pointers to the caller's passwords, which outlive this call, so no string is copied
    // into the table.
    const std::pair<const char*, const QString*> kinds[] = {
        {"Operator", &passwords.operatorUser},
        {"Maintenance", &passwords.maintenance},
        {"Installer", &passwords.installer},
    };
    // Incremented before use, so the IDs follow the table: Operator 1, Maintenance 2, Installer 3.
    // Reordering the table would renumber the users.
    int id = 0;
    for (const auto& [type, password] : kinds)
        addNewFileRow(users, {{"UserID", QString::number(++id)},
                              {"UserName", QString()},
                              {"UserType", QString::fromLatin1(type)},
                              {"Password", *password}});
    return store.toXml();
}

QByteArray NewOutputGroupXml() {
    // The line has no break at its end because each piece added below brings its own CR LF in
    // front. The finished text therefore ends right after the closing root element. Only digits
    // are inserted, so nothing needs escaping.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<FirePanel>\r\n  <OutputGroups>";
    for (int id = 1; id <= 52; ++id)
        text += "\r\n    <OutputGroup Id=\"" + QByteArray::number(id) + "\"/>";
    text += "\r\n  </OutputGroups>\r\n</FirePanel>";
    return text;
}

} // namespace q4726
