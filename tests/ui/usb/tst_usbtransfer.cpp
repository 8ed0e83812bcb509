/*
 * Runs the USB read and write of a project with a temporary folder as the drive, then compares the
 * files on both sides, the texts shown to the user and the activity log. Each transfer test calls
 * start() first: it opens a project with the given panels, fixes the clock and answers the drive
 * dialog. A test that needs another answer or drive check replaces those hooks after start().
 * ReadFromUsb() and WriteToUsb() are finished when they return, so the results are checked at
 * once. The functions for log lines, file names and the XML declaration are also tested alone with
 * literal values.
 */
#include <QComboBox>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropRegionSetting.h"
#include "model/panel/Panel4726_2.h"
#include "model/project/CommonComponent.h"
#include "model/project/ProjectIndex.h"
#include "project/TransferFixture.h"
#include "support/TmpfsMount.h"
#include "ui/usb/FormSelectUSBD.h"
#include "ui/usb/UsbRoads.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// The one clock of all tests. It appears as 2026/03/04 05:06:07 in the log and as 04/03/2026 in a
// panel's Date field, so day and month differ and cannot be swapped unnoticed.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

// Creates missing folders on the way and replaces an existing file. The file is closed when the
// function returns, so the bytes are on disk for the code that reads them next.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds expected lines with the program's own formatter, so the transfer tests check which
// entries are logged and in what order. The layout itself is checked against literal text in
// activityLineIsPaddedToItsWidths().
QByteArray logLine(const QString& source, const QString& activity, const QString& comment) {
    return usbActivityLine(kNow, source, activity, comment) + "\r\n";
}

// The header ends with an empty line and stands once at the top of a log, however many entries
// follow.
const QByteArray kHeader = "YYYY/MM/DD HH:MM:SS  SOURCE  ACTIVITY  COMMENT\r\n\r\n";

} // namespace

class TestUsbTransfer : public QObject {
    Q_OBJECT

private slots:
    void activityLineIsPaddedToItsWidths_data();
    void activityLineIsPaddedToItsWidths();
    void activityLogStartsWithItsHeaderAndAppends();
    void driveFileDeclarationReplacedOnly_data();
    void driveFileDeclarationReplacedOnly();
    void driveNamesAccepted_data();
    void driveNamesAccepted();
    void driveChoiceAsksAgainForAFixedDrive();
    void readTakesValidFilesInNameOrder();
    void damagedDatabaseLeavesWorkAlone();
    void readTakesTheCommonDataOfTheLastDatabase();
    void readWithoutTheExchangeFolderStops();
    void readEndingInAnErrorClosesTheShownPanel();
    void writeCopiesEveryPanelFileAndRaisesTheRevision();
    void writeOnAFullDriveKeepsTheShownPanelOnItsOwnFile();
    void writeWithoutPanelFilesSaysSo();

private:
    // The fixture with the transfer roads on a temporary folder as the drive, the clock fixed.
    QString start(TransferFixture& f, const QList<TPanelType>& panels);
    // Root of the folder used as the drive, without a slash at the end, so paths are added with a
    // leading one. Each start() sets it anew, and the hooks read it through this object when they
    // are called.
    QString m_drive;
};

// Returns an empty string on success and the error text otherwise. Callers compare it with
// QString(), so a failed start prints its reason in the test output.
QString TestUsbTransfer::start(TransferFixture& f, const QList<TPanelType>& panels) {
    if (QString error = f.start(panels); !error.isEmpty())
        return error;
    f.roads->usbHooks().now = [] { return kNow; };
    m_drive = f.window.folder + QStringLiteral("stick");
    QDir().mkpath(m_drive);
    // Only this exact path counts as removable; any other choice would be turned down like a fixed
    // disk.
    f.roads->isRemovable = [this](const QString& root) { return root == m_drive; };
    // The folder is not a real drive, so it is added to the dialog's list before it can be
    // selected.
    f.answer = [this](QDialog& dialog) {
        // The cast to a reference throws if some other dialog comes up, so an unexpected one is
        // not answered by mistake.
        auto& form = dynamic_cast<TFormSelectUSBD&>(dialog);
        form.driveList()->addItem(m_drive, m_drive);
        form.selectRoot(m_drive);
        return int(QDialog::Accepted);
    };
    return QString();
}

