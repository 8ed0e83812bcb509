/*
 * Tests the layer that maps index XML to IXMLProject and IXMLPanel objects, without TPropProject
 * on top. The usual path is to parse a short text with ParseProject, change it through the
 * setters, and check ToXml() or a second parse of its output. The name given to ParseProject need
 * not belong to an existing file; saveAndLoad is the one test that uses the disk. Positions count
 * from 0 throughout, and failures are reported by throwing Error, not by a return value.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "ProjectFilesFixture.h"
#include "model/project/IProject.h"
#include "platform/Error.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// Lists the names in document order, which makes the effect of each insertion and deletion visible
// at once.
QStringList panelNames(IXMLProject& project) {
    QStringList names;
    for (int i = 0; i < project.Count(); ++i)
        names << project.Panel(i).PanelName();
    return names;
}

} // namespace

class TestProjectBinding : public QObject {
    Q_OBJECT

private slots:
    // What another writer may have put in the file stays: other attributes in their places, comments, other
    // children; only the layout is the program's own.
    void keepsWhatItDoesNotKnow() {
        // The text has what the program's own writer would not produce: plain \n line ends, a root
        // tag over two lines, panel attributes in differing order, and a Site element between the
        // panels.
        const QByteArray text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                                "<!-- before the root -->\n"
                                "<Project Extra=\"x\" Name=\"P\"\n    Version=\"01_00_00\">\n"
                                "  <!-- panels -->\n"
                                "  <Panel Panel_ID=\"2\" PanelName=\"B\"/>\n"
                                "  <Site Code=\"9\"><Note>texto &amp; mais</Note></Site>\n"
                                "  <Panel PanelName=\"C\" Panel_ID=\"3\"/>\n"
                                "</Project>\n";
        const auto project = ParseProject(text, "Project.XML");
        QCOMPARE(project->AttributeNames(), (QStringList{"Extra", "Name", "Version"}));
        // Comments and the Site element are not counted, so Panel(1) is the one named C although
        // other children stand before it.
        QCOMPARE(project->Count(), 2);
        project->SetName("Q");
        project->SetCompany("Firma");
        // A changed attribute keeps its place, and a new one goes to the end. Status on the panel
        // below follows the same rule.
        QCOMPARE(project->AttributeNames(), (QStringList{"Extra", "Name", "Version", "Company"}));
        project->Panel(0).SetStatus("Rasc.");
        QCOMPARE(project->Panel(0).AttributeNames(), (QStringList{"Panel_ID", "PanelName", "Status"}));
        // Layout is made anew: CRLF line ends, two blanks per level, the root tag on one line and
        // no line end after the last tag. The comment inside the root is carried over, the one
        // before the root is not.
        QCOMPARE(project->ToXml(),
                 QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                            "<Project Extra=\"x\" Name=\"Q\" Version=\"01_00_00\" Company=\"Firma\">\r\n"
                            "  <!-- panels -->\r\n"
                            "  <Panel Panel_ID=\"2\" PanelName=\"B\" Status=\"Rasc.\"/>\r\n"
                            "  <Site Code=\"9\">\r\n"
                            "    <Note>texto &amp; mais</Note>\r\n"
                            "  </Site>\r\n"
                            "  <Panel PanelName=\"C\" Panel_ID=\"3\"/>\r\n"
                            "</Project>"));
    }

    void insertAddDelete() {
        const auto project = ParseProject("<Project Name=\"P\"><Other/></Project>", "Project.XML");
        QCOMPARE(project->Count(), 0);
        project->Add().SetPanelName("B");
        // Insert takes positions from 0 up to the count. After A and B, Insert(2) appends D; the
        // second Insert(2) puts C in its place and moves D to 3.
        project->Insert(0).SetPanelName("A");
        project->Insert(2).SetPanelName("D");
        project->Insert(2).SetPanelName("C");
        QCOMPARE(panelNames(*project), (QStringList{"A", "B", "C", "D"}));
        // Taken before the deletion on purpose: D moves from position 3 to 2, and the reference
        // must still lead to the same panel.
        IXMLPanel& d = project->Panel(3);
        project->Delete(1);
        QCOMPARE(panelNames(*project), (QStringList{"A", "C", "D"}));
        // An item stays valid until it is deleted itself.
        QCOMPARE(d.PanelName(), QStringLiteral("D"));
        QVERIFY_THROWS_EXCEPTION(Error, project->Panel(3));
        QVERIFY_THROWS_EXCEPTION(Error, project->Delete(-1));
        // Three panels are left, so 3 would be the last valid place to insert.
        QVERIFY_THROWS_EXCEPTION(Error, project->Insert(4));
        // A first panel goes after the other children; the others go among the panels.
        QCOMPARE(project->ToXml(),
                 QByteArray("<?xml version=\"1.0\"?>\r\n<Project Name=\"P\">\r\n  <Other/>\r\n"
                            "  <Panel PanelName=\"A\"/>\r\n  <Panel PanelName=\"C\"/>\r\n"
                            "  <Panel PanelName=\"D\"/>\r\n</Project>"));
    }

    void missingAttributeReadsEmpty() {
        const auto project = ParseProject("<Project><Panel/></Project>", "Project.XML");
        // Name() gives an empty text for a missing attribute as well as for an empty one;
        // HasAttribute() is what tells them apart.
        QCOMPARE(project->Name(), QString());
        QCOMPARE(project->Panel(0).Panel_ID(), QString());
        QVERIFY(!project->HasAttribute("Name"));
        project->SetPanelCounter("2");
        QVERIFY(project->HasAttribute("PanelCounter"));
        // A blank cannot stand in an XML name, and U+000B is not allowed in XML 1.0 even as a
        // reference. Both are refused when set, before anything is written.
        QVERIFY_THROWS_EXCEPTION(Error, project->SetAttribute("two words", "x"));
        QVERIFY_THROWS_EXCEPTION(Error, project->SetAttribute("Name", QString(QChar(0x0B))));
    }

    // The declared code page is kept; what it lacks goes out as a character reference, never as "?".
    void encodings_data() {
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<QByteArray>("written");
        // The name is "€ Łódź". This code page has € as 0x80 and ó as 0xF3, but neither Ł nor ź,
        // which go out as &#321; and &#378;. The literals are split before "d" because it would
        // otherwise be read as part of the hexadecimal escape.
        QTest::newRow("windows-1252") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>")
                                      << QByteArray("Name=\"\x80 &#321;\xF3"
                                                    "d&#378;\"");
        // Every letter of the name exists in this code page, so no reference is needed.
        QTest::newRow("windows-1250") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>")
                                      << QByteArray("Name=\"\x80 \xA3\xF3"
                                                    "d\x9F\"");
        // Unlike windows-1252, this encoding has no euro sign, so € becomes &#8364; too.
        QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                                    << QByteArray("Name=\"&#8364; &#321;\xF3"
                                                  "d&#378;\"");
        // Without a declared encoding XML is read as UTF-8, so the characters are written as UTF-8
        // and the declaration stays as it was.
        QTest::newRow("none") << QByteArray("<?xml version=\"1.0\"?>")
                              << QByteArray("Name=\"\xE2\x82\xAC \xC5\x81\xC3\xB3"
                                            "d\xC5\xBA\"");
    }

    void encodings() {
        QFETCH(QByteArray, declaration);
        QFETCH(QByteArray, written);
        const auto project = ParseProject(declaration + "\r\n<Project Name=\"x\"/>", "Project.XML");
        project->SetName(QString::fromUtf8("€ Łódź"));
        const QByteArray out = project->ToXml();
        QVERIFY(out.startsWith(declaration + "\r\n<Project "));
        QVERIFY2(out.contains(written), out.constData());
        // Whatever mix of bytes and references was written, a second parse must give the same
        // name.
        QCOMPARE(ParseProject(out, "Project.XML")->Name(), QString::fromUtf8("€ Łódź"));
    }

    // A name with a character the declared encoding lacks cannot take a character reference: the index is
    // written in UTF-8 then, and reads back with every name and value.
    void nameOutsideTheDeclaredEncoding_data() {
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows-1252")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>") << QString::fromUtf8("Имя");
        QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                                    << QString::fromUtf8("Łódź");
    }

    void nameOutsideTheDeclaredEncoding() {
        QFETCH(QByteArray, declaration);
        QFETCH(QString, name);
        const auto project = ParseProject(
            declaration + "\r\n<Project Name=\"x\"><Panel Panel_ID=\"1\"/></Project>", "Project.XML");
        // The value holds a euro sign as well, but a value could use a reference; it is the
        // attribute name that forces the change of encoding.
        project->Panel(0).SetAttribute(name, QString::fromUtf8("€ 1"));
        const QByteArray out = project->ToXml();
        QVERIFY2(out.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), out.constData());
        const auto again = ParseProject(out, "Project.XML");
        QCOMPARE(again->Panel(0).AttributeNames(), (QStringList{"Panel_ID", name}));
        QCOMPARE(again->Panel(0).GetAttribute(name), QString::fromUtf8("€ 1"));
        // Writing the reread project again gives the same bytes, so the switch to UTF-8 happens
        // once and is then stable.
        QCOMPARE(again->ToXml(), out);
    }

    void saveAndLoad() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Project.XML");
        const auto project = ParseProject("<Project Name=\"P\"/>", path);
        project->Add().SetPanel_ID("1");
        project->SaveToFile(path);
        Q4726_VERIFY_XMLLINT(path);
        const auto loaded = LoadProject(path);
        // A loaded project remembers the path it was read from.
        QCOMPARE(loaded->FileName(), path);
        QCOMPARE(loaded->Panel(0).Panel_ID(), QStringLiteral("1"));
        // SaveToFile does not create missing folders; it throws, as LoadProject does for a missing
        // file.
        QVERIFY_THROWS_EXCEPTION(Error, project->SaveToFile(dir.filePath("missing/Project.XML")));
        QVERIFY_THROWS_EXCEPTION(Error, LoadProject(dir.filePath("missing.XML")));
    }
};

QTEST_GUILESS_MAIN(TestProjectBinding)
#include "tst_project_binding.moc"
