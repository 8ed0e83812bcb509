/*
 * Exercises TPropProject on real files: the project index, its settings and the panel files next
 * to it. init() gives each test a new folder and an open, freshly written Project.XML without
 * panels, so tests share no state. A test then changes the project in memory, lets it save, and
 * compares the bytes on disk with what the object answers. Tests that need an index the program
 * itself would not write replace it through indexWithPanels() and openIndex(). Positions are
 * counted in two ways: GetPanelId, GetPanelName, GetPanelStatus and SetPanelId count from 1, while
 * GetPanelAttr, DeletePanel and SwapPanels count from 0.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "ProjectFilesFixture.h"
#include "model/files/NewFiles.h"
#include "model/project/ProjectIndex.h"
#include "platform/Error.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// Returns the identifiers in stored order and as stored text, so a hand-written "01" comes back as
// "01" and not as "1". The loop runs from 1 because GetPanelId counts that way.
QStringList panelIds(TPropProject& project) {
    QStringList ids;
    for (int i = 1; i <= project.PanelCount(); ++i) {
        QString id;
        project.GetPanelId(i, id);
        ids << id;
    }
    return ids;
}

QByteArray secondLine(const QByteArray& file) {
    const QList<QByteArray> lines = file.split('\n');
    return lines.size() > 1 ? lines.at(1).trimmed() : QByteArray();
}

// A project index with the given Panel elements, written by hand as another tool or an archive may hold it.
QByteArray indexWithPanels(const QList<QByteArray>& ids) {
    // The identifiers go in unescaped, so they must be text that an attribute value can hold as it
    // is. The type is written with a hyphen, which panelTypeNames depends on.
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Project Name=\"P\" Version=\"01_00_00\">";
    for (const QByteArray& id : ids)
        text += "\r\n  <Panel PanelName=\"Painel " + id + "\" PanelType=\"QZ-F1\" Panel_ID=\"" + id +
                "\" Status=\"Rasc.\"/>";
    return text + "\r\n</Project>";
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data only supplies rows, and
// the slot of the same name without the ending runs once for each row.
class TestProject : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TPropProject> m_project;
    // A subfolder of m_dir, so that a file placed directly in m_dir lies outside the project and
    // can show whether a deletion reaches too far.
    QString m_work;
    QString m_index;

    QString work(const QString& name) const { return QDir(m_work).filePath(name); }

    // A failed QVERIFY returns from this helper only. The calling test is marked as failed but
    // runs on, so its later messages may be mere consequences.
    void openIndex(const QByteArray& text) {
        QVERIFY(writeBytes(m_index, text));
        QVERIFY(m_project->OpenIndex(m_index));
    }

private slots:
    // QtTest calls this before each test and again before each data row. Replacing m_dir deletes
    // the folder of the previous run with everything in it.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_work = m_dir->filePath("Work");
        QVERIFY(QDir().mkpath(m_work));
        m_index = work("Project.XML");
        m_project = std::make_unique<TPropProject>();
        m_project->setProgramFolder(m_dir->path() + "/");
        // The fixed date makes the content repeatable: settingsReadTheIndex expects it as
        // 05/03/2024, day first, and saveIndexWhenTheFileIsGone builds the same bytes again to
        // compare.
        openIndex(NewProjectIndexXml("Obra Norte", kFirstProjectVersion, QDate(2024, 3, 5)));
    }

    void openIndexFailures_data() {
        QTest::addColumn<QByteArray>("content");
        // Tells a file that is not there from an empty one; the content of a row with false is
        // never written.
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not well-formed")
            << QByteArray("<?xml version=\"1.0\"?>\r\n<Project Name=\"P\"") << true;
        QTest::newRow("another root") << QByteArray("<?xml version=\"1.0\"?>\r\n<Common/>") << true;
        // The root has the right name, but the document type declares an entity that points to
        // another file. Such an index is refused as a whole, not opened with the entity filled in
        // or left blank.
        QTest::newRow("document type")
            << QByteArray("<?xml version=\"1.0\"?>\r\n<!DOCTYPE Project [<!ENTITY e "
                          "SYSTEM \"/etc/passwd\">]>\r\n<Project Name=\"&e;\"/>")
            << true;
    }

    void openIndexFailures() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        const QString file = m_dir->filePath("Other.XML");
        if (exists)
            QVERIFY(writeBytes(file, content));
        // init() has already opened a good index. The failed open must close it, not fall back to
        // it: from here on the count is 0, and saving and adding are refused.
        QVERIFY(m_project->projectOpened());
        QVERIFY(!m_project->OpenIndex(file));
        QVERIFY(!m_project->projectOpened());
        QCOMPARE(m_project->GetPropText("Project_Opened"), QStringLiteral("False"));
        QVERIFY(!m_project->LastFileError().isEmpty());
        QVERIFY(!m_project->SaveIndex());
        QCOMPARE(m_project->PanelCount(), 0);
        QVERIFY(!m_project->AddPanel("P", TPanelType::ptQZ_F1));
    }

    // An index that came as project.xml (from an archive, say) is the same file.
    void indexNameIgnoresCase() {
        QVERIFY(QFile::rename(m_index, work("project.xml")));
        // Where file names are case-sensitive, m_index no longer exists after the rename, so the
        // open succeeds only if the name is looked up without regard to case.
        QVERIFY(m_project->OpenIndex(m_index));
        QVERIFY(m_project->SetPropText("City", "Faro"));
        QVERIFY(m_project->SaveIndex());
        // Saving must go to the file that was found. Writing to the name as it was asked for would
        // leave a second file, Project.XML, in this list.
        QCOMPARE(QDir(m_work).entryList(QDir::Files), QStringList{"project.xml"});
        QVERIFY(readBytes(work("project.xml")).contains("City=\"Faro\""));
    }

    void settingsReadTheIndex() {
        QCOMPARE(m_project->GetPropText("ItemName"), QStringLiteral("Obra Norte"));
        QCOMPARE(m_project->GetPropText("Project_Name"), QStringLiteral("Obra Norte"));
        QCOMPARE(m_project->GetPropText("Version"), QStringLiteral("01_00_00"));
        QCOMPARE(m_project->GetPropText("Start_Date"), QStringLiteral("05/03/2024"));
        QCOMPARE(m_project->GetPropText("Country"), QStringLiteral("US"));
        QCOMPARE(m_project->GetPropText("Project_Opened"), QStringLiteral("True"));
        // GetIndexAttr leaves its output alone when it does not know the name, so the text put in
        // beforehand shows whether anything was found.
        QString counter = "unchanged";
        m_project->GetIndexAttr("PanelCounter", counter);
        QCOMPARE(counter, QStringLiteral("1"));
        QString other = "unchanged";
        // Folder is a setting but not an index attribute, see folderIsAPlainField.
        m_project->GetIndexAttr("Folder", other);
        QCOMPARE(other, QStringLiteral("unchanged"));
        m_project->GetIndexAttr("panelcounter", other); // the table compares exactly
        QCOMPARE(other, QStringLiteral("unchanged"));
    }

    // Changes stay in the document until the index is saved; then the root tag on line 2 holds them all,
    // in the stored order, with a new attribute after the others.
    void settingsWriteTheDocument() {
        const QByteArray before = readBytes(m_index);
        QVERIFY(m_project->SetPropText("Contact_Name", "Ana d'Ávila"));
        QVERIFY(m_project->SetPropText("Fax", "22 000"));
        QVERIFY(m_project->SetPropText("E_Mail_Address", "a@b.pt"));
        // Given in lower case, it is stored as "Canada", as the expected root tag shows.
        QVERIFY(m_project->SetPropText("Country", "canada"));
        QVERIFY(m_project->SetPropText("Company", "Fogo & Cia"));
        QVERIFY(m_project->SetPropText("Project_Name", "Obra Sul"));
        // These are the literal characters of a reference, not a line break. Their ampersands must
        // be escaped to &amp;#13;&amp;#10;, or the next reader would turn them into a real break.
        QVERIFY(m_project->SetPropText("Changes", "linha 1&#13;&#10;linha 2"));
        // A real line break has to be written as &#13;&#10;, because an XML parser turns a raw
        // break inside an attribute value into blanks.
        QVERIFY(m_project->SetPropText("Comment", "a\r\nb"));
        QCOMPARE(m_project->document()->FAX(), QStringLiteral("22 000"));
        QCOMPARE(readBytes(m_index), before);

        QVERIFY(m_project->SaveIndex());
        const QByteArray after = readBytes(m_index);
        QVERIFY(after.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"));
        // \xC1 is the single byte for Á in windows-1252. Company comes last because the new index
        // had no such attribute, while FAX and the others were there empty and keep their places.
        QCOMPARE(
            secondLine(after),
            QByteArray(
                "<Project Name=\"Obra Sul\" Version=\"01_00_00\" StartDate=\"05/03/2024\" "
                "ContactName=\"Ana d'\xC1vila\" Address1=\"\" Address2=\"\" City=\"\" State=\"\" "
                "PostalCode=\"\" Country=\"Canada\" Phone=\"\" FAX=\"22 000\" EMail=\"a@b.pt\" "
                "Comment=\"a&#13;&#10;b\" Changes=\"linha 1&amp;#13;&amp;#10;linha 2\" "
                "RegionCounter=\"1\" SiteCounter=\"1\" PanelCounter=\"1\" Company=\"Fogo &amp; Cia\"/>"));
        Q4726_VERIFY_XMLLINT(m_index);

        // A second object has only the file to read from, so these values prove the round trip and
        // not what the first object remembers.
        TPropProject again;
        QVERIFY(again.OpenIndex(m_index));
        QCOMPARE(again.GetPropText("Contact_Name"), QString::fromUtf8("Ana d'Ávila"));
        QCOMPARE(again.GetPropText("Comment"), QStringLiteral("a\r\nb"));
        QCOMPARE(again.GetPropText("Changes"), QStringLiteral("linha 1&#13;&#10;linha 2"));
    }

    void textNoFileCanHoldIsRefused() {
        // XML 1.0 has no way to hold U+0001, not even as a character reference. It is refused when
        // set, so that it cannot make a later save fail, and the old value stays.
        QVERIFY(!m_project->SetPropText("City", QString("Lis") + QChar(0x01) + "boa"));
        QVERIFY(!m_project->LastError().isEmpty());
        QCOMPARE(m_project->document()->City(), QString());
    }

    void metadata() {
        TPropProject& p = *m_project;
        QCOMPARE(p.HelpFolder, QStringLiteral("COMMON\\"));
        QCOMPARE(p.HelpPrefix, QStringLiteral("Project_"));
        QCOMPARE(p.GetEditorKind("ItemName"), uint8_t(ekName));
        QCOMPARE(p.GetCaption("ItemName"), QStringLiteral("Nome projecto"));
        QVERIFY(p.IsReadOnly("ItemName") && p.IsReadOnly("Start_Date") && p.IsReadOnly("Version"));
        QCOMPARE(p.GetMaxLength("ItemName", 0), 32);
        QCOMPARE(p.GetEditorKind("Comment"), uint8_t(ekMemo));
        QVERIFY(p.IsHidden("Project_Name") && p.IsHidden("Folder") && p.IsHidden("Changes"));
        QCOMPARE(p.GetCaption("State"), QString::fromUtf8("Estado/Província"));
        QCOMPARE(p.GetCaption("E_Mail_Address"), QString::fromUtf8("Endereço e-mail"));
        for (const char* n : {"Phone", "Fax", "Contact_Name", "Company", "Address_Line_1", "Address_Line_2",
                              "City", "State", "Country"})
            QCOMPARE(p.GetMaxLength(n, 0), 32);
        QCOMPARE(p.GetMaxLength("Postal_Code", 0), 10);
        QCOMPARE(p.GetMaxLength("E_Mail_Address", 0), 50);
        // Compares the order as well as the names. The hidden Project_Name, Folder and Changes
        // must be missing here, while read-only settings such as Version are still listed.
        QStringList visible;
        for (int i = 0; i < p.VisibleCount(); ++i)
            visible << p.VisibleName(i);
        QCOMPARE(visible, (QStringList{"ItemName", "Start_Date", "Contact_Name", "Company", "Address_Line_1",
                                       "Address_Line_2", "City", "State", "Postal_Code", "Country", "Phone",
                                       "Fax", "E_Mail_Address", "Comment", "Version", "Project_Opened"}));
    }

    void folderIsAPlainField() {
        QVERIFY(m_project->SetPropText("Folder", "/x/Projects/P/01_00_00"));
        QCOMPARE(m_project->folder(), QStringLiteral("/x/Projects/P/01_00_00"));
        QVERIFY(!m_project->document()->HasAttribute("Folder"));
    }

    // A new panel gets the lowest free identifier, and its file is named after that number padded
    // to two digits: identifier 2 gives PANEL02.XML.
    void addPanelsAndReuseIdentifiers() {
        QVERIFY(m_project->AddPanel("Entrada", TPanelType::ptQZ_F1_FB));
        QVERIFY(m_project->AddPanel("Piso 1", TPanelType::ptQMH_AF2));
        QVERIFY(m_project->AddPanel("Piso 2", TPanelType::ptQZ_FR));
        QCOMPARE(panelIds(*m_project), (QStringList{"1", "2", "3"}));
        for (const char* f : {"PANEL01.XML", "PANEL02.XML", "PANEL03.XML"})
            QVERIFY(QFileInfo::exists(work(f)));
        QString type, status, name;
        m_project->GetPanelAttr(0, "PanelType", type);
        m_project->GetPanelStatus(1, status);
        m_project->GetPanelName(2, name);
        QCOMPARE(type, QStringLiteral("QZ-F1-FB"));
        QCOMPARE(status, QStringLiteral("Rasc."));
        QCOMPARE(name, QStringLiteral("Piso 1"));
        QVERIFY(readBytes(work("PANEL02.XML")).contains("NodeId=\"2\""));
        // The panel's own file spells this type with an underscore, while the index entry checked
        // below has a hyphen in QZ-FR. A search for a type must not count on one spelling.
        QVERIFY(readBytes(work("PANEL02.XML")).contains("PanelName=\"Piso 1\" PanelType=\"QMH_AF2\""));
        // Each add saves the index.
        QVERIFY(readBytes(m_index).contains(
            "<Panel PanelName=\"Piso 2\" PanelType=\"QZ-FR\" Panel_ID=\"3\" Status=\"Rasc.\"/>"));

        // Position 1 counts from 0, so this is the second entry, with identifier 2. Its file goes
        // too, and the index is saved without it.
        QVERIFY(m_project->DeletePanel(1));
        QCOMPARE(panelIds(*m_project), (QStringList{"1", "3"}));
        QVERIFY(!QFileInfo::exists(work("PANEL02.XML")));
        QVERIFY(!readBytes(m_index).contains("Panel_ID=\"2\""));
        // With 1 and 3 in use the lowest free number is 2, not 4. The new entry still goes to the
        // end, so the list reads 1, 3, 2 and stored order is not numeric order.
        QCOMPARE(m_project->NextPanelId(), 2);
        QVERIFY(m_project->AddPanel("Piso 3", TPanelType::ptQZ_F2));
        QCOMPARE(panelIds(*m_project), (QStringList{"1", "3", "2"}));
    }

    // The 33rd panel is refused, where the stored rule would have answered 1 and overwritten PANEL01.
    void noThirtyThirdPanel() {
        for (int i = 1; i <= kMaxPanelId; ++i)
            QVERIFY(m_project->AddPanelEntry(QString::number(i), QString("P%1").arg(i), TPanelType::ptQZ_F1));
        QVERIFY(writeBytes(work("PANEL01.XML"), "first panel"));
        // 0 means that no identifier is free. AddPanel has to stop at it before it writes any
        // file.
        QCOMPARE(m_project->NextPanelId(), 0);
        QVERIFY(!m_project->AddPanel("P33", TPanelType::ptQZ_F1));
        QVERIFY(!m_project->LastFileError().isEmpty());
        QCOMPARE(m_project->PanelCount(), kMaxPanelId);
        QCOMPARE(readBytes(work("PANEL01.XML")), QByteArray("first panel"));
    }

    // Identifiers are numbers 1 to 32: "01" is 1, and text that is no such number is never a file name.
    void identifiers_data() {
        // 0 stands for "no identifier", which works because valid numbers start at 1. The text "0"
        // therefore gives the same answer as "*" or an empty text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("leading zero") << "07" << 7;
        QTest::newRow("32") << "32" << 32;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("33") << "33" << 0;
        QTest::newRow("wildcard") << "*" << 0;
        QTest::newRow("question marks") << "??" << 0;
        QTest::newRow("path") << "../1" << 0;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("blank") << " 1" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void identifiers() {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(parsePanelId(text), number);
    }

    void storedLeadingZeroIsTheSameIdentifier() {
        openIndex(indexWithPanels({"01"}));
        QVERIFY(writeBytes(work("PANEL01.XML"), "panel one"));
        // The second argument is the position, counted from 1, of an entry to leave out of the
        // search; -1 leaves none out. Entry 1 is the sole user of the number, so leaving it out
        // makes the number free.
        QVERIFY(m_project->IsPanelIdUsed(1, -1));
        QVERIFY(!m_project->IsPanelIdUsed(1, 1));
        QCOMPARE(m_project->NextPanelId(), 2);
        QVERIFY(m_project->AddPanel("Novo", TPanelType::ptQZ_F1));
        // Identifiers are compared as numbers, so "01" blocks 1 and the new panel gets 2. The
        // stored text itself is not rewritten.
        QCOMPARE(panelIds(*m_project), (QStringList{"01", "2"}));
        QCOMPARE(readBytes(work("PANEL01.XML")), QByteArray("panel one"));
    }

    void addPanelEntry() {
        // Unlike an identifier read from a file, one that is passed in is stored in its plain
        // form: "05" becomes "5".
        QVERIFY(m_project->AddPanelEntry("05", "USB", TPanelType::ptQMH_AFR_SC));
        QCOMPARE(panelIds(*m_project), QStringList{"5"});
        QString type;
        m_project->GetPanelAttr(0, "PANELTYPE", type);
        QCOMPARE(type, QStringLiteral("QMH-AFR-SC"));
        // Refused because 5 is in use, although the name differs. The next two fail because "*" is
        // no number and 40 is above 32; none of the three leaves an entry.
        QVERIFY(!m_project->AddPanelEntry("5", "Again", TPanelType::ptQZ_F1));
        QVERIFY(!m_project->AddPanelEntry("*", "Wild", TPanelType::ptQZ_F1));
        QVERIFY(!m_project->AddPanelEntry("40", "Big", TPanelType::ptQZ_F1));
        QCOMPARE(m_project->PanelCount(), 1);
        QVERIFY(readBytes(m_index).contains("Panel_ID=\"5\""));
    }

    void setPanelId() {
        QVERIFY(m_project->AddPanel("A", TPanelType::ptQZ_F1));
        QVERIFY(m_project->AddPanel("B", TPanelType::ptQZ_F1));
        // The position counts from 1, so this is panel B, and "09" is stored as "9".
        QVERIFY(m_project->SetPanelId(2, "09"));
        QVERIFY(!m_project->SetPanelId(2, "1")); // the other entry's
        QVERIFY(m_project->SetPanelId(2, "9"));  // its own
        QVERIFY(!m_project->SetPanelId(1, "*"));
        QVERIFY(!m_project->SetPanelId(1, "0"));
        QVERIFY(!m_project->SetPanelId(3, "4")); // no third entry
        QCOMPARE(panelIds(*m_project), (QStringList{"1", "9"}));
    }

    void deletePanelFilesByExactStem() {
        QVERIFY(m_project->AddPanelEntry("7", "Sete", TPanelType::ptQZ_F1));
        // Files go when the name before the extension is PANEL07, in either case and with any of
        // these extensions. PANEL071 and PANEL17 belong to other names, and PANEL07 without an
        // extension stays as well.
        for (const char* f :
             {"PANEL07.XML", "PANEL07.HIS", "panel07.cur", "PANEL071.XML", "PANEL07", "PANEL17.XML"})
            QVERIFY(writeBytes(work(f), "x"));
        QVERIFY(m_project->DeletePanel(0));
        QStringList left = QDir(m_work).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left, (QStringList{"PANEL07", "PANEL071.XML", "PANEL17.XML", "Project.XML"}));
    }

    // A Panel_ID from a damaged or hostile index never becomes a pattern or a path.
    void hostileIdentifiersDeleteNothing_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("wildcard") << QByteArray("*");
        // Used as a pattern after PANEL, this would match all three panel files written below.
        QTest::newRow("one wildcard digit") << QByteArray("0*");
        QTest::newRow("path") << QByteArray("../../x");
        QTest::newRow("empty") << QByteArray("");
    }

    void hostileIdentifiersDeleteNothing() {
        QFETCH(QByteArray, id);
        openIndex(indexWithPanels({id}));
        for (const char* f : {"PANEL01.XML", "PANEL02.HIS", "PANEL0.XML"})
            QVERIFY(writeBytes(work(f), "x"));
        QVERIFY(writeBytes(m_dir->filePath("x.XML"), "outside"));
        // The entry can still be removed, so a damaged index can be tidied up; only the deletion
        // of files is skipped.
        QVERIFY(m_project->DeletePanel(0));
        QCOMPARE(m_project->PanelCount(), 0);
        // The three panel files and the index.
        QCOMPARE(QDir(m_work).entryList(QDir::Files).size(), 4);
        QVERIFY(QFileInfo::exists(m_dir->filePath("x.XML")));
    }

    // Two entries naming one identifier: deleting one leaves the files of the other.
    void duplicateIdentifierKeepsTheOtherPanelsFiles() {
        // "3" and "03" are different texts but the same number, so both entries stand for
        // PANEL03.XML. The check for another user has to compare numbers, or the file would go
        // with the first entry.
        openIndex(indexWithPanels({"3", "03"}));
        QVERIFY(writeBytes(work("PANEL03.XML"), "x"));
        QVERIFY(m_project->DeletePanel(0));
        QVERIFY(QFileInfo::exists(work("PANEL03.XML")));
    }

    void swapWithoutSaveLeavesTheFile() {
        QVERIFY(m_project->AddPanel("A", TPanelType::ptQZ_F1));
        QVERIFY(m_project->AddPanel("B", TPanelType::ptQMH_AF1));
        const QByteArray saved = readBytes(m_index);
        QVERIFY(m_project->SwapPanels(0, 1));
        // Unlike AddPanel and DeletePanel, SwapPanels changes only the document. The new order is
        // lost unless the caller saves the index.
        QCOMPARE(readBytes(m_index), saved);
        QString first;
        m_project->GetPanelName(1, first);
        QCOMPARE(first, QStringLiteral("B"));
        QCOMPARE(panelIds(*m_project), (QStringList{"2", "1"}));
        // With two entries the positions are 0 and 1, so 2 is out of range.
        QVERIFY(!m_project->SwapPanels(0, 2));
        QVERIFY(m_project->SaveIndex());
        QVERIFY(readBytes(m_index).indexOf("PanelName=\"B\"") <
                readBytes(m_index).indexOf("PanelName=\"A\""));
    }

    void panelAttributeNames_data() {
        // Panel attribute names are matched without regard to case, unlike those of GetIndexAttr.
        // The underscore still counts: "panel_id" is found, "PanelId" is not.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("panel_id") << "panel_id"
                                  << "4";
        QTest::newRow("Panel_ID") << "Panel_ID"
                                  << "4";
        QTest::newRow("PANELNAME") << "PANELNAME"
                                   << "Quatro";
        QTest::newRow("status") << "status"
                                << "Rasc.";
        QTest::newRow("ItemName") << "ItemName"
                                  << "unchanged";
        QTest::newRow("PanelId") << "PanelId"
                                 << "unchanged";
    }

    void panelAttributeNames() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QVERIFY(m_project->AddPanelEntry("4", "Quatro", TPanelType::ptQZ_F1));
        QString text = "unchanged";
        m_project->GetPanelAttr(0, name, text);
        QCOMPARE(text, expected);
        // With one entry these are the positions just outside it: 1 when counting from 0, and 0
        // and 2 when counting from 1. Each call must leave the text alone.
        QString outside = "unchanged";
        m_project->GetPanelAttr(1, "PANEL_ID", outside);
        m_project->GetPanelId(0, outside);
        m_project->GetPanelId(2, outside);
        QCOMPARE(outside, QStringLiteral("unchanged"));
    }

    void panelTypeNames() {
        openIndex(indexWithPanels({"1", "2"}));
        // Entry 1 holds "QZ-F1" from the file. Entry 2 gets the type by its full name and stores
        // it without the "pt" but with the underscore, as "QZ_F1". Both spellings must read back
        // as ptQZ_F1.
        QVERIFY(m_project->SetPanelType(2, "ptQZ_F1"));
        QString hyphens, underscores;
        m_project->GetPanelTypeName(1, hyphens);
        m_project->GetPanelTypeName(2, underscores);
        QCOMPARE(hyphens, QStringLiteral("ptQZ_F1"));
        QCOMPARE(underscores, QStringLiteral("ptQZ_F1"));
        QString stored;
        m_project->GetPanelAttr(1, "PanelType", stored);
        QCOMPARE(stored, QStringLiteral("QZ_F1"));
        QVERIFY(m_project->SetPanelName(1, "Novo nome"));
        QString name;
        m_project->GetPanelName(1, name);
        QCOMPARE(name, QStringLiteral("Novo nome"));
    }

    void saveIndexWhenTheFileIsGone() {
        QVERIFY(QFile::remove(m_index));
        // Reports success but does not create the file again, so true from SaveIndex does not
        // prove that the file exists.
        QVERIFY(m_project->SaveIndex());
        QVERIFY(!QFileInfo::exists(m_index));
        const QString other = m_dir->filePath("Saved.XML");
        // Needs no file under the old name: the document in memory is written to the new path. It
        // does fail, below, when the target folder does not exist.
        QVERIFY(m_project->RenameIndex(other));
        QCOMPARE(readBytes(other), NewProjectIndexXml("Obra Norte", kFirstProjectVersion, QDate(2024, 3, 5)));
        QVERIFY(!m_project->RenameIndex(m_dir->filePath("no/such/Project.XML")));
    }

    // A panel file that cannot be written leaves no entry behind.
    void addPanelWriteFailure() {
        // A folder with the name of the panel file makes the write fail without any change of
        // permissions. This failure arrives as an exception, while a failed index save makes
        // AddPanel return false.
        QVERIFY(QDir().mkdir(work("PANEL01.XML")));
        QVERIFY_THROWS_EXCEPTION(Error, m_project->AddPanel("A", TPanelType::ptQZ_F1));
        QCOMPARE(m_project->PanelCount(), 0);
        QVERIFY(!readBytes(m_index).contains("<Panel"));
    }

    // An index that cannot be saved takes the new entry and its file back, and says so.
    void addPanelIndexSaveFailure() {
        // The same trick on the index: the panel file can be written, but the save that follows
        // cannot succeed, so both steps have to be undone.
        QVERIFY(QFile::remove(m_index));
        QVERIFY(QDir().mkdir(m_index));
        QVERIFY(!m_project->AddPanel("A", TPanelType::ptQZ_F1));
        QVERIFY(!m_project->LastFileError().isEmpty());
        QCOMPARE(m_project->PanelCount(), 0);
        QVERIFY(!QFileInfo::exists(work("PANEL01.XML")));
        QVERIFY(!m_project->AddPanelEntry("3", "B", TPanelType::ptQZ_F1));
        QCOMPARE(m_project->PanelCount(), 0);
    }

    void deletePanelIndexSaveFailureKeepsEntryAndFiles() {
        QVERIFY(m_project->AddPanel("A", TPanelType::ptQZ_F1));
        QVERIFY(QFile::remove(m_index));
        QVERIFY(QDir().mkdir(m_index));
        // The files must outlive a failed save, since the index still names the panel. The entry
        // comes back with its attributes, as the status below shows, not just with its identifier.
        QVERIFY(!m_project->DeletePanel(0));
        QCOMPARE(panelIds(*m_project), QStringList{"1"});
        QString status;
        m_project->GetPanelStatus(1, status);
        QCOMPARE(status, QStringLiteral("Rasc."));
        QVERIFY(QFileInfo::exists(work("PANEL01.XML")));
    }
};

// Runs with a core application only, so no display is needed. The .moc file has to be included
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