// A file from the stick gets the stick's declaration in place of its own; every other line is the file's,
// whatever it holds.
void TestUsbTransfer::driveFileDeclarationReplacedOnly_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray d = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
    // Line ends come out as CR LF even where the file has plain LF. This row and the next expect
    // the same bytes, so a file with its own declaration ends up like one without.
    QTest::newRow("own declaration") << QByteArray("<?xml version=\"1.0\"?>\n<H/>\n")
                                     << d + "\r\n\r\n<H/>\r\n\r\n";
    QTest::newRow("none") << QByteArray("<H/>\r\n") << d + "\r\n\r\n<H/>\r\n\r\n";
    // This line begins with the same five characters as a declaration, so a test for "<?xml" alone
    // would lose it.
    QTest::newRow("stylesheet kept")
        << QByteArray("<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"a.xsl\"?>\n<H/>\n")
        << d + "\r\n\r\n<?xml-stylesheet href=\"a.xsl\"?>\r\n<H/>\r\n\r\n";
    QTest::newRow("\"<?xml\" in a comment kept")
        << QByteArray("<?xml version=\"1.0\"?>\n<H>\n<!-- <?xml version -->\n</H>\n")
        << d + "\r\n\r\n<H>\r\n<!-- <?xml version -->\r\n</H>\r\n\r\n";
    // Only the declaration is cut out of the line, not the line as a whole: the element follows
    // the new declaration directly, and the empty lines come after it.
    QTest::newRow("element on the declaration's line kept")
        << QByteArray("<?xml version=\"1.0\"?><H/>") << d + "<H/>\r\n\r\n\r\n";
}

void TestUsbTransfer::driveFileDeclarationReplacedOnly() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    // The declaration is passed with its own CR LF, just as it stands at the start of a file.
    QCOMPARE(withDeclaration(content, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"), expected);
}

void TestUsbTransfer::activityLineIsPaddedToItsWidths_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QByteArray>("line");
    // The expected lines fit fields of 7 and 9 characters, each followed by a space. PANEL gets 2
    // + 1 = 3 spaces and READ 5 + 1 = 6.
    QTest::newRow("read") << "PANEL"
                          << "READ" << QByteArray("2026/03/04 05:06:07  PANEL   READ      /m/x");
    QTest::newRow("create") << "CU"
                            << "CREATE" << QByteArray("2026/03/04 05:06:07  CU      CREATE    /m/x");
    // Wider values push the rest on; nothing is cut.
    QTest::newRow("wide") << "SOURCE12"
                          << "ACTIVITY10" << QByteArray("2026/03/04 05:06:07  SOURCE12 ACTIVITY10 /m/x");
}

void TestUsbTransfer::activityLineIsPaddedToItsWidths() {
    QFETCH(QString, source);
    QFETCH(QString, activity);
    QFETCH(QByteArray, line);
    // The program's date settings do not reach the log, and the log does not change them.
    const QLocale before;
    // This locale has its own date format and digits, so a line formatted through the default
    // locale would not match the plain ASCII text expected.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString shortFormat = QLocale().dateFormat(QLocale::ShortFormat);
    QCOMPARE(usbActivityLine(kNow, source, activity, QStringLiteral("/m/x")), line);
    QCOMPARE(QLocale().dateFormat(QLocale::ShortFormat), shortFormat);
    QLocale::setDefault(before);
}

