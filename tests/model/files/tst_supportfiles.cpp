/*
 * Checks the set of support files, mostly XML transformations, that the program writes beside its
 * data, and the rule that decides when one is rewritten. The first half works on real files in a
 * fresh folder, setting file dates around one fixed program date and looking at content, date and
 * folder listing afterwards. The second half reads the generated transformations back into a short
 * list of pairs and compares it with tables written out by hand, then checks the mappings
 * themselves.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "ProjectFilesFixture.h"
#include "model/files/CommonFileMapping.h"
#include "model/files/NewFiles.h"
#include "model/files/OutputGroupMapping.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/ReportFileMappings.h"
#include "model/files/SupportFiles.h"
#include "model/files/Transformations.h"
#include "platform/Error.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// An even second, so that one second later is still the same two-second step.
const QDateTime kProgramTime = QDateTime::fromSecsSinceEpoch(1700000000);

// The parts of a transformation that the tests compare, reduced to plain strings so that a
// mismatch is readable in the test output.
struct Transform {
    QString direction;
    QString encoding;  // "-" when none is declared
    QStringList pairs; // "from -> dest" of every Select and SelectEach, in file order
};

// A flat pass over the start elements: nesting is ignored and the pairs keep document order. An
// element with from="@Id" and dest="@Id" becomes "@Id -> @Id". The reader also reports its end on
// malformed XML, so broken input gives the pairs found up to that point.
Transform readTransform(const QByteArray& xtr) {
    Transform t;
    QXmlStreamReader reader(xtr);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto a = reader.attributes();
        if (reader.name() == u"Transform") {
            t.direction = a.value("Direction").toString();
            // The dash keeps a missing attribute apart from one that is present but empty.
            t.encoding =
                a.hasAttribute("DataEncoding") ? a.value("DataEncoding").toString() : QStringLiteral("-");
        } else if (reader.name() == u"Select" || reader.name() == u"SelectEach") {
            t.pairs << a.value("from").toString() + " -> " + a.value("dest").toString();
        }
    }
    return t;
}

} // namespace

class TestSupportFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    // Runs before each test and each data row, so every one starts in an empty folder. The checks
    // on exact listings and file counts depend on that.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Spelling and order are both fixed here, including the two names written with a small t in
    // XMLtoDB. The failure test further down relies on DBToOutputXML.xtr being last.
    void fileNamesAndOrder() {
        QStringList names;
        for (const SupportFile& f : supportFiles())
            names << QString::fromLatin1(f.name);
        QCOMPARE(names,
                 (QStringList{"PanelXMLToDB.xtr", "DBToPanelXML.xtr", "CommonXMLToDB.xtr",
                              "DBToCommonXML.xtr", "ProjectXMLToDB.xtr", "CurrentEventReportXMLToDB.xtr",
                              "HistoryLogReportXMLtoDB.xtr", "IOLogicReportXMLtoDB.xtr",
                              "LookUpActivationZoneEventXMLToDB.xtr", "LookupGlobalXMLToDB.xtr",
                              "PointStatusReportXMLToDB.xtr", "ZoneStatusReportXMLToDB.xtr",
                              "OutputGroup.xml", "OutputGroupToDB.xtr", "DBToOutputXML.xtr"}));
    }

    // Dates are compared in steps of two seconds. The program's 1700000000 falls in step
    // 850000000. One second earlier, 1699999999, falls in step 849999999 and is stale; one second
    // later, 1700000001, is still in step 850000000 and is kept. A missing, empty or cut-off file
    // is rewritten whatever its date.
    void dateRule_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("offsetSeconds"); // file date against the program's
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("rewritten");
        const QByteArray other = "<?xml version=\"1.0\"?>\r\n<Other/>";
        QTest::newRow("missing") << false << 0 << QByteArray() << true;
        QTest::newRow("one step older") << true << -2 << other << true;
        QTest::newRow("one second older, the step before") << true << -1 << other << true;
        QTest::newRow("same second") << true << 0 << other << false;
        QTest::newRow("same two-second step") << true << 1 << other << false;
        // Being different is no reason to rewrite: a complete document with a date that is not
        // older is kept, even with another root element.
        QTest::newRow("newer, other content") << true << 3600 << other << false;
        // The date alone would keep this file. It is rewritten because the XML breaks off in the
        // middle of a tag.
        QTest::newRow("newer, cut off half way")
            << true << 3600 << QByteArray("<?xml version=\"1.0\"?>\r\n<Fire") << true;
        QTest::newRow("newer, empty") << true << 3600 << QByteArray() << true;
    }

    void dateRule() {
        QFETCH(bool, exists);
        QFETCH(int, offsetSeconds);
        QFETCH(QByteArray, content);
        QFETCH(bool, rewritten);
        const QString file = path("OutputGroup.xml");
        const QDateTime fileTime = kProgramTime.addSecs(offsetSeconds);
        if (exists) {
            QVERIFY(writeBytes(file, content));
            QVERIFY(setModified(file, fileTime));
        }
        // The question has to come before the write, since the write gives the file a current date
        // and complete content and so changes the answer.
        QCOMPARE(isSupportFileStale(file, kProgramTime), rewritten);
        QCOMPARE(WriteFileIfStale(file, NewOutputGroupXml(), kProgramTime), rewritten);
        QCOMPARE(readBytes(file), rewritten ? NewOutputGroupXml() : content);
        // A rewritten file takes the program's date rather than the time of writing, which makes
        // the next start find it in the same step. A kept file keeps its own date.
        QCOMPARE(modified(file), rewritten ? kProgramTime : fileTime);
        // Nothing but the target remains, so a temporary file used while writing must be gone.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"OutputGroup.xml"});
    }

    void allFilesWrittenWithTheProgramDate() {
        // The returned list holds the failures, so size 0 means that each file was written or was
        // already current.
        QCOMPARE(WriteSupportFiles(m_dir->path(), kProgramTime).size(), 0);
        for (const SupportFile& f : supportFiles()) {
            const QString file = path(QString::fromLatin1(f.name));
            QCOMPARE(readBytes(file), f.text());
            QCOMPARE(modified(file), kProgramTime);
            Q4726_VERIFY_XMLLINT(file);
        }
        // The next start finds them current and leaves them alone.
        // A group with a device, as the data module may have written it after the program's date.
        const QByteArray edited =
            fixture("OutputGroup.xml")
                .replace("Id=\"7\"/>", "Id=\"7\">\r\n      <Dev Lp=\"1\" Add=\"2\"/>\r\n"
                                       "    </OutputGroup>");
        QVERIFY(writeBytes(path("OutputGroup.xml"), edited));
        // Sixty seconds past the program date puts the file in a later step, so the second run
        // must not replace the user's group with the empty one.
        QVERIFY(setModified(path("OutputGroup.xml"), kProgramTime.addSecs(60)));
        QCOMPARE(WriteSupportFiles(m_dir->path(), kProgramTime).size(), 0);
        QCOMPARE(readBytes(path("OutputGroup.xml")), edited);
    }

    // "HistoryLogReportXMLtoDB.xtr" is written with a small t and looked for with a capital one.
    void namesMatchWithoutCase() {
        // The file exists beforehand under the capital spelling and is ten seconds too old. The
        // writer has to find it despite the case and renew it under the name it already has.
        const QString capital = path("HistoryLogReportXMLToDB.xtr");
        QVERIFY(writeBytes(capital, "<old/>"));
        QVERIFY(setModified(capital, kProgramTime.addSecs(-10)));
        QCOMPARE(WriteSupportFiles(m_dir->path(), kProgramTime).size(), 0);
        QCOMPARE(readBytes(capital), HistoryLogReportXtr());
        // On a file system that keeps case apart, the small t name must not exist. On one that
        // ignores case it does exist, but then both names must lead to the same file.
        QVERIFY(!QFileInfo::exists(path("HistoryLogReportXMLtoDB.xtr")) ||
                QFileInfo(path("HistoryLogReportXMLtoDB.xtr")).canonicalFilePath() ==
                    QFileInfo(capital).canonicalFilePath());
        // Fifteen is the length of the list in fileNamesAndOrder; a second copy under the other
        // spelling would make it sixteen.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 15);
    }

    // A file that cannot be written is reported and the others are still written.
    void failureDoesNotStopTheOthers() {
        // A folder with the name of the file blocks the write without any change of permissions,
        // so the test also works for a user who may write anywhere.
        QVERIFY(QDir().mkdir(path("CommonXMLToDB.xtr")));
        const QList<FileFailure> failures = WriteSupportFiles(m_dir->path(), kProgramTime);
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures.first().path.endsWith("CommonXMLToDB.xtr"));
        QVERIFY(!failures.first().reason.isEmpty());
        // This is the last file in the list, so the run went on past the failure to its end.
        QCOMPARE(readBytes(path("DBToOutputXML.xtr")), DbToOutputXmlXtr());
        // The function for a single file throws, and the one for the whole set turns that kind of
        // failure into a list entry.
        QVERIFY_THROWS_EXCEPTION(Error, WriteFileIfStale(path("CommonXMLToDB.xtr"), "x", kProgramTime));
    }

    void writeIfMissing() {
        const QString file = path("Project.XML");
        QVERIFY(WriteFileIfMissing(file, "<a/>"));
        QCOMPARE(readBytes(file), QByteArray("<a/>"));
        // An existing file makes the call return false and keeps its content; date and
        // completeness play no part here, unlike in WriteFileIfStale.
        QVERIFY(!WriteFileIfMissing(file, "<b/>"));
        // A name that differs only in case counts as present, so no second Project.XML appears
        // beside the first.
        QVERIFY(!WriteFileIfMissing(path("PROJECT.xml"), "<c/>"));
        QCOMPARE(readBytes(file), QByteArray("<a/>"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"Project.XML"});
        // Missing parent folders are not created; the call throws instead of returning false,
        // which is kept for a file that already exists.
        QVERIFY_THROWS_EXCEPTION(Error, WriteFileIfMissing(path("no/such/folder/Common.XML"), "<a/>"));
    }

    // The five report transformations declare no encoding and are marked with a dash; the others
    // declare ISO-8859-1. Only the three DBTo rows run towards XML. The IOLogic row takes its text
    // from AttentionReportXtr, and its root is AttentionRequired.
    void directionsAndEncodings_data() {
        QTest::addColumn<QByteArray>("xtr");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("root");
        QTest::newRow("PanelXMLToDB") << PanelXmlToDbXtr() << "ToCds"
                                      << "ISO-8859-1"
                                      << "FirePanel";
        QTest::newRow("DBToPanelXML") << DbToPanelXmlXtr() << "ToXml"
                                      << "ISO-8859-1"
                                      << "FirePanel";
        QTest::newRow("CommonXMLToDB") << CommonXmlToDbXtr() << "ToCds"
                                       << "ISO-8859-1"
                                       << "Common";
        QTest::newRow("DBToCommonXML") << DbToCommonXmlXtr() << "ToXml"
                                       << "ISO-8859-1"
                                       << "Common";
        QTest::newRow("ProjectXMLToDB") << ProjectXmlToDbXtr() << "ToCds"
                                        << "ISO-8859-1"
                                        << "Project";
        QTest::newRow("CurrentEvent") << CurrentEventReportXtr() << "ToCds"
                                      << "-"
                                      << "CurrentEvents";
        QTest::newRow("HistoryLog") << HistoryLogReportXtr() << "ToCds"
                                    << "-"
                                    << "HistoryLog";
        QTest::newRow("IOLogic") << AttentionReportXtr() << "ToCds"
                                 << "-"
                                 << "AttentionRequired";
        QTest::newRow("LookUpActivationZoneEvent") << LookUpActivationZoneEventXtr() << "ToCds"
                                                   << "ISO-8859-1"
                                                   << "LookUp_Activation_Zone_Event";
        QTest::newRow("LookupGlobal") << LookupGlobalXtr() << "ToCds"
                                      << "ISO-8859-1"
                                      << "LocalGlobal";
        QTest::newRow("PointStatus") << PointStatusReportXtr() << "ToCds"
                                     << "-"
                                     << "PointStatus";
        QTest::newRow("ZoneStatus") << ZoneStatusReportXtr() << "ToCds"
                                    << "-"
                                    << "ZoneStatus";
        QTest::newRow("OutputGroupToDB") << OutputGroupToDbXtr() << "ToCds"
                                         << "ISO-8859-1"
                                         << "FirePanel";
        QTest::newRow("DBToOutputXML") << DbToOutputXmlXtr() << "ToXml"
                                       << "ISO-8859-1"
                                       << "FirePanel";
    }

    void directionsAndEncodings() {
        QFETCH(QByteArray, xtr);
        QFETCH(QString, direction);
        QFETCH(QString, encoding);
        QFETCH(QString, root);
        const Transform t = readTransform(xtr);
        QCOMPARE(t.direction, direction);
        QCOMPARE(t.encoding, encoding);
        QVERIFY(!t.pairs.isEmpty());
        // Searched for as exact text, so the attribute order and the spacing of the generated
        // element matter as well as the root name.
        QVERIFY(xtr.contains("<XmlSchema RootName=\"" + root.toLatin1() + "\">"));
        QVERIFY(xtr.contains("<XslTransform/>"));
        QVERIFY(!xtrSection(xtr, "Skeleton").isEmpty());
        QVERIFY(xtr.contains("<CdsSkeleton>"));
        // The schema and the skeleton are documents of their own.
        const QString skeleton = m_dir->filePath("skeleton.xml");
        // The skeleton is cut out and saved as a file of its own, because the validators work on a
        // path. It is then checked against the schema from the same transformation, which shows
        // that the two parts agree with each other.
        QVERIFY(writeBytes(skeleton, xtrSection(xtr, "Skeleton").toUtf8()));
        Q4726_VERIFY_XMLLINT(skeleton);
        QCOMPARE(schemaErrors(skeleton, xtr, m_dir->path()), QByteArray());
    }

    // The pairs of Common.XML, written from its table: element path, attribute, field.
    void commonPairs() {
        // A leading backslash starts at the document root and names the dataset for the whole
        // file. Longer paths are relative to that root, and a pair without @ opens a nested
        // dataset: after "Users\User -> User" the bare @UserID belongs to one user.
        const QStringList expected = {
            "\\Common -> dsCommon",
            "Project\\@Channel -> @Channel",
            "Project\\@Localization -> @Localization",
            "Project\\@Protocol -> @Protocol",
            "Project\\@Language1 -> @Language1",
            "Project\\@Language2 -> @Language2",
            "Contact\\@Name -> @Name",
            "Contact\\@Company -> @Company",
            "Contact\\@Address -> @Address",
            "Contact\\@City -> @City",
            "Contact\\@State -> @State",
            "Contact\\@PostalCode -> @PostalCode",
            "Contact\\@Country -> @Country",
            "Contact\\@Phone -> @Phone",
            "Contact\\@Fax -> @Fax",
            "Contact\\@Email -> @Email",
            "Regional\\@RegionalMode -> @RegionalMode",
            "Regional\\@FinnishFault -> @FinnishFault",
            "Users\\User -> User",
            "@UserID -> @UserID",
            "@UserName -> @UserName",
            "@UserType -> @UserType",
            "@Password -> @Password",
            "Holidays\\@DayStartTime -> @DayStartTime",
            "Holidays\\@NightStartTime -> @NightStartTime",
            "Holidays\\Holiday -> Holiday",
            "@Date -> @Date",
        };
        QCOMPARE(readTransform(CommonXmlToDbXtr()).pairs, expected);
        // The write mapping pairs the same places the other way round.
        QStringList reversed;
        // Splits each pair and swaps the sides, so "Contact\@City -> @City" becomes "@City ->
        // Contact\@City". The order of the list stays the same, which means both transformations
        // must walk the fields in the same sequence.
        for (const QString& p : expected) {
            const QStringList sides = p.split(" -> ");
            reversed << sides[1] + " -> " + sides[0];
        }
        QCOMPARE(readTransform(DbToCommonXmlXtr()).pairs, reversed);
    }

    void outputGroupAndProjectPairs() {
        QCOMPARE(readTransform(OutputGroupToDbXtr()).pairs,
                 (QStringList{"\\FirePanel\\OutputGroups\\OutputGroup -> dsOutputGroup", "@Id -> @Id",
                              "Dev -> Dev", "@Lp -> @Lp", "@Add -> @Add"}));
        // The project attributes keep their names on both sides, so the list is built from the
        // bare names. The arg call fills both %1 marks at once: City gives "@City -> @City".
        QStringList project = {"\\Project -> ClientDataSetProject"};
        for (const char* a :
             {"StartDate", "ContactName", "Address1", "Address2", "City", "State", "PostalCode", "Country",
              "Phone", "FAX", "EMail", "Comment", "Changes", "Version", "Name", "PanelCounter"})
            project << QString("@%1 -> @%1").arg(a);
        project << "Panel -> Panel"
                << "@PanelName -> @PanelName"
                << "@PanelType -> @PanelType"
                << "@Status -> @Status";
        QCOMPARE(readTransform(ProjectXmlToDbXtr()).pairs, project);
    }

    // The places where the panel file's attribute and field names differ.
    void panelPairs() {
        // Elements of the panel file may share an attribute name, but the fields of one dataset
        // may not. Address therefore becomes Address1 for the contact and Address2 for TCPIP, and
        // the Fault of the buzzer becomes Buzzer_Fault.
        const QStringList pairs = readTransform(PanelXmlToDbXtr()).pairs;
        for (const char* p :
             {"Panel\\Contact\\@Address -> @Address1", "Panel\\Communication\\TCPIP\\@Address -> @Address2",
              "Panel\\Buzzer\\@Fault -> @Buzzer_Fault", "Network\\EventFilter\\@Fault -> @EventFilter_Fault",
              "Panel\\FaultMask\\@Use -> @FaultMask_Use", "Panel\\Buzzer\\@Use -> @Buzzer_Use",
              "DayNight\\Week\\Day -> Day_1", "Zones\\Zone -> Zone", "ActGroups\\Alarm\\Group -> Group",
              "Expansion\\ZoneIndicator\\@InitialZone -> @InitialZone", "ChannelDet -> ChannelDet",
              "@NightOpMode -> @NightOpMode"})
            QVERIFY2(pairs.contains(QString::fromLatin1(p)), p);
        QCOMPARE(pairs.first(), QStringLiteral("\\FirePanel -> dsPanel"));
        // Every attribute of the mapping appears once per element.
        QCOMPARE(pairs.filter("@").size(), 76 + 4 + 1 + 3 + 4 + 5 + 2 + 5 + 2 + 2 + 7 + 10 + 2 + 9 + 6);
    }

    void currentEventFaultValues() {
        const QStringList pairs = readTransform(CurrentEventReportXtr()).pairs;
        QVERIFY(pairs.contains("FaultsList\\Fault -> Fault"));
        // Each child element holds its content in an attribute called Value, so the element name
        // goes into the field to keep them apart: Loop gives "Loop\@Value -> @Loop_Value".
        for (const char* v : {"Des", "Loop", "Address", "Type", "Out", "In", "Bitmap", "Node", "Subsys"})
            QVERIFY(pairs.contains(QString("%1\\@Value -> @%1_Value").arg(v)));
        QVERIFY(pairs.contains("@Type -> @Type"));
        QVERIFY(pairs.contains("ConditionsList\\Condition -> Condition"));
    }

    void mappingsAreConsistent() {
        for (const XmlMapping* m :
             {&projectReportMapping(), &attentionReportMapping(), &currentEventReportMapping(),
              &historyLogReportMapping(), &pointStatusReportMapping(), &zoneStatusReportMapping(),
              &lookUpActivationZoneEventMapping(), &lookupGlobalMapping()})
            validateMapping(*m);
        // Thirteen fields in all; the nine stand for the Value attributes listed in
        // currentEventFaultValues.
        QCOMPARE(findDataset(currentEventReportMapping(), "dsFault")->fields.size(), size_t(4 + 9));
        // This line and the next look at whichever field comes last, so adding a field at the end
        // of either dataset moves the check to another field.
        QCOMPARE(findDataset(projectReportMapping(), "ClientDataSetProject")->fields.back().width, 3);
        QCOMPARE(findDataset(historyLogReportMapping(), "dsTrace")->fields.back().width, 60);
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSupportFiles)
#include "tst_supportfiles.moc"
