/*
 * Checks the project-wide data that TCommonBase presents over two data modules, the common file
 * and a panel file. A test writes a fixture to a temporary work folder, opens it, changes
 * something through a property object or a holiday or user method, and then reads the raw file to
 * see that the change was already saved. Refused changes are checked the other way round: the file
 * bytes and the dataset state must be as before. The copy tests open a panel file as well, since
 * holidays and users are taken from its module. Before a file is opened the same objects exist but
 * have nothing to store into.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "ProjectFilesFixture.h"
#include "model/files/NewFiles.h"
#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropProjectSetting.h"
#include "model/groups/PropRegionSetting.h"
#include "model/project/CommonComponent.h"
#include "model/text/DateFormat.h"
#include "platform/Error.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// Collects one field from every row in row order. It moves the dataset's cursor and leaves it past
// the last row.
QStringList column(Dataset& ds, const QString& field) {
    QStringList values;
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.field(field);
    return values;
}

} // namespace

class TestCommon : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TdmCommon> m_dmCommon;
    std::unique_ptr<TdmPanel4726_2> m_dmPanel;
    // Built on references to the two modules above, so it must be created after them and destroyed
    // before them.
    std::unique_ptr<TCommonBase> m_common;
    QString m_work;
    QString m_file;

    // Reads the disk again on every call, so a check sees what has been saved and not what a
    // dataset holds in memory.
    QByteArray file() const { return readBytes(m_file); }

    // Writes the fixture with one replacement and opens it.
    void openCommon(const QByteArray& from = QByteArray(), const QByteArray& to = QByteArray()) {
        // The replacement is made on the fixture's bytes before the file is opened, which lets a
        // test start from a stored value that the setters would not write.
        QByteArray text = fixture("Common.XML");
        if (!from.isEmpty())
            text.replace(from, to);
        QVERIFY(writeBytes(m_file, text));
        QVERIFY2(m_dmCommon->OpenFile(m_work, "Common.XML"), qPrintable(m_dmCommon->lastError()));
    }

    void openPanel(const QStringList& holidays, const QString& longUserName = QString()) {
        // The output group file goes into the program folder, one level above the work folder, and
        // the module is told of that folder before it opens the panel.
        QVERIFY(writeBytes(m_dir->filePath("OutputGroup.xml"), NewOutputGroupXml()));
        QVERIFY(writeBytes(QDir(m_work).filePath("PANEL01.XML"), NewPanelXml("P", "1", TPanelType::ptQZ_F1)));
        m_dmPanel->setProgramFolder(m_dir->path());
        QVERIFY(m_dmPanel->OpenFile(m_work, "PANEL01.XML"));
        for (const QString& date : holidays) {
            // A row is added in three steps: append starts it, setField fills it and post
            // completes it. Changing the user below takes the same steps, with edit in place of
            // append.
            m_dmPanel->dsHolidays().append();
            m_dmPanel->dsHolidays().setField("Date", date);
            m_dmPanel->dsHolidays().post();
        }
        if (!longUserName.isEmpty()) {
            // User 2 is the maintenance user. The locate has to succeed first, because edit works
            // on the current row.
            QVERIFY(m_dmPanel->dsUsers().locate("Id", "2"));
            m_dmPanel->dsUsers().edit();
            m_dmPanel->dsUsers().setField("Name", longUserName);
            m_dmPanel->dsUsers().post();
        }
        // The posted rows are applied together once the last edit is made.
        m_dmPanel->panelStore().applyUpdates();
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_work = m_dir->filePath("Work");
        // The work folder does not come with the temporary one, so it has to be made before a file
        // can be written into it. No file is opened here; closedModule() depends on that.
        QVERIFY(QDir().mkpath(m_work));
        m_file = QDir(m_work).filePath("Common.XML");
        m_dmCommon = std::make_unique<TdmCommon>();
        m_dmPanel = std::make_unique<TdmPanel4726_2>();
        m_common = std::make_unique<TCommonBase>(*m_dmCommon, *m_dmPanel);
    }

    void cleanup() {
        // Taken down in the reverse order of creation: m_common goes first because it refers to
        // both modules.
        m_common.reset();
        m_dmPanel.reset();
        m_dmCommon.reset();
    }

    void fourNamedObjects() {
        QCOMPARE(m_common->Contact()->Name(), QStringLiteral("Contact"));
        QCOMPARE(m_common->HolidaySetting()->Name(), QStringLiteral("Holiday_Day_Night_Setting"));
        QCOMPARE(m_common->ProjectSetting()->Name(), QStringLiteral("Project_Setting"));
        QCOMPARE(m_common->RegionSetting()->Name(), QStringLiteral("Region_Setting"));
        QCOMPARE(m_common->Contact()->parent(), m_common.get());
        QCOMPARE(m_common->HolidaySetting()->ElementNumber, 0);
        // The four objects are all the children there are, and they exist before any file is
        // opened.
        QCOMPARE(m_common->children().size(), 4);
    }

    void contactIsInTheFileBeforeTheSetterReturns() {
        openCommon();
        TPropPanelContact& contact = *m_common->Contact();
        QCOMPARE(contact.GetPropText("Contact_Name"), QString::fromUtf8("João"));
        QCOMPARE(contact.GetPropText("Postal_Code"), QStringLiteral("4000"));
        QVERIFY(contact.SetPropText("Company", "Fogo & Filhos d'Ouro"));
        // The ampersand must be escaped in XML. The apostrophe may stay as it is, because the
        // attribute is enclosed in double quotes.
        QVERIFY(file().contains("Company=\"Fogo &amp; Filhos d'Ouro\""));
        QVERIFY(contact.SetPropText("E_Mail_Address", "a@b.pt"));
        // The attribute name differs from the property name: E_Mail_Address is stored as Email.
        QVERIFY(file().contains("Email=\"a@b.pt\""));
        Q4726_VERIFY_XMLLINT(m_file);
    }

    // Address_Line_2 and Comment are in the contact table without a field.
    void contactNamesWithoutAField() {
        openCommon();
        TPropPanelContact& contact = *m_common->Contact();
        const QByteArray before = file();
        // The handlers are called directly here. A known name without a field reports success and
        // stores nothing, while a name that is not in the table is refused.
        QVERIFY(contact.OnWrite(&contact, "Address_Line_2", "Bloco B"));
        QVERIFY(contact.OnWrite(&contact, "Comment", "nota"));
        QCOMPARE(file(), before);
        QString text = "x";
        contact.OnRead(&contact, "Address_Line_2", text);
        QCOMPARE(text, QString());
        QVERIFY(!contact.OnWrite(&contact, "Telefone", "123"));
        // Names are matched with regard to case, so this is an unknown name and not Contact_Name.
        QVERIFY(!contact.OnWrite(&contact, "contact_name", "wrong case"));
        // Neither outcome may leave the row in edit mode or a change pending, or the next edit
        // would carry it along.
        QCOMPARE(m_dmCommon->dsCommon().state(), Dataset::State::Browse);
        QCOMPARE(m_dmCommon->store().changeCount(), 0);
        QCOMPARE(file(), before);
    }

    // A value the field cannot hold fails the change and leaves the row as the file has it.
    void valueTooLongLeavesTheRow() {
        openCommon();
        TPropPanelContact& contact = *m_common->Contact();
        const QByteArray before = file();
        // The 60 characters are more than the City field takes. The change is refused as a whole,
        // not cut to fit.
        QVERIFY(!contact.SetPropText("City", QString(60, QLatin1Char('x'))));
        QCOMPARE(m_dmCommon->dsCommon().state(), Dataset::State::Browse);
        QCOMPARE(contact.GetPropText("City"), QStringLiteral("Porto"));
        QCOMPARE(file(), before);
        // A valid change right after the refused one must work, which shows that the row was
        // released.
        QVERIFY(contact.SetPropText("City", "Braga"));
        QVERIFY(file().contains("City=\"Braga\""));
    }

    void localization_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("storedAfter");
        // The property values carry the prefix "lo", which the file does not: loScandinavian is
        // stored as Scandinavian.
        QTest::newRow("EN54FB") << QByteArray("EN54FB") << "loEN54FB"
                                << "loScandinavian" << QByteArray("Scandinavian");
        QTest::newRow("EN54") << QByteArray("EN54") << "loEN54"
                              << "loBlackBox" << QByteArray("BlackBox");
        // The written value is accepted in any case but stored in its proper spelling, so
        // lodutcheva becomes DutchEva.
        QTest::newRow("German") << QByteArray("German") << "loGerman"
                                << "lodutcheva" << QByteArray("DutchEva");
    }

    void localization() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, read);
        QFETCH(QString, written);
        QFETCH(QByteArray, storedAfter);
        // Puts the row's stored value into the fixture. For the EN54 row the text is replaced by
        // itself.
        openCommon("Localization=\"EN54\"", "Localization=\"" + stored + "\"");
        TPropProjectSetting& setting = *m_common->ProjectSetting();
        QCOMPARE(setting.GetPropText("Localization"), read);
        QVERIFY(setting.SetPropText("Localization", written));
        QVERIFY(file().contains("Localization=\"" + storedAfter + "\""));
        // The row in memory must agree with the file, since later reads are answered from it.
        QCOMPARE(m_dmCommon->dsCommon().field("Localization"), QString::fromLatin1(storedAfter));
    }

    void projectSetting() {
        openCommon();
        TPropProjectSetting& setting = *m_common->ProjectSetting();
        QCOMPARE(setting.GetPropText("Channel"), QStringLiteral("Dalvor"));
        QCOMPARE(setting.GetPropText("Protocol"), QStringLiteral("Dalvor"));
        QCOMPARE(setting.GetPropText("Language_1"), QStringLiteral("Spanish"));
        QVERIFY(setting.SetPropText("Language_2", "German"));
        // Looking for both attributes in one text also proves that setting the second language
        // left the first alone.
        QVERIFY(file().contains("Language1=\"Spanish\" Language2=\"German\""));
    }

    void region() {
        openCommon();
        TPropRegionSetting& region = *m_common->RegionSetting();
        QCOMPARE(region.GetPropText("Regional_Mode"), QStringLiteral("EN54"));
        QVERIFY(region.SetPropText("Regional_Mode", "EN54_Evacuation"));
        QVERIFY(file().contains("RegionalMode=\"EN54_Evacuation\""));
        // This one goes through the handlers directly, in contrast to Regional_Mode above, which
        // is set as a property.
        QVERIFY(region.OnWrite(&region, "Finnish_Fault", "Yes"));
        QVERIFY(file().contains("FinnishFault=\"Yes\""));
        QString text;
        region.OnRead(&region, "Finnish_Fault", text);
        QCOMPARE(text, QStringLiteral("Yes"));
    }

    void holidayDayAndNight() {
        openCommon();
        TPropDayNight& times = *m_common->HolidaySetting();
        QCOMPARE(times.dayTime(), QStringLiteral("09:00"));
        QVERIFY(times.setDayTime("08:30"));
        QVERIFY(file().contains("DayStartTime=\"08:30\" NightStartTime=\"17:00\""));
        // Switching the night control off stores 24:00 as the start of the night, and the control
        // then reads back as DIS.
        QVERIFY(times.setNightTimeControl(TEnableDisable::DIS));
        QVERIFY(file().contains("NightStartTime=\"24:00\""));
        QCOMPARE(times.nightTimeControl(), TEnableDisable::DIS);
    }

    // While no project is open the objects keep their defaults and changes fail quietly.
    void closedModule() {
        TPropPanelContact& contact = *m_common->Contact();
        QCOMPARE(contact.GetPropText("City"), QString());
        QCOMPARE(m_common->HolidaySetting()->dayTime(), QStringLiteral("09:00"));
        QVERIFY(!contact.SetPropText("City", "Porto"));
        // Counting is allowed without a file and gives 0, but asking for a date or adding one
        // throws.
        QCOMPARE(m_common->HolidayCount(), 0);
        QVERIFY_THROWS_EXCEPTION(Error, m_common->GetHoliday(1));
        QVERIFY_THROWS_EXCEPTION(Error, m_common->AddHoliday(QDate(2024, 1, 1)));
    }

    void holidays() {
        openCommon();
        QCOMPARE(m_common->HolidayCount(), 1);
        // Holidays are numbered from 1.
        QCOMPARE(m_common->GetHoliday(1), QDate(2012, 12, 25));
        m_common->AddHoliday(QDate(2024, 12, 25));
        QVERIFY(file().contains("<Holiday Date=\"25/12/2024\"/>"));
        QCOMPARE(m_common->HolidayCount(), 2);
        const QByteArray before = file();
        m_common->AddHoliday(QDate(2024, 12, 25));
        // Adding a date that is already there changes nothing, not even the bytes of the file.
        QCOMPARE(file(), before);
        QCOMPARE(m_common->HolidayCount(), 2);
        m_common->AddHoliday(QDate(2025, 1, 1));
        QVERIFY(file().contains("Date=\"01/01/2025\""));

        m_common->DeleteHoliday(QDate(2012, 12, 25));
        QVERIFY(!file().contains("25/12/2012"));
        // Deleting a date that is not in the list is no error. The count is 1 + 2 added - 1
        // deleted = 2.
        m_common->DeleteHoliday(QDate(2030, 1, 1));
        QCOMPARE(m_common->HolidayCount(), 2);

        m_common->ClearHolidays();
        QCOMPARE(m_common->HolidayCount(), 0);
        QVERIFY(!file().contains("<Holiday "));
        // Clearing removes the dates but keeps their parent element, because it also holds the
        // holiday day and night times.
        QVERIFY(file().contains("<Holidays DayStartTime=\"09:00\" NightStartTime=\"17:00\"/>"));
    }

    // Past the last holiday there is no date to give: an error, not today's date.
    void holidayIndexOutOfRange_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("0") << 0;
        // The fixture holds one holiday, so index 2 is the first one past the end.
        QTest::newRow("count + 1") << 2;
        QTest::newRow("negative") << -1;
    }

    void holidayIndexOutOfRange() {
        QFETCH(int, index);
        openCommon();
        QVERIFY_THROWS_EXCEPTION(Error, m_common->GetHoliday(index));
    }

    void storedHolidayThatIsNoDate() {
        // The file opens in spite of the foreign date form. The error comes only when that holiday
        // is asked for.
        openCommon("Date=\"25/12/2012\"", "Date=\"2012-12-25\"");
        QVERIFY_THROWS_EXCEPTION(Error, m_common->GetHoliday(1));
    }

    void parseHolidayDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dd/mm/yyyy") << "25/12/2024" << QDate(2024, 12, 25);
        // The day comes first: 1/2/2024 is the first of February.
        QTest::newRow("one digit day and month") << "1/2/2024" << QDate(2024, 2, 1);
        QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
        // The date has to exist in the calendar, not just match the pattern: 2023 has no 29
        // February. An invalid QDate in the second column marks the texts that must throw.
        QTest::newRow("no such day") << "29/02/2023" << QDate();
        QTest::newRow("month 13") << "01/13/2024" << QDate();
        QTest::newRow("iso") << "2024-12-25" << QDate();
        QTest::newRow("two-digit year") << "25/12/24" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("letters") << "aa/bb/cccc" << QDate();
    }

    void parseHolidayDate() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        if (date.isValid())
            QCOMPARE(ParseHolidayDate(text), date);
        else
            QVERIFY_THROWS_EXCEPTION(Error, ParseHolidayDate(text));
    }

    // The date form is fixed; the program's own date format (which the USB transfer changes) plays no part
    // and is left as it was.
    void parseHolidayDateIgnoresTheDateFormat() {
        // The settings object is shared by the whole program, hence the saved copy.
        DateFormatSettings& settings = dateFormatSettings();
        const QString saved = settings.shortDateFormat;
        settings.shortDateFormat = QStringLiteral("yyyy/mm/dd");
        const QDate date = ParseHolidayDate("05/03/2024");
        QVERIFY_THROWS_EXCEPTION(Error, ParseHolidayDate("2024/03/05"));
        QCOMPARE(settings.shortDateFormat, QStringLiteral("yyyy/mm/dd"));
        // Restored before the last check, so a wrong date there does not leave the changed format
        // behind for later tests.
        settings.shortDateFormat = saved;
        QCOMPARE(date, QDate(2024, 3, 5));
    }

    void copyHolidaysTwiceKeepsEveryDateTwice() {
        openCommon();
        openPanel({"01/01/2025", "25/04/2025"});
        m_common->CopyHolidaysFromPanel();
        m_common->CopyHolidaysFromPanel();
        // Copying appends without looking for duplicates, unlike AddHoliday(). One date from the
        // fixture and two passes of two dates make five rows.
        QCOMPARE(column(m_dmCommon->dsHolidays(), "Date"),
                 (QStringList{"25/12/2012", "01/01/2025", "25/04/2025", "01/01/2025", "25/04/2025"}));
        QCOMPARE(file().count("Date=\"25/04/2025\""), 2);
    }

    void copyUsersFromPanel() {
        openCommon();
        openPanel({}, QString(50, QLatin1Char('n')));
        // The users are emptied first, so the rows found afterwards can only have come from the
        // panel.
        m_common->ClearUsers();
        QCOMPARE(m_dmCommon->dsUsers().recordCount(), 0);
        QVERIFY(!file().contains("<User "));
        m_common->CopyUsersFromPanel();
        Dataset& users = m_dmCommon->dsUsers();
        // The three panel users arrive in order with their IDs, types and passwords. Only the
        // second name was changed in openPanel(), so the other two keep the name the new panel
        // file gave them.
        QCOMPARE(column(users, "UserID"), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(users, "UserType"), (QStringList{"Operator", "Maintenance", "Installer"}));
        QCOMPARE(column(users, "Password"), (QStringList{"0917", "0629", "0385"}));
        // The common field keeps 32 characters of the panel's 50.
        QCOMPARE(column(users, "UserName"),
                 (QStringList{"UserName", QString(32, QLatin1Char('n')), "UserName"}));
        // The copied users must be in the file as well, without a separate save. The complete
        // element also fixes the order of its attributes.
        QVERIFY(file().contains(
            "<User UserID=\"3\" UserName=\"UserName\" UserType=\"Installer\" Password=\"0385\"/>"));
    }
};

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