void TestUsbTransfer::activityLogStartsWithItsHeaderAndAppends() {
    QTemporaryDir root;
    WriteUSBActivity(root.path(), kNow, QStringLiteral("CU"), QStringLiteral("CREATE"),
                     QStringLiteral("/m/_Panels/CU_DBs"));
    // 61 seconds after 05:06:07 is 05:07:08, so seconds and minutes both change. The second call
    // finds the log in place and must add its line without another header.
    WriteUSBActivity(root.path(), kNow.addSecs(61), QStringLiteral("CU"), QStringLiteral("WRITE"),
                     QStringLiteral("/m/_Panels/CU_DBs/PANEL01.XML"));
    QCOMPARE(fileBytes(root.filePath(QStringLiteral("Activity.txt"))),
             QByteArray("YYYY/MM/DD HH:MM:SS  SOURCE  ACTIVITY  COMMENT\r\n"
                        "\r\n"
                        "2026/03/04 05:06:07  CU      CREATE    /m/_Panels/CU_DBs\r\n"
                        "2026/03/04 05:07:08  CU      WRITE     /m/_Panels/CU_DBs/PANEL01.XML\r\n"));
}

// Here 0 stands for a refused name, which is clear because panel IDs run from 1 to 32. Each name
// goes through both functions, so a database name must also be refused as a report and the other
// way round.
void TestUsbTransfer::driveNamesAccepted_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("database");
    QTest::addColumn<int>("report");
    QTest::newRow("database") << "Panel03.xml" << 3 << 0;
    QTest::newRow("database upper") << "PANEL32.XML" << 32 << 0;
    QTest::newRow("zero") << "Panel00.xml" << 0 << 0;
    QTest::newRow("33") << "Panel33.xml" << 0 << 0;
    QTest::newRow("letters") << "PanelAB.xml" << 0 << 0;
    QTest::newRow("one digit") << "Panel3.xml" << 0 << 0;
    QTest::newRow("three digits") << "Panel003.xml" << 0 << 0;
    QTest::newRow("history") << "PANEL03.HIS" << 0 << 3;
    QTest::newRow("attention lower") << "panel07.atr" << 0 << 7;
    QTest::newRow("current") << "PANEL01.CUR" << 0 << 1;
    QTest::newRow("status") << "PANEL01.STA" << 0 << 1;
    QTest::newRow("zones") << "PANEL01.ZON" << 0 << 1;
    // An .XML name is a database wherever it is found, never a report. This keeps a file in the
    // Reports folder from taking a panel's place.
    QTest::newRow("xml among reports") << "PANEL03.XML" << 3 << 0;
    QTest::newRow("other extension") << "PANEL03.TXT" << 0 << 0;
    QTest::newRow("report of 40") << "PANEL40.HIS" << 0 << 0;
}

void TestUsbTransfer::driveNamesAccepted() {
    QFETCH(QString, name);
    QFETCH(int, database);
    QFETCH(int, report);
    QCOMPARE(panelDatabaseId(name).value_or(0), database);
    QCOMPARE(panelReportId(name).value_or(0), report);
}

void TestUsbTransfer::driveChoiceAsksAgainForAFixedDrive() {
    TransferFixture f;
    QCOMPARE(start(f, {TPanelType::ptQMH_AF1}), QString());
    // The exchange folder exists, so a read that accepted the drive would get past that check; the
    // message expected below can come only from the drive itself.
    QVERIFY(QDir().mkpath(m_drive + QStringLiteral("/_Panels")));
    // Replaces the check set by start(), so that the chosen folder now counts as a fixed disk.
    f.roads->isRemovable = [](const QString&) { return false; };
    int shown = 0;
    QString title;
    f.answer = [&](QDialog& dialog) {
        auto& form = dynamic_cast<TFormSelectUSBD&>(dialog);
        // The second showing is cancelled, because the same choice would just be refused again.
        // The cancel ends the read without a further message, so one text remains.
        if (++shown > 1)
            return int(QDialog::Rejected);
        title = form.windowTitle();
        form.driveList()->addItem(m_drive, m_drive);
        form.selectRoot(m_drive);
        return int(QDialog::Accepted);
    };
    f.roads->ReadFromUsb();
    QCOMPARE(shown, 2);
    QCOMPARE(title, QStringLiteral("Ler da unidade USB"));
    QCOMPARE(f.askedTexts(),
             QStringList{QStringLiteral(
                 "A unidade seleccionada não é um dispositivo amovível (USB). Seleccione outra unidade.")});
}

