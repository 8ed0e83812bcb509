/*
 * Tests the panel data module from creating a new panel file to reading, editing, saving and
 * closing one. Each test gets its own program folder with OutputGroup.xml in it and a Work folder
 * for panel files, either copied from fixtures or built by NewPanelXml. Rows are reached through
 * datasets in which a detail set shows the rows of its master's current row, so the order of
 * locate calls matters. Saved results are checked as raw bytes, through xmllint, or by opening the
 * file again.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "model/files/PanelTypeOfFile.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "platform/tst_xmllint.h"

using namespace q4726;

namespace {

// Gives an empty array for a file that cannot be opened. The openFailures test relies on this when
// it compares a missing file before and after the open.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check in here ends only this helper, and the calling test goes on. The file is closed
// when the helper returns, so the bytes are on disk before the caller reads them.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Q4726_TEST_DATA has to be a string literal, since the compiler joins it to the slash.
QString fixture(const char* name) {
    return QStringLiteral(Q4726_TEST_DATA "/") + QString::fromLatin1(name);
}

// Reads one field from the rows the dataset shows now, which for a detail set are those of the
// master's current row. The cursor ends past the last row, so details of this dataset need a new
// first or locate before they are read.
QStringList column(Dataset& ds, const QString& field) {
    QStringList values;
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.field(field);
    return values;
}

// Both ends are included, and a range such as 1 to 0 gives an empty list, which the panels without
// loops depend on.
QStringList numbers(int from, int to) {
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i);
    return list;
}

} // namespace

class TestDmPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // Both folder paths end in a slash, so the tests can append a file name directly.
    QString m_program;
    QString m_work;
    std::unique_ptr<TdmPanel4726_2> m_dm;
    // Collects what the module reports through OnMessage, so a test can count the messages as well
    // as read them.
    QStringList m_messages;

    // Copies a fixture into Work under the given name.
    QString place(const char* fixtureName, const QString& name) {
        // QFile::copy does not overwrite, so an older file of that name is removed first. An empty
        // result means the copy failed.
        const QString target = m_work + name;
        QFile::remove(target);
        if (!QFile::copy(fixture(fixtureName), target))
            return QString();
        // The copy takes over the fixture's permissions, and without write access the save tests
        // would fail for the wrong reason.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }

private slots:
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        m_program = m_root->path() + "/program/";
        m_work = m_program + "Work/";
        QVERIFY(QDir().mkpath(m_work));
        // Opening a panel also opens the output groups from the program folder, so without this
        // copy OpenFile gives false, as missingOutputGroupFileFailsTheOpen shows.
        QVERIFY(QFile::copy(fixture("OutputGroup.xml"), m_program + "OutputGroup.xml"));
        m_dm = std::make_unique<TdmPanel4726_2>();
        m_dm->setProgramFolder(m_program);
        m_messages.clear();
        // The callback holds a pointer to this test object, which outlives the module because
        // cleanup destroys the module after each test.
        m_dm->OnMessage = [this](const QString& text) { m_messages << text; };
    }
    void cleanup() {
        // The module goes before the folder, so it never outlives the directory its files are in.
        m_dm.reset();
        m_root.reset();
    }

    // Builds 24 rows: two families with three sizes and three kinds give 18, and the _SCFB names
    // add 6. The row name is the type's own name, so a failure points at the type.
    void newPanelFile_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("loops");
        QTest::addColumn<QString>("version");
        const char* brenlox[] = {"F1", "F2", "FR"};
        const char* dalvor[] = {"AF1", "AF2", "AFR"};
        const char* kinds[] = {"", "_FB", "_SC"};
        for (const char* kind : kinds) {
            for (int i = 0; i < 3; ++i) {
                // The third size, FR or AFR, starts with no loops. For "_FB" the sizes give
                // ptQZ_F1_FB 1 loop, ptQZ_F2_FB 2 and ptQZ_FR_FB 0.
                const int loops = i == 0 ? 1 : i == 1 ? 2 : 0;
                QString name = QStringLiteral("ptQZ_%1%2").arg(brenlox[i], kind);
                QTest::newRow(qPrintable(name)) << name << loops << "01.01.00";
                name = QStringLiteral("ptQMH_%1%2").arg(dalvor[i], kind);
                QTest::newRow(qPrintable(name)) << name << loops << "01.00.00";
            }
        }
        // The _SCFB types do not follow the table above. All six have one loop, even FR and AFR,
        // and the ptQZ ones carry version 01.00.00 instead of 01.01.00.
        for (int i = 0; i < 3; ++i) {
            QString name = QStringLiteral("ptQZ_%1_SCFB").arg(brenlox[i]);
            QTest::newRow(qPrintable(name)) << name << 1 << "01.00.00";
            name = QStringLiteral("ptQMH_%1_SCFB").arg(dalvor[i]);
            QTest::newRow(qPrintable(name)) << name << 1 << "01.00.00";
        }
    }
    // Follows one new file through all its stages: the generated bytes, the file on disk, the rows
    // read from it and the bytes written from those rows. The byte checks come first, so a fault
    // in the generator is not taken for one in the reader.
    void newPanelFile() {
        QFETCH(QString, type);
        QFETCH(int, loops);
        QFETCH(QString, version);
        // The name holds quotes, an ampersand and a letter outside ASCII, so escaping and encoding
        // are both exercised by one value.
        const QByteArray bytes =
            NewPanelXml(QStringLiteral("Painel \"3\" & Cª"), QStringLiteral("3"), TextToPanelType(type));
        const QString path = m_work + "PANEL03.XML";
        writeAll(path, bytes);
        Q4726_VERIFY_XMLLINT(path);

        // Layout: the declaration, CR LF between lines, two spaces per level.
        QVERIFY(bytes.startsWith(
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<FirePanel>\r\n  <Revision Version=\"" +
            version.toLatin1() +
            "\" Revision=\"1\" Date=\"02/02/2009\" Time=\"11:00\"/>\r\n"
            "  <Common>\r\n"
            "    <Regional RegionalMode=\"EN54\" FinnishFault=\"No\"/>\r\n"
            "    <Users>\r\n"
            "      <User Id=\"1\" Name=\"UserName\" Type=\"Operator\" Pwd=\"0917\"/>\r\n"));
        // Equal counts mean that no line feed stands without its carriage return.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QVERIFY(bytes.contains("\r\n    <Holidays Day=\"9:00\" Night=\"19:00\"/>\r\n"));
        QVERIFY(
            bytes.contains("\r\n    <Banners Quiscent1=\"\" Quiscent2=\"\" Alarm1=\"\" Alarm2=\"\"/>\r\n"));
        // Zone 256 is the last one, so this also shows that the zone list is written to its end,
        // with groups 1 and 3 in each zone checked further down.
        QVERIFY(bytes.contains(
            "\r\n    <Zone Id=\"256\" Desc=\"\" Type=\"NCON\" Control=\"ENB\" DayNight=\"Yes\">\r\n"
            "      <ActGroups>\r\n"
            "        <Alarm>\r\n"
            "          <Group Id=\"1\" Delay=\"0\"/>\r\n"
            "          <Group Id=\"3\" Delay=\"0\"/>\r\n"
            "        </Alarm>\r\n"
            "      </ActGroups>\r\n"
            "    </Zone>\r\n"));
        // The file ends with the closing tag and no line break after it, and the byte comparison
        // with toXml below depends on the same ending.
        QVERIFY(bytes.endsWith("</FirePanel>"));
        // The empty element must be there for a panel without loops and must be absent for one or
        // two loops.
        QCOMPARE(bytes.contains("<LoopDevices/>"), loops == 0);
        // In windows-1252 the letter ª is the single byte AA, where UTF-8 would take two. The
        // quotes and the ampersand become entities.
        QVERIFY(bytes.contains("PanelName=\"Painel &quot;3&quot; &amp; C\xAA\""));

        QVERIFY(m_dm->OpenFile(m_work, "PANEL03.XML"));
        // Read back unchanged, it writes the same bytes.
        QCOMPARE(m_dm->panelStore().toXml(), bytes);

        // Holds 62 of the 76 fields. For a name not in the table, value() gives an empty string,
        // so the other 14, four banner texts and ten contact fields, must be empty. PanelType is
        // the type name without its first two letters: ptQZ_F1 is stored as QZ_F1.
        const QHash<QString, QString> expected = {
            {"Version", version},
            {"Revision", "1"},
            {"Date", "02/02/2009"},
            {"Time", "11:00"},
            {"RegionalMode", "EN54"},
            {"FinnishFault", "No"},
            {"Day", "9:00"},
            {"Night", "19:00"},
            {"PanelName", QStringLiteral("Painel \"3\" & Cª")},
            {"PanelType", type.mid(2)},
            {"NumberLoops", QString::number(loops)},
            {"CurrentLanguage", "5"},
            {"UserInputLanguage", "Spanish"},
            {"FaultMask_Use", "Yes"},
            {"Earth", "No"},
            {"Battery", "Yes"},
            {"Buzzer_Use", "Yes"},
            {"Fire", "Yes"},
            {"Buzzer_Fault", "Yes"},
            {"Notifications", "Yes"},
            {"DelayedSoundersBeep", "No"},
            {"KeySwitchType", "None"},
            {"KeySwitchLevel", "Operator"},
            {"SndResound", "Yes"},
            {"CUPassword", "0746"},
            {"DeviceLED", "Yes"},
            {"SounderDelay", "No"},
            {"FireBrigadeDelay", "No"},
            {"DateFormat", "DDMMYYYY"},
            {"DaylightSavings", "No"},
            {"Address2", kNewPanelAddress},
            {"Mask", "255.255.255.0"},
            {"Gateway", "0.0.0.0"},
            {"Port", "2505"},
            {"ExternalAccess", "Yes"},
            {"Hostname", kNewPanelHostName},
            {"Host", "Yes"},
            {"Device", "Yes"},
            {"NodeId", "3"},
            {"NetworkMode", "Standalone"},
            {"AllowControl", "Yes"},
            {"NetworkClass", "A"},
            {"Alarm", "Yes"},
            {"EventFilter_Fault", "Yes"},
            {"Notification", "Yes"},
            {"Reset", "Yes"},
            {"SilencePanel", "Yes"},
            {"StartStopSnd", "Yes"},
            {"OvrDelaySnd", "Yes"},
            {"OvrDelayFB", "Yes"},
            {"ConfiguredNodes", QString(32, '0')},
            {"RepeatedNodes", QString(32, '0')},
            {"Resettable", "No"},
            {"DeactivateOnBattery", "No"},
            {"LoopController_Present", "No"},
            {"RelayCard_Present", "No"},
            {"OutputModule_Present", "No"},
            {"NetworkManager_Present", "No"},
            {"ZoneIndicator_Type", "Zone_None"},
            {"InitialZone", "1"},
            {"RegionalModule_Type", "None"},
            {"Initial", "1"},
        };
        Dataset& panel = m_dm->dsPanel();
        QCOMPARE(panel.recordCount(), 1);
        const QStringList names = panel.fieldNames();
        // The loop below goes by the dataset's own names, so without this count a lost field would
        // go unnoticed.
        QCOMPARE(names.size(), 76);
        for (const QString& name : names) // banners and contact are empty
            QVERIFY2(panel.field(name) == expected.value(name), qPrintable(name + "=" + panel.field(name)));

        Dataset& users = m_dm->dsUsers();
        QCOMPARE(column(users, "Id"), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(users, "Name"), (QStringList{"UserName", "UserName", "UserName"}));
        QCOMPARE(column(users, "Type"), (QStringList{"Operator", "Maintenance", "Installer"}));
        QCOMPARE(column(users, "Pwd"), (QStringList{"0917", "0629", "0385"}));
        QCOMPARE(m_dm->dsHolidays().recordCount(), 0);
        QCOMPARE(column(m_dm->dsDayNight(), "Id"), numbers(1, 7));
        QCOMPARE(column(m_dm->dsDayNight(), "Day"), QStringList(7, "00:00"));
        QCOMPARE(column(m_dm->dsDayNight(), "Night"), QStringList(7, "00:00"));
        QCOMPARE(column(m_dm->dsInputs(), "Id"), (QStringList{"1", "2"}));
        QCOMPARE(column(m_dm->dsInputs(), "Type"), QStringList(2, "LOGN"));
        QCOMPARE(column(m_dm->dsInputs(), "FaultReturn"), QStringList(2, "1"));
        QCOMPARE(column(m_dm->dsInputs(), "Control"), QStringList(2, "ENB"));
        QCOMPARE(column(m_dm->dsOutputs(), "Id"), numbers(1, 18));
        // The types run in blocks, 2 + 8 + 8 = 18: outputs 3 to 10 are SND and 11 to 18 are PRO.
        const QStringList outputTypes =
            QStringList{"FIR", "FLT"} + QStringList(8, "SND") + QStringList(8, "PRO");
        QCOMPARE(column(m_dm->dsOutputs(), "Type"), outputTypes);
        QCOMPARE(column(m_dm->dsOutputs(), "Supervision"), QStringList(18, "Yes"));
        QCOMPARE(column(m_dm->dsOutputs(), "Control"), QStringList(18, "ENB"));
        QCOMPARE(column(m_dm->dsOutputs(), "ActGroup"), QStringList(18, "0"));
        QCOMPARE(column(m_dm->dsSerialPorts(), "PortNum"), (QStringList{"0", "1", "2"}));
        QCOMPARE(column(m_dm->dsSerialPorts(), "Type"), (QStringList{"None", "Modem", "Printer"}));

        Dataset& zones = m_dm->dsZone();
        Dataset& groups = m_dm->dsZoneActGroup();
        QCOMPARE(column(zones, "Id"), numbers(1, 256));
        // The column call above left zones at its end, so the walk starts again. Reading groups
        // inside the loop moves only the detail cursor, and the zone stays current.
        for (zones.first(); !zones.eof(); zones.next()) {
            QCOMPARE(zones.field("Desc"), QString());
            QCOMPARE(zones.field("Type"), QStringLiteral("NCON"));
            QCOMPARE(zones.field("Control"), QStringLiteral("ENB"));
            QCOMPARE(zones.field("DayNight"), QStringLiteral("Yes"));
            QCOMPARE(column(groups, "Id"), (QStringList{"1", "3"}));
            QCOMPARE(column(groups, "Delay"), (QStringList{"0", "0"}));
        }
        Dataset& loopRows = m_dm->dsLoops();
        // With no loops both sides are empty lists, and the walk below then has no row to visit.
        QCOMPARE(column(loopRows, "LoopNum"), numbers(1, loops));
        QCOMPARE(column(loopRows, "LoopClass"), QStringList(loops, "A"));
        for (loopRows.first(); !loopRows.eof(); loopRows.next()) {
            QCOMPARE(m_dm->dsDetector().recordCount(), 0);
            QCOMPARE(m_dm->dsModule().recordCount(), 0);
            QCOMPARE(m_dm->dsDevice().recordCount(), 0);
        }
    }

    void newPanelFileTakesThePasswordSettings() {
        DefaultPasswords passwords = DefaultPasswords::builtIn();
        passwords.operatorUser = "1111";
        passwords.maintenance = "2222";
        passwords.installer = "3333";
        passwords.controlUnit = "4444";
        // The settings are shared by the whole process. They are put back right after the file is
        // built and before the first check, because a failed check leaves the function and would
        // pass the changed passwords on to later tests.
        const DefaultPasswords before = defaultPasswords();
        defaultPasswords() = passwords;
        const QByteArray bytes = NewPanelXml("P", "1", TPanelType::ptQMH_AF1);
        defaultPasswords() = before;
        QVERIFY(bytes.contains("Type=\"Operator\" Pwd=\"1111\""));
        QVERIFY(bytes.contains("Type=\"Maintenance\" Pwd=\"2222\""));
        QVERIFY(bytes.contains("Type=\"Installer\" Pwd=\"3333\""));
        QVERIFY(bytes.contains("CUPassword=\"4444\""));
        QVERIFY(bytes.contains("PanelType=\"QMH_AF1\""));
        // newPanelFile_data builds 24 type names, so with ordinals counted from 0 the number 24 is
        // the first without a type.
        QVERIFY_THROWS_EXCEPTION(Error, NewPanelXml("P", "1", static_cast<TPanelType>(24)));
    }

    // The expected lists tell the orders apart. As text "10" would come before "2", so 1, 2, 9, 10
    // proves a sort by number, while users as 3, 1, 2 can only be the file's order. The rows for
    // dsDetector and dsZoneActGroup are those of the first loop and the first zone.
    void sortOrders_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("zones by number") << "dsZone"
                                         << "Id" << QStringList{"1", "2", "9", "10"};
        QTest::newRow("inputs by number") << "dsInputs"
                                          << "Id" << QStringList{"1", "2"};
        QTest::newRow("outputs by number") << "dsOutputs"
                                           << "Id" << QStringList{"1", "2", "11"};
        QTest::newRow("loops by text") << "dsLoops"
                                       << "LoopNum" << QStringList{"1", "2"};
        QTest::newRow("detectors by number") << "dsDetector"
                                             << "Add" << QStringList{"3", "7", "12"};
        QTest::newRow("users in file order") << "dsUsers"
                                             << "Id" << QStringList{"3", "1", "2"};
        QTest::newRow("holidays in file order") << "dsHolidays"
                                                << "Date" << QStringList{"25/12/2011", "01/01/2011"};
        QTest::newRow("serial ports in file order") << "dsSerialPorts"
                                                    << "PortNum" << QStringList{"2", "0", "1"};
        QTest::newRow("zone groups in file order") << "dsZoneActGroup"
                                                   << "Id" << QStringList{"1"};
    }
    void sortOrders() {
        QFETCH(QString, dataset);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        // No master is moved after the open, so a detail dataset shows the rows under its master's
        // first row.
        QCOMPARE(column(m_dm->panelStore().dataset(dataset), field), expected);
    }

    // Checks the order of rows below a master that is not the first. Each locate on a master
    // changes what its details show, so the calls go from the outside in: loop, then device, then
    // channels.
    void nestedOrders() {
        place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        QVERIFY(m_dm->dsZone().locate("Id", "10"));
        // File order is kept here although 1 is smaller than 3, unlike the zones themselves, which
        // are sorted by number.
        QCOMPARE(column(m_dm->dsZoneActGroup(), "Id"), (QStringList{"3", "1"}));
        QVERIFY(m_dm->dsLoops().locate("LoopNum", "2"));
        QCOMPARE(column(m_dm->dsDevice(), "Add"), (QStringList{"4", "5"}));
        QVERIFY(m_dm->dsDevice().locate("Add", "5"));
        QCOMPARE(column(m_dm->dsChannelMod(), "Id"), (QStringList{"1", "3"}));
        QCOMPARE(column(m_dm->dsChannelDet(), "Id"), (QStringList{"1", "2"}));
        // AddInteger is the calculated field of dsDevice in the mapping, and it can be read like a
        // stored one.
        QCOMPARE(m_dm->dsDevice().field("AddInteger"), QStringLiteral("5"));
    }

    // Reads the awkward values first and then saves one small edit, to see how the rest of the
    // file comes out when it is written again.
    void attributesAndFields() {
        place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        Dataset& panel = m_dm->dsPanel();
        QCOMPARE(panel.field("Address1"), QStringLiteral("Rua Direita 1"));
        QCOMPARE(panel.field("Address2"), QStringLiteral("10.0.0.7"));
        // "Maybe" is neither Yes nor No, yet it is read as it stands and written back unchanged
        // further down.
        QCOMPARE(panel.field("Buzzer_Fault"), QStringLiteral("Maybe"));
        QCOMPARE(panel.field("EventFilter_Fault"), QStringLiteral("No"));
        QCOMPARE(panel.field("FaultMask_Use"), QStringLiteral("Yes"));
        QCOMPARE(panel.field("Buzzer_Use"), QStringLiteral("No"));
        QCOMPARE(panel.field("PanelName"), QString::fromUtf8("Armazém Sul"));
        QCOMPARE(panel.field("Company"), QString());   // attribute missing
        QCOMPARE(panel.field("Quiscent1"), QString()); // element missing
        QVERIFY(m_dm->dsInputs().locate("Id", "2"));
        QCOMPARE(m_dm->dsInputs().field("FaultReturn"), QString());
        // Both quote forms: an escaped escape keeps the property layer's form, a plain reference the
        // character.
        QVERIFY(m_dm->dsUsers().locate("Id", "1"));
        // The file has "&amp;#39;" here. The XML parser resolves the ampersand once, the field
        // keeps the five characters "&#39;", and the write escapes the ampersand again.
        QCOMPARE(m_dm->dsUsers().field("Name"), QStringLiteral("O&#39;Brien"));
        QVERIFY(m_dm->dsUsers().locate("Id", "2"));
        QCOMPARE(m_dm->dsUsers().field("Name"), QStringLiteral("D'Arcy"));
        // A field name that is not mapped throws, while a mapped field whose attribute or element
        // is missing reads as empty.
        QVERIFY_THROWS_EXCEPTION(RowStoreError, panel.field("PanelRepeated"));

        // The first write gives every element and attribute in the file's order and drops what is not mapped.
        Dataset& zones = m_dm->dsZone();
        QVERIFY(zones.locate("Id", "9"));
        zones.edit();
        zones.setField("Desc", "Nove!");
        zones.post();
        // The edit touches one zone, but the checks below look at the whole file, since applying
        // it writes all elements out again.
        m_dm->panelStore().applyUpdates();
        const QString path = m_work + "PANEL01.XML";
        Q4726_VERIFY_XMLLINT(path);
        const QByteArray written = readAll(path);
        QVERIFY(!written.contains("Vendor"));
        QVERIFY(!written.contains("Volume"));
        QVERIFY(written.contains("    <Buzzer Use=\"No\" Fire=\"Yes\" Fault=\"Maybe\" Notifications=\"Yes\" "
                                 "DelayedSoundersBeep=\"No\"/>\r\n"));
        // Company was missing in the file and is now written as an empty attribute, so the first
        // save fills in what the mapping knows.
        QVERIFY(
            written.contains("<Contact Name=\"Ana\" Company=\"\" Address=\"Rua Direita 1\" City=\"Lisboa\" "
                             "State=\"\" PostalCode=\"\" Country=\"\" Phone=\"\" Fax=\"\" Email=\"\"/>"));
        QVERIFY(written.indexOf("<Banners") < written.indexOf("<Contact"));
        QVERIFY(written.contains("Name=\"O&amp;#39;Brien\""));
        QVERIFY(written.contains("<Zone Id=\"10\" Desc=\"Dez\""));
        // Saving keeps the rows in the order of the file. Zone 10 stays before zone 9, although
        // the dataset shows 9 first.
        QVERIFY(written.indexOf("Id=\"10\" Desc=\"Dez\"") < written.indexOf("Id=\"9\" Desc=\"Nove!\""));
        QVERIFY(written.indexOf("<ChannelMod Id=\"3\"") < written.indexOf("<ChannelDet Id=\"2\""));
        QVERIFY(written.indexOf("<Detector Add=\"7\"") < written.indexOf("<Module Add=\"2\""));
    }

    // A search covers only the details of the current master. Detector 3 belongs to loop 1, so it
    // must not be found while loop 2 is current.
    void locateDetectorOnlyInItsLoop() {
        place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        QVERIFY(m_dm->dsLoops().locate("LoopNum", "2"));
        QVERIFY(!m_dm->dsDetector().locate("Add", "3"));
        QVERIFY(m_dm->dsLoops().locate("LoopNum", "1"));
        QVERIFY(m_dm->dsDetector().locate("Add", "3"));
        QCOMPARE(m_dm->dsDetector().field("Desc"), QString::fromUtf8("Três"));
    }

    void userNameWidthIs50() {
        place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        Dataset& users = m_dm->dsUsers();
        QCOMPARE(users.fieldWidth("Name"), 50);
        QCOMPARE(users.fieldWidth("Id"), 5);
        // Tests both sides of the limit: 50 characters are posted and 51 are refused.
        users.edit();
        users.setField("Name", QString(50, 'n'));
        users.post();
        users.edit();
        users.setField("Name", QString(51, 'n'));
        QVERIFY_THROWS_EXCEPTION(RowStoreError, users.post());
        // After the refused post the row is still in edit, and cancel brings back the last posted
        // value, not the one from the file.
        users.cancel();
        QCOMPARE(users.field("Name"), QString(50, 'n'));
    }

    void editAppliedIsInTheFileBeforeTheNextEdit() {
        const QString path = place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        Dataset& zones = m_dm->dsZone();
        const char* descs[] = {"Primeira", "Segunda", "Terceira"};
        for (const char* desc : descs) {
            // The row is located again in each round, so the test does not lean on where
            // applyUpdates leaves the cursor.
            QVERIFY(zones.locate("Id", "2"));
            zones.edit();
            zones.setField("Desc", desc);
            zones.post();
            m_dm->panelStore().applyUpdates();
            // Reads the file from disk after each apply while the module is still open, so a write
            // put off until closing would fail here.
            QVERIFY(q4726::test::xmllintAsUtf8(path).contains(QStringLiteral("Desc=\"%1\"").arg(desc)));
        }
    }

    // Edits a file in windows-1251 and checks that it stays in that code page. The new text mixes
    // letters the code page has with one it lacks, and the result is checked as bytes, through
    // xmllint and by reading it again.
    void cyrillicFileEditedAndWrittenBack() {
        const QString path = place("panel_cyrillic_1251.xml", "PANEL05.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL05.XML"));
        QCOMPARE(m_dm->panelStore().encoding(), QStringLiteral("windows-1251"));
        QCOMPARE(m_dm->dsPanel().field("PanelName"), QString::fromUtf8("Склад №2"));
        Dataset& zones = m_dm->dsZone();
        QVERIFY(zones.locate("Id", "2"));
        zones.edit();
        // The dash has a place in windows-1251, byte 96, but é has none and must be written as the
        // reference &#233;.
        zones.setField("Desc", QString::fromUtf8("Второй этаж – café"));
        zones.post();
        m_dm->panelStore().applyUpdates();

        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"));
        // The code page's own bytes, and a reference for the letter it lacks.
        QVERIFY(bytes.contains("Desc=\"\xC2\xF2\xEE\xF0\xEE\xE9 \xFD\xF2\xE0\xE6 \x96 caf&#233;\""));
        QVERIFY(bytes.contains("\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2")); // another row, untouched
        Q4726_VERIFY_XMLLINT(path);
        const QString seen = q4726::test::xmllintAsUtf8(path);
        QVERIFY(seen.contains(QString::fromUtf8("Desc=\"Второй этаж – café\"")));
        QVERIFY(seen.contains(QString::fromUtf8("Коридор «Север»")));

        // Opening again takes the text from disk, so this shows that the reference is turned back
        // into é when it is read.
        QVERIFY(m_dm->OpenFile(m_work, "PANEL05.XML"));
        QVERIFY(m_dm->dsZone().locate("Id", "2"));
        QCOMPARE(m_dm->dsZone().field("Desc"), QString::fromUtf8("Второй этаж – café"));
        QVERIFY(
            m_dm->dsUsers().locate("Name", QString::fromUtf8("ИВАН ПЕТРОВ"))); // case ignored in Cyrillic too
    }

    // An empty fixture name stands for a file that is not there; the other rows name a file that
    // exists but must be refused.
    void openFailures_data() {
        QTest::addColumn<QString>("fixtureName");
        QTest::newRow("truncated") << "panel_truncated.xml";
        QTest::newRow("bad bytes for its encoding") << "panel_badbytes.xml";
        QTest::newRow("doctype with an entity") << "panel_doctype.xml";
        QTest::newRow("another kind of file") << "Common.XML";
        QTest::newRow("missing") << "";
    }
    void openFailures() {
        QFETCH(QString, fixtureName);
        const QString path = m_work + "PANEL07.XML";
        QByteArray before;
        if (!fixtureName.isEmpty()) {
            place(qPrintable(fixtureName), "PANEL07.XML");
            // Kept to show that a refused file is left exactly as it was. For the missing file it
            // stays empty.
            before = readAll(path);
        }
        // A panel shown before is closed, not left half open.
        place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        // Cleared after the good open, so the count below covers the failed one alone.
        m_messages.clear();

        QVERIFY(!m_dm->OpenFile(m_work, "PANEL07.XML"));
        // One failure gives one message, even though the module works with two stores.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith(TdmPanel4726_2::openFailureText()));
        QVERIFY(!m_dm->lastError().isEmpty());
        QVERIFY(!m_dm->isActive());
        QVERIFY(!m_dm->dsPanel().isOpen());
        QVERIFY(!m_dm->dsOutputGroup().isOpen());
        // A failed open must not create the missing file either.
        QCOMPARE(QFileInfo::exists(path), !fixtureName.isEmpty());
        QCOMPARE(readAll(path), before);
    }

    // The panel file is good here, and only the output group file that init copied is gone. The
    // panel must still end up closed, with a single message.
    void missingOutputGroupFileFailsTheOpen() {
        QVERIFY(QFile::remove(m_program + "OutputGroup.xml"));
        place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(!m_dm->OpenFile(m_work, "PANEL01.XML"));
        QVERIFY(!m_dm->dsPanel().isOpen());
        QCOMPARE(m_messages.size(), 1);
    }

    void outputGroups() {
        place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        // The groups come from the OutputGroup.xml in the program folder, not from the panel file,
        // and have a store with an encoding of its own.
        QCOMPARE(column(m_dm->dsOutputGroup(), "Id"), numbers(1, 52));
        QCOMPARE(m_dm->dsOutputGroupDevices().recordCount(), 0);
        QCOMPARE(m_dm->outputGroupStore().encoding(), QStringLiteral("ISO-8859-1"));
    }

    void directoryWithOrWithoutSeparator_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("without") << "";
        QTest::newRow("slash") << "/";
        QTest::newRow("backslash") << "\\";
    }
    void directoryWithOrWithoutSeparator() {
        QFETCH(QString, suffix);
        place("panel_unsorted.xml", "PANEL01.XML");
        QString dir = m_work;
        // Removes the slash that m_work ends in, so the suffix of the row alone decides how the
        // folder name ends.
        dir.chop(1);
        QVERIFY(m_dm->OpenFile(dir + suffix, "PANEL01.XML"));
        // All three spellings must give the same path with one forward slash, the backslash
        // included.
        QCOMPARE(m_dm->panelStore().filePath(), m_work + "PANEL01.XML");
    }

    // The file is asked for in capitals but stored in mixed case. Saving under the requested name
    // would leave two files on a file system that tells the cases apart, so the folder must still
    // list one file with its old name.
    void fileUnderAnotherCaseIsWrittenBackUnderItsName() {
        place("panel_unsorted.xml", "Panel02.xml");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL02.XML"));
        Dataset& panel = m_dm->dsPanel();
        panel.edit();
        panel.setField("PanelName", "Renomeado");
        panel.post();
        m_dm->panelStore().applyUpdates();
        QCOMPARE(QDir(m_work).entryList(QDir::Files), QStringList{"Panel02.xml"});
        QVERIFY(readAll(m_work + "Panel02.xml").contains("PanelName=\"Renomeado\""));
    }

    // Posting values equal to the old ones must not count as a change. The test looks at the file
    // time as well as the bytes, since a rewrite with the same content would show only in the
    // time.
    void readsDoNotRewriteTheFile() {
        const QString path = place("panel_unsorted.xml", "PANEL01.XML");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is set one day back, so that any write, however soon after, gives a clearly
        // different time.
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        const QByteArray before = readAll(path);
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        // What the group handlers do on a read: put back the values just read, then apply.
        Dataset& zones = m_dm->dsZone();
        Dataset& groups = m_dm->dsZoneActGroup();
        for (zones.first(); !zones.eof(); zones.next()) {
            for (groups.first(); !groups.eof(); groups.next()) {
                groups.edit();
                // The field is written as "ID" and read as "Id", so field names have to match
                // without regard to case.
                groups.setField("ID", groups.field("Id"));
                groups.setField("Delay", groups.field("Delay"));
                groups.post();
                m_dm->panelStore().applyUpdates();
            }
        }
        // Closing writes posts that are still pending, so the file is checked only after that last
        // chance to write has passed.
        QVERIFY(m_dm->SetActive(false));
        QCOMPARE(QFileInfo(path).lastModified(), old);
        QCOMPARE(readAll(path), before);
    }

    // Leaves out applyUpdates on purpose: the post alone must reach the file when the module is
    // closed.
    void closingWritesPostsNotYetApplied() {
        const QString path = place("panel_unsorted.xml", "PANEL01.XML");
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        QVERIFY(m_dm->dsLoops().locate("LoopNum", "1"));
        QVERIFY(m_dm->dsDetector().locate("Add", "12"));
        m_dm->dsDetector().edit();
        m_dm->dsDetector().setField("Zone", "9");
        m_dm->dsDetector().post();
        QVERIFY(m_dm->SetActive(false));
        QVERIFY(readAll(path).contains("<Detector Add=\"12\" Type=\"OPT\" Desc=\"Doze\" Zone=\"9\""));
        QVERIFY(m_dm->SetActive(true));
        // After the module is opened again the cursors no longer point at the edited row, so the
        // loop and then the detector are located anew.
        QVERIFY(m_dm->dsLoops().locate("LoopNum", "1"));
        QVERIFY(m_dm->dsDetector().locate("Add", "12"));
        QCOMPARE(m_dm->dsDetector().field("Zone"), QStringLiteral("9"));
    }

    void failedApplyIsReportedAndNothingSavedIsLost() {
        const QString path = place("panel_unsorted.xml", "PANEL01.XML");
        const QByteArray before = readAll(path);
        QVERIFY(m_dm->OpenFile(m_work, "PANEL01.XML"));
        // The replacement writer throws instead of writing, which gives a failed save without
        // needing a full disk.
        m_dm->panelStore().setWriter(
            [](const QString&, const QByteArray&) { throw Error(QStringLiteral("Sem espaço no disco")); });
        Dataset& panel = m_dm->dsPanel();
        panel.edit();
        panel.setField("PanelName", "Novo");
        panel.post();
        QVERIFY_THROWS_EXCEPTION(Error, m_dm->panelStore().applyUpdates());
        // The change is still counted after the failure, so it remains pending and a later apply
        // can try it again.
        QCOMPARE(panel.changeCount(), 1);
        QCOMPARE(readAll(path), before);
        // Closing tries the pending change once more. The writer fails again, and this time it
        // shows as false and a text in lastError, not as an exception.
        QVERIFY(!m_dm->SetActive(false));
        QVERIFY(m_dm->lastError().contains("Sem espaço no disco"));
        QCOMPARE(readAll(path), before);
    }

    void panelTypeOfFile() {
        writeAll(m_work + "PANEL04.XML", NewPanelXml("P", "4", TPanelType::ptQMH_AF2_SC));
        QCOMPARE(GetPanelTypeOfFile(m_work, "PANEL04.XML", m_program), QStringLiteral("QMH_AF2_SC"));
        place("panel_unsorted.xml", "PANEL01.XML");
        // The name is given in lower case and still finds PANEL01.XML. The result is the text
        // stored in the file, here with a hyphen where the names of the types have an underscore.
        QCOMPARE(GetPanelTypeOfFile(m_work, "panel01.xml", m_program), QStringLiteral("QZ-F2"));
        // A plain try block is used because the text of the exception is checked too. QFAIL is
        // reached only when the call returns normally.
        try {
            GetPanelTypeOfFile(m_work, "PANEL09.XML", m_program);
            QFAIL("a missing file gave a panel type");
        } catch (const Error& e) {
            QVERIFY(e.message().startsWith(TdmPanel4726_2::openFailureText()));
        }
    }
};

QTEST_GUILESS_MAIN(TestDmPanel)
#include "tst_dmpanel.moc"
