/*
 * Connects the project-wide setting objects to the single dsCommon row and maintains the holiday
 * and user rows. The constructor creates the four objects and installs handlers on them; a read or
 * write of a property then goes through readSetting or writeSetting, which turn the property name
 * into a field by its position in a name table. Holidays and users bypass those handlers and work
 * on their datasets directly. Changes are posted to a dataset first and reach the file through
 * applyUpdates on the common store.
 */
#include "model/project/CommonComponent.h"

#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropProjectSetting.h"
#include "model/groups/PropRegionSetting.h"
#include "model/settings/PropertyType.h"
#include "model/text/ResStrings.h"
#include "platform/BatchScope.h"

namespace q4726 {

namespace {

// The dsCommon field of each name of a setting-name table, in the table's order; null for a name that is
// accepted without being stored.
struct FieldMap {
    SettingNames table;
    // The index is the one settingNameIndex returns for the property name.
    std::vector<const char*> fields;
};

// Entries must stay in step with the name tables, since only the position links a name to its
// field. In Contact, index 4 leads to "City", while index 3 is null: it reads as empty text, and
// writing it succeeds without storing the text.
const FieldMap kFieldMaps[] = {
    {SettingNames::Contact,
     {"Name", "Company", "Address", nullptr, "City", "State", "Country", "PostalCode", "Phone", "Fax",
      "Email", nullptr}},
    {SettingNames::ProjectSetting, {"Localization", "Channel", "Protocol", "Language1", "Language2"}},
    {SettingNames::Region, {"RegionalMode", "FinnishFault"}},
    {SettingNames::DayNight, {"DayStartTime", "NightStartTime"}},
};

// A table without an entry falls back to the first map, that of Contact, so a new SettingNames
// value needs its own entry above.
const FieldMap& fieldMap(SettingNames table) {
    for (const FieldMap& map : kFieldMaps) {
        if (map.table == table)
            return map;
    }
    return kFieldMaps[0];
}

const QString kDate = QStringLiteral("Date");
const QString kLocalization = QStringLiteral("Localization");

// Compares with '0' to '9' instead of using QChar::isDigit, which also accepts digits of other
// scripts. Signs and blanks are refused too, so the later toInt sees plain digits only.
bool isDigits(const QString& text, int minLength, int maxLength) {
    if (text.size() < minLength || text.size() > maxLength)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Pads day and month to two digits, for example 5 March 2024 becomes "05/03/2024". AddHoliday and
// DeleteHoliday search by this text, so both must keep using the same format.
QString holidayText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QDate ParseHolidayDate(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() == 3 && isDigits(parts[0], 1, 2) && isDigits(parts[1], 1, 2) &&
        isDigits(parts[2], 4, 4)) {
        // QDate takes year, month, day, the reverse of the text: "5/3/2024" becomes QDate(2024, 3,
        // 5). Digits alone are not enough: "31/2/2024" gets this far, is no valid date and ends in
        // the throw below.
        const QDate date(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
        if (date.isValid())
            return date;
    }
    throw Error(QStringLiteral("'%1' is not a valid date").arg(text));
}

TCommonBase::TCommonBase(TdmCommon& common, TdmPanel4726_2& panel, QObject* owner)
    : QObject(owner), m_common(common), m_panel(panel) {
    CreateContact();
    CreateHolidaySetting();
    CreateProjectSetting();
    CreateRegionSetting();
}

TCommonBase::~TCommonBase() = default;

// Both handlers capture this object and the table, so one pair of functions serves all four
// setting objects. The captured pointer stays valid because the setting objects are owned by this
// one.
void TCommonBase::install(TPropBase* object, const QString& name, SettingNames table) {
    object->SetName(name);
    object->OnRead = [this, table](TPropBase*, const QString& propName, QString& text) {
        readSetting(table, propName, text);
    };
    object->OnWrite = [this, table](TPropBase*, const QString& propName, const QString& text) {
        return writeSetting(table, propName, text);
    };
}

void TCommonBase::CreateContact() {
    m_contact = new TPropPanelContact(this);
    install(m_contact, QStringLiteral("Contact"), SettingNames::Contact);
}

void TCommonBase::CreateHolidaySetting() {
    m_holidaySetting = new TPropDayNight(this);
    install(m_holidaySetting, QStringLiteral("Holiday_Day_Night_Setting"), SettingNames::DayNight);
}

void TCommonBase::CreateProjectSetting() {
    m_projectSetting = new TPropProjectSetting(this);
    install(m_projectSetting, QStringLiteral("Project_Setting"), SettingNames::ProjectSetting);
}

void TCommonBase::CreateRegionSetting() {
    m_regionSetting = new TPropRegionSetting(this);
    install(m_regionSetting, QStringLiteral("Region_Setting"), SettingNames::Region);
}

// The text is cleared first, so an unknown name or one without a field reads as empty.
// Localization is the one value converted between its stored and its shown form; writeSetting
// makes the opposite conversion.
void TCommonBase::readSetting(SettingNames table, const QString& propName, QString& text) {
    text.clear();
    const FieldMap& map = fieldMap(table);
    const int i = settingNameIndex(table, propName);
    if (i < 0 || i >= int(map.fields.size()) || !map.fields[size_t(i)])
        return;
    const QString value = m_common.dsCommon().field(QLatin1String(map.fields[size_t(i)]));
    text = table == SettingNames::ProjectSetting && propName == kLocalization ? localizationFromStored(value)
                                                                              : value;
}

// Returns false only for a name the table does not know; a value that cannot be stored throws
// instead. A name with a null field still posts the row and returns true.
bool TCommonBase::writeSetting(SettingNames table, const QString& propName, const QString& text) {
    Dataset& ds = m_common.dsCommon();
    ds.edit();
    const FieldMap& map = fieldMap(table);
    const int i = settingNameIndex(table, propName);
    if (i < 0 || i >= int(map.fields.size())) {
        // The row is already in edit mode here, so it has to be released before leaving.
        ds.cancel();
        return false;
    }
    try {
        if (const char* field = map.fields[size_t(i)])
            ds.setField(QLatin1String(field),
                        table == SettingNames::ProjectSetting && propName == kLocalization
                            ? localizationToStored(text)
                            : text);
        ds.post();
    } catch (...) {
        // A value the field cannot keep leaves the row as it was.
        ds.cancel();
        throw;
    }
    // Stands outside the try because the row is posted by now and there is no edit left to cancel;
    // an error from the store goes to the caller.
    m_common.store().applyUpdates();
    return true;
}

// --- holidays and users -----------------------------------------------------------------------------------

int TCommonBase::HolidayCount() const {
    try {
        Dataset& ds = m_common.dsHolidays();
        return ds.isOpen() ? ds.recordCount() : 0;
    } catch (const Error&) {
        return 0;
    }
}

QDate TCommonBase::GetHoliday(int i) {
    // HolidayCount gives 0 for a closed or unreadable dataset, so every index is refused then and
    // moveTo is not reached.
    if (i < 1 || i > HolidayCount())
        throw Error(Translate(QStringLiteral("Não existe o feriado %1.")).arg(i));
    Dataset& ds = m_common.dsHolidays();
    ds.moveTo(i);
    return ParseHolidayDate(ds.field(kDate));
}

void TCommonBase::AddHoliday(const QDate& date) {
    Dataset& ds = m_common.dsHolidays();
    const QString text = holidayText(date);
    // Looked up before the insert, so a date already stored causes neither a second row nor a
    // write.
    if (ds.locate(kDate, text))
        return;
    ds.insert();
    try {
        ds.setField(kDate, text);
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
    m_common.store().applyUpdates();
}

void TCommonBase::DeleteHoliday(const QDate& date) {
    Dataset& ds = m_common.dsHolidays();
    // An unknown date is no error and writes nothing. Only the row found is deleted, not further
    // rows with the same text.
    if (!ds.locate(kDate, holidayText(date)))
        return;
    ds.deleteRow();
    m_common.store().applyUpdates();
}

void TCommonBase::clearRows(Dataset& ds) {
    // One write for the whole pass; the file ends as the applies after each deletion would leave it.
    BatchScope batch(m_common.store());
    ds.first();
    // Runs until the dataset is empty and needs no next(), since each deletion takes away the
    // current row.
    while (!ds.isEmpty()) {
        ds.deleteRow();
        m_common.store().applyUpdates();
    }
    batch.commit();
}

void TCommonBase::ClearHolidays() {
    clearRows(m_common.dsHolidays());
}

void TCommonBase::ClearUsers() {
    clearRows(m_common.dsUsers());
}

// Walks the panel's rows from first to last, which moves that dataset's cursor. Unlike AddHoliday
// it copies the text without parsing it and does not look for dates already present.
void TCommonBase::CopyHolidaysFromPanel() {
    Dataset& from = m_panel.dsHolidays();
    Dataset& to = m_common.dsHolidays();
    try {
        for (from.first(); !from.eof(); from.next()) {
            to.append();
            to.setField(kDate, to.fitted(kDate, from.field(kDate)));
            to.post();
        }
    } catch (...) {
        // Drops only the row being filled. Rows posted earlier in the pass stay in the dataset,
        // and the applyUpdates below is skipped.
        to.cancel();
        throw;
    }
    m_common.store().applyUpdates();
}

void TCommonBase::CopyUsersFromPanel() {
    Dataset& from = m_panel.dsUsers();
    Dataset& to = m_common.dsUsers();
    // Pairs of panel field and common field, as the two datasets name the same value differently:
    // "Id" is copied to "UserID". fitted is asked with the target name, because the common field
    // sets the length limit.
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("Id"), QStringLiteral("UserID")},
        {QStringLiteral("Name"), QStringLiteral("UserName")},
        {QStringLiteral("Type"), QStringLiteral("UserType")},
        {QStringLiteral("Pwd"), QStringLiteral("Password")},
    };
    try {
        for (from.first(); !from.eof(); from.next()) {
            to.append();
            for (const auto& [source, target] : fields)
                to.setField(target, to.fitted(target, from.field(source)));
            to.post();
        }
    } catch (...) {
        to.cancel();
        throw;
    }
    m_common.store().applyUpdates();
}

} // namespace q4726