void TestUsbTransfer::readTakesValidFilesInNameOrder() {
    TransferFixture f;
    QCOMPARE(start(f, {TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF2_FB}), QString());
    QVERIFY(f.showPanel(1));
    const QString work = f.work();
    // The bytes are taken before the read, as the read replaces files in Work. They go to the
    // stick crosswise: panel 1 gets the file of the other type, and panel 3 gets the old file of
    // panel 1.
    const QByteArray af1 = fileBytes(work + QStringLiteral("/PANEL01.XML"));
    const QByteArray af2fb = fileBytes(work + QStringLiteral("/PANEL02.XML"));
    const QString root = m_drive + QStringLiteral("/_Panels");
    const QString dbs = root + QStringLiteral("/Pan_DBs/");
    const QString reports = root + QStringLiteral("/Reports/");
    // Panel 1 comes back as the other type; panel 3 is new to the project.
    QVERIFY(writeFile(dbs + QStringLiteral("PANEL01.XML"), af2fb));
    QVERIFY(writeFile(dbs + QStringLiteral("Panel03.xml"), af1));
    // Valid content under names that must be refused, so only the name can keep these files out.
    // Any one taken would change the panel count or the log.
    for (const char* name : {"PanelAB.xml", "Panel00.xml", "Panel33.xml", "Panel4.xml", "notes.txt"})
        QVERIFY(writeFile(dbs + QString::fromLatin1(name), af1));
    QVERIFY(writeFile(reports + QStringLiteral("PANEL03.HIS"), "<?xml version=\"1.0\"?>\n<H/>\n"));
    // A lower-case name on the stick, which must arrive in Work as PANEL01.ATR.
    QVERIFY(writeFile(reports + QStringLiteral("panel01.atr"), "<A/>"));
    // Would overwrite the database just read if any extension were taken.
    QVERIFY(writeFile(reports + QStringLiteral("PANEL03.XML"), "<not-a-panel/>"));
    QVERIFY(writeFile(reports + QStringLiteral("PANEL03.TXT"), "x"));
    QList<QString> copiedToCommon;
    // Replaces the copying to the common data with a record of the panel types, which shows how
    // often it is called and for which database.
    f.roads->usbHooks().copyPanelToCommon = [&](TPanel4726_2& panel) {
        copiedToCommon << PanelTypeToText(panel.GetPanelType());
    };
    bool reloaded = false;
    // The assignment is also the lambda's return value, so the hook notes the call and reports
    // success in one step.
    f.roads->usbHooks().reloadTree = [&] { return reloaded = true; };

    f.roads->ReadFromUsb();
    QCOMPARE(
        f.askedTexts(),
        (QStringList{QStringLiteral("Ler a partir da unidade USB substitui os dados de projecto existentes."),
                     QStringLiteral("Leitura a partir da unidade USB concluída COM ÊXITO.")}));
    // The first prompt is a warning, given before project data is replaced.
    QCOMPARE(f.window.prompter.asked[0].kind, TPromptKind::Warning);

    TPropProject& project = *f.window.main().project();
    // Two panels at the start and one new from the stick. Panel 1 was replaced in place and not
    // added again.
    QCOMPARE(project.PanelCount(), 3);
    QString text;
    project.GetPanelTypeName(1, text);
    QCOMPARE(text, QStringLiteral("ptQMH_AF2_FB"));
    project.GetPanelId(3, text);
    QCOMPARE(text, QStringLiteral("3"));
    // The panel's name comes from the file name as spelled on the stick, without its extension,
    // although the file in Work is called PANEL03.XML.
    project.GetPanelName(3, text);
    QCOMPARE(text, QStringLiteral("Panel03"));
    project.GetPanelTypeName(3, text);
    QCOMPARE(text, QStringLiteral("ptQMH_AF1"));
    project.GetIndexAttr(QStringLiteral("PanelCounter"), text);
    QCOMPARE(text, QStringLiteral("4"));

    // One spelling in Work, the declaration of the stick's code page, the report files beside.
    const QByteArray read3 = fileBytes(work + QStringLiteral("/PANEL03.XML"));
    // The panel model loaded after the read writes the file in its own layout; the declaration stays.
    QVERIFY2(read3.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"),
             read3.left(80).toPercentEncoding().constData());
    QCOMPARE(panelField(work, QStringLiteral("PANEL03.XML"), QStringLiteral("PanelType")),
             QStringLiteral("QMH-AF1"));
    // The report goes through the same change of declaration as the databases: new declaration,
    // empty line, content, empty line, all with CR LF.
    QCOMPARE(fileBytes(work + QStringLiteral("/PANEL03.HIS")),
             QByteArray("\r\n<H/>\r\n\r\n").prepend("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"));
    QVERIFY(QFile::exists(work + QStringLiteral("/PANEL01.ATR")));
    QVERIFY(!QFile::exists(work + QStringLiteral("/PANEL03.TXT")));
    // Looks for every spelling of panel 3's files. On a file system that tells upper from lower
    // case, a second copy named Panel03.xml beside PANEL03.XML would show up here.
    QStringList workFiles = QDir(work).entryList(QDir::Files);
    QCOMPARE(workFiles.filter(QStringLiteral("03."), Qt::CaseInsensitive),
             (QStringList{"PANEL03.HIS", "PANEL03.XML"}));

    // The last database in name order is Panel03.xml, of the first panel's type.
    QCOMPARE(copiedToCommon, QList<QString>{PanelTypeToText(TPanelType::ptQMH_AF1)});
    QVERIFY(reloaded);
    QVERIFY(!f.window.main().shownPanel());
    QCOMPARE(f.window.main().shownPanelId(), 0);

    const QString native = QDir::toNativeSeparators(root);
    // Databases are logged before reports, each in name order and with the stick's spelling. The
    // refused files leave no line.
    QCOMPARE(fileBytes(root + QStringLiteral("/Activity.txt")),
             kHeader + logLine("PANEL", "READ", native + "/Pan_DBs/PANEL01.XML") +
                 logLine("PANEL", "READ", native + "/Pan_DBs/Panel03.xml") +
                 logLine("PANEL", "READ", native + "/Reports/PANEL03.HIS") +
                 logLine("PANEL", "READ", native + "/Reports/panel01.atr"));
}

void TestUsbTransfer::damagedDatabaseLeavesWorkAlone() {
    TransferFixture f;
    QCOMPARE(start(f, {TPanelType::ptQMH_AF1}), QString());
    const QByteArray before = fileBytes(f.work() + QStringLiteral("/PANEL01.XML"));
    const QString db = m_drive + QStringLiteral("/_Panels/Pan_DBs/Panel01.xml");
    // Half a panel file is cut off in the middle of its XML. The name is valid, so only reading
    // the content can reveal the damage.
    QVERIFY(writeFile(db, before.left(before.size() / 2)));
    f.roads->ReadFromUsb();
    QCOMPARE(fileBytes(f.work() + QStringLiteral("/PANEL01.XML")), before);
    const QStringList said = f.askedTexts();
    // The first text is the warning about replacing data. Then come the unreadable file with its
    // path and, since no database is left to read, the final failure.
    QCOMPARE(said.size(), 3);
    QCOMPARE(said[1], QStringLiteral("Base de dados de painel ilegível, não foi lida:\n") + db);
    QCOMPARE(said[2], QStringLiteral("SEM ÊXITO: Não existe base dados de painel dados na USB."));
    // The log is not even started, as nothing was read.
    QVERIFY(!QFile::exists(m_drive + QStringLiteral("/_Panels/Activity.txt")));
}

void TestUsbTransfer::readTakesTheCommonDataOfTheLastDatabase() {
    TransferFixture f;
    QCOMPARE(start(f, {TPanelType::ptQMH_AF1}), QString());
    // A panel's database with two users and one holiday of its own.
    QVERIFY(writeFile(m_drive + QStringLiteral("/_Panels/Pan_DBs/Panel01.xml"),
                      fileBytes(QStringLiteral(Q4726_TEST_DATA "/panel_model.xml"))));
    f.roads->ReadFromUsb();
    QCOMPARE(f.askedTexts().last(), QStringLiteral("Leitura a partir da unidade USB concluída COM ÊXITO."));
    TCommonBase& common = *f.window.main().common();
    // Holidays count from 1. The date is checked in the common data in memory, the users below in
    // the Common.XML file, so both sides are covered.
    QCOMPARE(common.HolidayCount(), 1);
    QCOMPARE(common.GetHoliday(1), QDate(2012, 12, 24));
    const QByteArray commonFile = fileBytes(f.work() + QStringLiteral("/Common.XML"));
    QVERIFY(commonFile.contains("Maria"));
    QVERIFY(commonFile.contains("Rui"));
    QCOMPARE(common.RegionSetting()->GetPropText(QStringLiteral("Regional_Mode")), QStringLiteral("NBN"));
}

// start() creates the drive's folder but no _Panels in it. The error is the only prompt: the
// warning about replacing data does not come first.
void TestUsbTransfer::readWithoutTheExchangeFolderStops() {
    TransferFixture f;
    QCOMPARE(start(f, {TPanelType::ptQMH_AF1}), QString());
    f.roads->ReadFromUsb();
    QCOMPARE(f.window.prompter.asked.size(), 1);
    QCOMPARE(f.window.prompter.asked[0].kind, TPromptKind::Error);
    QCOMPARE(f.window.prompter.asked[0].text, m_drive + QStringLiteral("/_Panelsdoes not exist."));
}

void TestUsbTransfer::readEndingInAnErrorClosesTheShownPanel() {
    TransferFixture f;
    QCOMPARE(start(f, {TPanelType::ptQMH_AF1}), QString());
    QVERIFY(f.showPanel(1));
    const QByteArray panel = fileBytes(f.work() + QStringLiteral("/PANEL01.XML"));
    QVERIFY(writeFile(m_drive + QStringLiteral("/_Panels/Pan_DBs/Panel01.xml"), panel));
    // Databases are read in name order, so panel 1 is already replaced when panel 2 fails. The
    // folder made below under the name PANEL02.XML is what blocks the copy, as a file cannot take
    // a folder's place.
    QVERIFY(writeFile(m_drive + QStringLiteral("/_Panels/Pan_DBs/Panel02.xml"), panel));
    // The second database cannot take its place in Work.
    QVERIFY(QDir().mkpath(f.work() + QStringLiteral("/PANEL02.XML")));
    f.roads->ReadFromUsb();
    const QStringList said = f.askedTexts();
    QCOMPARE(said.size(), 2);
    // Only the end of the text is compared: the reason and the path of the file that could not be
    // written.
    QVERIFY2(
        said[1].endsWith(QStringLiteral("Erro cópia de fich.: ") + f.work() + QStringLiteral("/PANEL02.XML")),
        qPrintable(said[1]));
    // PANEL01.XML was replaced under the shown model: it is closed rather than left writing its old rows.
    QVERIFY(!f.window.main().shownPanel());
    QCOMPARE(f.window.main().shownPanelId(), 0);
}

void TestUsbTransfer::writeCopiesEveryPanelFileAndRaisesTheRevision() {
    TransferFixture f;
    QCOMPARE(start(f, {TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF2_FB}), QString());
    QVERIFY(f.showPanel(1));
    TPanel4726_2* shown = f.window.main().shownPanel();
    // Read before the transfer, because the write raises the value in this same panel object.
    const QString revision = shown->panelSettings()->GetPropText(QStringLiteral("Revision"));
    // The date is added to the common data only, so finding it in the panel files later proves
    // that the write passed it on.
    f.window.main().common()->AddHoliday(QDate(2026, 12, 25));
    const QString root = m_drive + QStringLiteral("/_Panels");
    // A leftover from an earlier exchange. It makes the write warn about replacing data, and it
    // must be gone afterwards.
    QVERIFY(writeFile(root + QStringLiteral("/Pan_DBs/Panel09.xml"), "old"));

    f.roads->WriteToUsb();
    QCOMPARE(f.askedTexts(),
             (QStringList{
                 QStringLiteral("Escrever a partir da unid. USB substitui os dados de projecto existentes."),
                 QStringLiteral("Escrita para unidade USB concluída COM ÊXITO.")}));
    // The old exchange folder went whole; CU_DBs holds only the project's panel files.
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"Activity.txt", "CU_DBs"}));
    QCOMPARE(QDir(root + QStringLiteral("/CU_DBs")).entryList(QDir::Files),
             (QStringList{"PANEL01.XML", "PANEL02.XML"}));
    // Panel 2 is not the shown one, so its revision does not rise after the copy and both files
    // stay equal byte for byte.
    const QByteArray onStick2 = fileBytes(root + QStringLiteral("/CU_DBs/PANEL02.XML"));
    QCOMPARE(onStick2, fileBytes(f.work() + QStringLiteral("/PANEL02.XML")));
    // The common holidays went into every panel file before the copy.
    QVERIFY(onStick2.contains("25/12/2026"));
    QVERIFY(fileBytes(root + QStringLiteral("/CU_DBs/PANEL01.XML")).contains("25/12/2026"));

    // The shown panel's revision rises after the copy: the stick keeps the one before.
    QCOMPARE(f.window.main().shownPanel(), shown);
    // The raised value is checked in the model and in the Work file, so a change that was not
    // saved would be noticed.
    const QString raised = QString::number(revision.toInt() + 1);
    QCOMPARE(shown->panelSettings()->GetPropText(QStringLiteral("Revision")), raised);
    QCOMPARE(panelField(f.work(), QStringLiteral("PANEL01.XML"), QStringLiteral("Revision")), raised);
    QCOMPARE(panelField(f.work(), QStringLiteral("PANEL01.XML"), QStringLiteral("Date")),
             QStringLiteral("04/03/2026"));
    QCOMPARE(panelField(f.work(), QStringLiteral("PANEL01.XML"), QStringLiteral("Time")),
             QStringLiteral("05:06:07"));
    // The copy was made before the raise: if Work now has revision n + 1, the stick still has n.
    QCOMPARE(panelField(root + QStringLiteral("/CU_DBs"), QStringLiteral("PANEL01.XML"),
                        QStringLiteral("Revision")),
             revision);

    const QString native = QDir::toNativeSeparators(root);
    QCOMPARE(fileBytes(root + QStringLiteral("/Activity.txt")),
             kHeader + logLine("CU", "CREATE", native + "/CU_DBs") +
                 logLine("CU", "WRITE", native + "/CU_DBs/PANEL01.XML") +
                 logLine("CU", "WRITE", native + "/CU_DBs/PANEL02.XML"));
}

void TestUsbTransfer::writeOnAFullDriveKeepsTheShownPanelOnItsOwnFile() {
    TransferFixture f;
    QCOMPARE(start(f, {TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF2_FB}), QString());
    // Mounted over the folder that start() has created, so the drive's path stays the same but its
    // space is small. It is declared after the fixture and is therefore destroyed before it.
    TmpfsMount disk(m_drive);
    if (!disk.isMounted())
        QFAIL(qPrintable(QStringLiteral("a 64 KiB tmpfs is needed as the full drive: ") + disk.error()));
    QVERIFY(f.showPanel(1));
    TPanel4726_2* shown = f.window.main().shownPanel();
    const QString revision = panelField(f.work(), QStringLiteral("PANEL01.XML"), QStringLiteral("Revision"));
    // Room for the log and the first panel file at most, never for both.
    const qint64 first = QFileInfo(f.work() + QStringLiteral("/PANEL01.XML")).size();
    // Leaves the size of the first file plus three blocks of 4096 bytes. With 65536 bytes free and
    // a first file of 20000, the filler takes 33248 and 32288 remain. The lower limit of 0 keeps
    // the size from going negative on a smaller drive.
    QVERIFY(writeFile(disk.filePath(QStringLiteral("filler")),
                      QByteArray(std::max<qint64>(0, disk.freeBytes() - first - 3 * 4096), 'f')));

    f.roads->WriteToUsb();
    const QStringList said = f.askedTexts();
    // The drive has no _Panels folder yet, so no warning about replacing data is expected before
    // the error.
    QCOMPARE(said.size(), 1);
    // Either outcome is accepted: the lack of space is found by a check beforehand, or a copy
    // fails when the drive is full.
    QVERIFY2(said[0] ==
                     QStringLiteral("Espaço insuficiente no dispositivo USB para copiar todos os ficheiros. "
                                    "Processo cancelado.") ||
                 said[0].contains(QStringLiteral("Erro cópia de fich.: ")),
             qPrintable(said[0]));
    QVERIFY(!QFile::exists(disk.filePath(QStringLiteral("_Panels/CU_DBs/PANEL02.XML"))));

    // No revision for an incomplete copy, and the shown panel still edits its own file.
    QCOMPARE(f.window.main().shownPanel(), shown);
    QCOMPARE(panelField(f.work(), QStringLiteral("PANEL01.XML"), QStringLiteral("Revision")), revision);
    // Taken just before the edit below, so that an edit landing in panel 2's file would show. The
    // edit is expected in PANEL01.XML as soon as the property is set.
    const QByteArray second = fileBytes(f.work() + QStringLiteral("/PANEL02.XML"));
    QVERIFY(shown->contact()->SetPropText(QStringLiteral("City"), QStringLiteral("Faro")));
    QVERIFY(fileBytes(f.work() + QStringLiteral("/PANEL01.XML")).contains("Faro"));
    QCOMPARE(fileBytes(f.work() + QStringLiteral("/PANEL02.XML")), second);
}

void TestUsbTransfer::writeWithoutPanelFilesSaysSo() {
    TransferFixture f;
    // A project without panels. The folder CU_DBs is still created and logged before the lack of
    // files is reported.
    QCOMPARE(start(f, {}), QString());
    f.roads->WriteToUsb();
    QCOMPARE(f.askedTexts(),
             QStringList{QStringLiteral("SEM ÊXITO: Não existe base dados de painel no projecto.")});
    // A folder that does not exist gives an empty list too, so it is the CREATE line below that
    // shows the folder was made.
    QCOMPARE(QDir(m_drive + QStringLiteral("/_Panels/CU_DBs")).entryList(QDir::Files), QStringList());
    QCOMPARE(fileBytes(m_drive + QStringLiteral("/_Panels/Activity.txt")),
             kHeader + logLine("CU", "CREATE", QDir::toNativeSeparators(m_drive) + "/_Panels/CU_DBs"));
}

QTEST_MAIN(TestUsbTransfer)
#include "tst_usbtransfer.moc"
