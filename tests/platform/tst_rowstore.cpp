/*
 * Tests a RowStore and its Dataset cursors against small XML files on disk. A mapping says which
 * elements become rows and which attributes become fields; open reads the file into rows, post
 * puts an edit into the store, and applyUpdates writes the pending changes to the file. The tests
 * follow that path, reading the file back next to what the cursors show. They share one folder,
 * one path and one store pointer; before each test the sample file is written afresh and opened by
 * a new store. Tests that need other content write their own file and open it.
 */
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/BatchScope.h"
#include "platform/RowStore.h"
#include "platform/tst_xmllint.h"
#include "support/FifoWatchdog.h"
#include "support/TmpfsMount.h"

using namespace q4726;

namespace {

// An empty dataset name makes a group element, which has no rows of its own: its attributes belong
// to the dataset around it. Head, for example, carries Title, a field of dsRoot. The vectors come
// in by value and are moved on, so the calls in sampleMapping can nest braces without further
// copies here.
XmlElementDef element(const char* name, const char* dataset, std::vector<XmlAttrDef> attrs,
                      std::vector<XmlElementDef> children = {}) {
    return XmlElementDef{QString::fromLatin1(name), QString::fromLatin1(dataset), std::move(attrs),
                         std::move(children)};
}

// A small tree with every kind of order: numeric keys with a calculated field, text keys, file order, nested
// rows two levels deep, a root row fed from a group element, attributes renamed to other fields.
XmlMapping sampleMapping() {
    // The tests lean on these details: changing a width, a key or the place of Head as first child
    // of the root breaks expectations far below.
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro de teste");
    // The number beside a field is its width in characters, so Name takes 8 and Id takes 5. An
    // Integer order names its key and then a calculated field that gives the key as a number; Text
    // and File orders have no such field. dsLoop sorts as text on purpose, since "10" then comes
    // before "2".
    m.datasets = {
        {"dsRoot", {}, {{"Title", 10}, {"Note", 50}}, RowOrder::File, {}, {}},
        {"dsItem", "Item", {{"Id", 5}, {"Name", 8}}, RowOrder::Integer, "Id", "IdInteger"},
        {"dsSub", "Sub", {{"V", 4}}, RowOrder::File, {}, {}},
        {"dsLoop", "Loop", {{"Num", 50}, {"Cls", 50}}, RowOrder::Text, "Num", {}},
        {"dsDev", "Dev", {{"Add", 50}, {"Kind", 50}}, RowOrder::Integer, "Add", "AddInteger"},
        {"dsNote", "Note", {{"Text", 50}}, RowOrder::File, {}, {}},
    };
    // Dev sits inside Loop and Sub inside Item, which is what makes dsLoop and dsItem their
    // masters; the group elements between them and the root add no level of rows. The name Note is
    // used twice: as an attribute of Notes it feeds the root row, as a child element it is a row
    // of dsNote.
    m.root =
        element("Root", "dsRoot", {},
                {
                    element("Head", "", {{"Title", "Title"}}),
                    element("Items", "", {},
                            {element("Item", "dsItem", {{"Id", "Id"}, {"Name", "Name"}},
                                     {element("Sub", "dsSub", {{"V", "V"}})})}),
                    element("Loops", "", {},
                            {element("Loop", "dsLoop", {{"Num", "Num"}, {"Class", "Cls"}},
                                     {element("Dev", "dsDev", {{"Add", "Add"}, {"Kind", "Kind"}})})}),
                    element("Notes", "", {{"Note", "Note"}}, {element("Note", "dsNote", {{"Text", "Text"}})}),
                });
    return m;
}

// Written in the writer's own layout, so that a write without edits gives these bytes back.
const QByteArray kSample = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<Root>\r\n"
                           "  <Head Title=\"T\"/>\r\n"
                           "  <Items>\r\n"
                           "    <Item Id=\"10\" Name=\"ten\">\r\n"
                           "      <Sub V=\"a\"/>\r\n"
                           "      <Sub V=\"b\"/>\r\n"
                           "    </Item>\r\n"
                           "    <Item Id=\"9\" Name=\"nine\"/>\r\n"
                           "    <Item Id=\"x\" Name=\"ex\"/>\r\n"
                           "    <Item Id=\"2\" Name=\"two\">\r\n"
                           "      <Sub V=\"c\"/>\r\n"
                           "    </Item>\r\n"
                           "    <Item Id=\"\" Name=\"blank\"/>\r\n"
                           "    <Item Id=\"1\" Name=\"One\"/>\r\n"
                           "  </Items>\r\n"
                           "  <Loops>\r\n"
                           "    <Loop Num=\"2\" Class=\"B\">\r\n"
                           "      <Dev Add=\"5\" Kind=\"k5\"/>\r\n"
                           "      <Dev Add=\"3\" Kind=\"k3\"/>\r\n"
                           "    </Loop>\r\n"
                           "    <Loop Num=\"10\" Class=\"C\"/>\r\n"
                           "    <Loop Num=\"1\" Class=\"A\">\r\n"
                           "      <Dev Add=\"7\" Kind=\"k7\"/>\r\n"
                           "    </Loop>\r\n"
                           "  </Loops>\r\n"
                           "  <Notes Note=\"n\">\r\n"
                           "    <Note Text=\"z\"/>\r\n"
                           "    <Note Text=\"a\"/>\r\n"
                           "  </Notes>\r\n"
                           "</Root>";

// Collects the field in shown order, which for a nested dataset means the rows of the current
// master row. The walk moves the real cursor and leaves it at eof, so a test that goes on with the
// dataset has to place the cursor again, as postResortsOnKeyChange does with first().
QStringList column(Dataset& ds, const QString& field) {
    QStringList values;
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.field(field);
    return values;
}

// A file that cannot be opened gives the same result as an empty one, so a comparison with
// expected bytes fails instead of stopping the run.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters because tests write shorter content over the sample, and the old tail would
// otherwise stay behind. The check macros leave a function with a bare return, which is why this
// returns nothing. The file is closed when f goes out of scope, so the caller can open it at once.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls init and cleanup around
// each of them, or around each data row where a _data function exists. The store is new every
// time, but m_dir lives as long as the object, so a file left there by one test is still there in
// the next.
class TestRowStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<RowStore> m_store;

    // The reference stays usable across close and a new open of the same store, which readErrors
    // and closeAndReopen rely on. It ends with the store, so it must not be kept past cleanup.
    Dataset& ds(const char* name) { return m_store->dataset(QString::fromLatin1(name)); }

    // Keys twice, blank, signed, no number and none, in no order; shown: e f g b d h a, then c and 12.
    void openNumbers(const QTemporaryDir& dir) {
        const QString path = dir.filePath(QStringLiteral("Numbers.xml"));
        // Blanks and a plus sign do not stop a key from reading as a number: " 7 " equals "7" and
        // "+3" is 3. Row b stands before row d in the file, so it leads among the two sevens. The
        // last name is "12" so that a search by number in a field other than the key has something
        // to find.
        writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root><Items>"
                       "<Item Id=\"10\" Name=\"a\"/><Item Id=\" 7 \" Name=\"b\"/><Item Id=\"x\" Name=\"c\"/>"
                       "<Item Id=\"7\" Name=\"d\"/><Item Id=\"-2\" Name=\"e\"/><Item Id=\"+3\" Name=\"f\"/>"
                       "<Item Id=\"\" Name=\"12\"/><Item Id=\"5\" Name=\"g\"/><Item Id=\"8\" Name=\"h\"/>"
                       "</Items></Root>");
        // Replaces the sample that init opened; the store needs no close in between.
        m_store->open(path);
    }

private slots:
    // The sample is written again each time because many tests change it through applyUpdates. A
    // new store also means that a writer set by one test does not reach the next.
    void init() {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Sample.xml"));
        writeAll(m_path, kSample);
        m_store = std::make_unique<RowStore>(sampleMapping());
        m_store->open(m_path);
    }
    // Ends the store before the next init rewrites the file under it.
    void cleanup() { m_store.reset(); }

    // A faulty mapping is refused by the constructor, before any file is involved.
    void mappingIsChecked() {
        XmlMapping bad = sampleMapping();
        // children[0] is Head, whose attributes belong to dsRoot, and dsRoot has no field Missing.
        bad.root.children[0].attributes.push_back({QStringLiteral("Other"), QStringLiteral("Missing")});
        QVERIFY_THROWS_EXCEPTION(Error, RowStore{bad});
        // Starts again from a good mapping, so that the second refusal can come from nothing but
        // the two attributes, Title and Again, that feed the same field.
        bad = sampleMapping();
        bad.root.children[0].attributes.push_back({QStringLiteral("Again"), QStringLiteral("Title")});
        QVERIFY_THROWS_EXCEPTION(Error, RowStore{bad});
        // Both lookups pass over what is not a row or not needed: the master of dsDev is the
        // dataset of Loop, not the group Loops, and the path of dsSub starts below the root
        // element, with backslashes between names.
        QCOMPARE(masterOf(sampleMapping(), QStringLiteral("dsDev")), QStringLiteral("dsLoop"));
        QCOMPARE(elementPathOf(sampleMapping(), QStringLiteral("dsSub")), QStringLiteral("Items\\Item\\Sub"));
    }

    void sortOrders_data() {
        // The file holds the Item keys as 10, 9, x, 2, blank, 1. Sorted by number they are 1, 2,
        // 9, 10, and the two that are no number follow as they stand in the file, x before blank.
        // As text, the Loop keys 2, 10, 1 become 1, 10, 2.
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numeric key, non-numeric keys after in file order")
            << "dsItem"
            << "Name" << QStringList{"One", "two", "nine", "ten", "ex", "blank"};
        // For a key that is no number the calculated field reads empty rather than 0, which would
        // look like a real key.
        QTest::newRow("calculated key") << "dsItem"
                                        << "IdInteger" << QStringList{"1", "2", "9", "10", "", ""};
        QTest::newRow("text key") << "dsLoop"
                                  << "Num" << QStringList{"1", "10", "2"};
        QTest::newRow("file order") << "dsNote"
                                    << "Text" << QStringList{"z", "a"};
    }
    void sortOrders() {
        QFETCH(QString, dataset);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        // The sort is done by open, so the rows are compared without any edit or move before.
        QCOMPARE(column(m_store->dataset(dataset), field), expected);
    }

    // What the store reads of a file's elements and attributes, the file being the root around the body.
    void valuesReadFromTheFile_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("references in a value")
            << QByteArray("<Items><Item Id=\"1\" Name=\"a&amp;b&#38;c&lt;&#x41;&quot;&apos;&gt;\"/></Items>")
            << "dsItem"
            << "Name" << QStringList{"a&b&c<A\"'>"};
        // References are resolved once. "&amp;#60;" gives the text "&#60;", and a second pass over
        // it would wrongly turn that into "<".
        QTest::newRow("an escaped reference stays text")
            << QByteArray("<Items><Item Id=\"1\" Name=\"&amp;#60;&amp;amp;\"/></Items>") << "dsItem"
            << "Name" << QStringList{"&#60;&amp;"};
        // XML turns a literal tab or line end inside an attribute into a space, and CR LF counts
        // as one line end, so it gives one space and not two. A newline written as a reference is
        // kept, which is the form a writer needs if line breaks are to survive.
        QTest::newRow("blanks in a value are spaces, a newline reference a newline")
            << QByteArray("<Items><Item Id=\"1\" Name=\"a\tb\nc\r\nd&#10;e\"/></Items>") << "dsItem"
            << "Name" << QStringList{"a b c d\ne"};
        // The bytes are UTF-8, while the last character comes as a reference beyond the BMP and
        // takes two QChars in the resulting string.
        QTest::newRow("characters beyond ASCII")
            << QByteArray("<Items><Item Id=\"1\" Name=\"Endere\xc3\xa7o \xe2\x82\xac &#x1F525;\"/></Items>")
            << "dsItem"
            << "Name" << QStringList{QStringLiteral("Endereço € 🔥")};
        // A reader of the field cannot tell a missing attribute from an empty one; both rows give
        // "".
        QTest::newRow("a missing attribute reads empty")
            << QByteArray("<Items><Item Id=\"1\"/><Item Id=\"2\" Name=\"\"/></Items>") << "dsItem"
            << "Name" << QStringList{"", ""};
        // The first Head fills the root row and the second must not overwrite it.
        QTest::newRow("a second group element is passed over")
            << QByteArray("<Head Title=\"first\"/><Head Title=\"second\"/>") << "dsRoot"
            << "Title" << QStringList{"first"};
        QTest::newRow("rows of a second group element are passed over")
            << QByteArray(
                   "<Items><Item Id=\"1\" Name=\"a\"/></Items><Items><Item Id=\"2\" Name=\"b\"/></Items>")
            << "dsItem"
            << "Name" << QStringList{"a"};
        // A row has to stand directly under the element the mapping names. The Item inside Other
        // is one level too deep, and the reader still has to find its way back to the Item after
        // it.
        QTest::newRow("rows inside an unknown element are passed over")
            << QByteArray("<Items><Other><Item Id=\"5\" Name=\"in\"/></Other><Item Id=\"6\" Name=\"out\"/>"
                          "</Items>")
            << "dsItem"
            << "Name" << QStringList{"out"};
        // The cursor of dsLoop stands on Loop 1, so the Dev with 8 under Loop 2 is not shown, and
        // the 9 inside Junk is no row at all. What is left, 4 and 2, is shown by number as 2, 4.
        QTest::newRow("nested rows keep file order under their own master")
            << QByteArray(
                   "<Loops><Loop Num=\"1\"><Dev Add=\"4\"/><Junk><Dev Add=\"9\"/></Junk><Dev Add=\"2\"/>"
                   "</Loop><Loop Num=\"2\"><Dev Add=\"8\"/></Loop></Loops>")
            << "dsDev"
            << "Add" << QStringList{"2", "4"};
        // The comment, the CDATA section and the instruction each hold text that looks like an
        // Item. If any of them were taken for markup, the list would have more than one entry.
        QTest::newRow("text, comments and instructions between elements")
            << QByteArray("<Items><!-- <Item Id=\"7\"/> --><Item Id=\"1\" Name=\"a\">t<![CDATA[<Item/>]]>"
                          "</Item><?pi <Item?></Items>")
            << "dsItem"
            << "Name" << QStringList{"a"};
        // Elements and attributes differ here: a prefix bound to a namespace does not keep an
        // element from being a row, but in the next case it does keep an attribute from being the
        // field.
        QTest::newRow("an element in a declared namespace is read by its local name")
            << QByteArray("<Items xmlns:p=\"urn:p\"><p:Item Id=\"7\" Name=\"p\"/></Items>") << "dsItem"
            << "Name" << QStringList{"p"};
        QTest::newRow("an attribute in a namespace is not the field")
            << QByteArray("<Items xmlns:p=\"urn:p\"><Item Id=\"7\" p:Name=\"p\"/></Items>") << "dsItem"
            << "Name" << QStringList{""};
        // An unbound prefix does not fail the open; the element is skipped and the plain Item
        // after it is still read.
        QTest::newRow("an element whose prefix nothing binds is passed over")
            << QByteArray("<Items><q:Item Id=\"8\" Name=\"q\"/><Item Id=\"9\" Name=\"plain\"/></Items>")
            << "dsItem"
            << "Name" << QStringList{"plain"};
    }
    // The body is put inside Root and opened in place of the sample. Nested datasets show the rows
    // of the first master row, since no cursor is moved after the open.
    void valuesReadFromTheFile() {
        QFETCH(QByteArray, body);
        QFETCH(QString, dataset);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Values.xml"));
        writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root>" + body + "</Root>");
        m_store->open(path);
        QCOMPARE(column(m_store->dataset(dataset), field), expected);
    }

    // First means first in shown order: One is the last Item in the file, and the first Dev is 7
    // because it belongs to Loop 1. Record numbers count from 1.
    void cursorsStartOnFirstRows() {
        QCOMPARE(ds("dsRoot").field("Title"), QStringLiteral("T"));
        QCOMPARE(ds("dsItem").field("Name"), QStringLiteral("One"));
        QCOMPARE(ds("dsLoop").field("Num"), QStringLiteral("1"));
        QCOMPARE(ds("dsDev").field("Add"), QStringLiteral("7"));
        QCOMPARE(ds("dsItem").recNo(), 1);
        QVERIFY(ds("dsItem").bof());
    }

    // Loop 2 holds Dev 5 and 3 in the file, Loop 1 holds 7 and Loop 10 holds none, so the three
    // masters give a sorted list, a single row and an empty dataset.
    void childShowsOnlyMasterRows() {
        Dataset& loops = ds("dsLoop");
        Dataset& devs = ds("dsDev");
        QVERIFY(loops.locate("Num", "2"));
        QCOMPARE(column(devs, "Add"), (QStringList{"3", "5"}));
        // column left the cursor at eof, so it is put on a row other than the first; otherwise the
        // reset by the master's move below would not show.
        devs.last();
        QCOMPARE(devs.field("Add"), QStringLiteral("5"));
        // Moving the master puts the child on its first row again.
        loops.first();
        QCOMPARE(devs.recordCount(), 1);
        QCOMPARE(devs.field("Add"), QStringLiteral("7"));
        // With no rows under the master the child is at eof, and reading a field throws instead of
        // giving an empty value.
        QVERIFY(loops.locate("Num", "10"));
        QVERIFY(devs.eof());
        QCOMPARE(devs.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(RowStoreError, devs.field("Add"));
        // Locating the same master row again keeps the child where it is.
        QVERIFY(loops.locate("Num", "2"));
        // Coming from Loop 10 the child starts on 3, and this step takes it to 5. A second locate
        // of Loop 2 must not put it back on 3.
        devs.next();
        QVERIFY(loops.locate("Num", "2"));
        QCOMPARE(devs.field("Add"), QStringLiteral("5"));
    }

    // Dev 5 exists in the file, but under Loop 2. While Loop 1 is current the search has to miss
    // it, and the master must not be moved to reach it.
    void locateWithinMasterRowsOnly() {
        Dataset& loops = ds("dsLoop");
        Dataset& devs = ds("dsDev");
        QVERIFY(loops.locate("Num", "1"));
        QVERIFY(!devs.locate("Add", "5"));
        QCOMPARE(devs.field("Add"), QStringLiteral("7")); // not found: the cursor stays
        QVERIFY(loops.locate("Num", "2"));
        QVERIFY(devs.locate("Add", "5"));
        QCOMPARE(devs.field("Kind"), QStringLiteral("k5"));
    }

    // Field names and values are both matched without regard to case, and a calculated field can
    // be searched like a stored one.
    void locateIgnoresCase_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("value") << "Name"
                               << "ONE"
                               << "One";
        QTest::newRow("field name") << "NAME"
                                    << "nine"
                                    << "nine";
        QTest::newRow("key spelled ID") << "ID"
                                        << "x"
                                        << "ex";
        QTest::newRow("calculated field") << "idinteger"
                                          << "10"
                                          << "ten";
    }
    void locateIgnoresCase() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, name);
        Dataset& items = ds("dsItem");
        // The last row is the blank one, which no case looks for, so a match shows that the search
        // also covers rows before the cursor.
        items.last();
        QVERIFY(items.locate(field, value));
        QCOMPARE(items.field("Name"), name);
    }

    // A miss returns false and leaves the cursor on the row found before, still readable.
    void locateNumber() {
        Dataset& items = ds("dsItem");
        QVERIFY(items.locateNumber("Id", 9));
        QCOMPARE(items.field("Name"), QStringLiteral("nine"));
        QVERIFY(!items.locateNumber("Id", 99));
        QCOMPARE(items.field("Name"), QStringLiteral("nine"));
    }

    // The first shown row whose field reads as the number: keys with blanks and signs, keys twice (the
    // first in file order), rows without a number, a field that is not the key, and a key edited but not yet
    // posted (the locate posts it first). Not found leaves the cursor where it was.
    void locateNumberFindsTheFirstShownRow_data() {
        // The test first changes row h to key 4 and name "moved". The shown order is then e -2, f
        // 3, moved 4, g 5, b 7, d 7, a 10, and after them c and 12, which have no number. So 6
        // falls in a gap, while -3 and 11 lie outside the keys.
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("found"); // the row's Name; empty when none is found
        QTest::newRow("key twice: the first in the file") << "Id" << qint64(7) << "b";
        QTest::newRow("the calculated key") << "IdInteger" << qint64(7) << "b";
        QTest::newRow("key spelled in capitals") << "ID" << qint64(5) << "g";
        QTest::newRow("negative") << "Id" << qint64(-2) << "e";
        QTest::newRow("with a plus sign") << "Id" << qint64(3) << "f";
        QTest::newRow("the largest") << "Id" << qint64(10) << "a";
        QTest::newRow("between two keys") << "Id" << qint64(6) << "";
        QTest::newRow("above every key") << "Id" << qint64(11) << "";
        QTest::newRow("below every key") << "Id" << qint64(-3) << "";
        // The row named 12 has an empty key, so a search that stopped at the last numbered key, or
        // looked in Id, would miss it.
        QTest::newRow("a field that is not the key") << "Name" << qint64(12) << "12";
        // Key 4 exists nowhere but in the open edit, so this row can be found only after the edit
        // has been posted and the rows sorted again.
        QTest::newRow("edited, not posted") << "Id" << qint64(4) << "moved";
    }
    void locateNumberFindsTheFirstShownRow() {
        QFETCH(QString, field);
        QFETCH(qint64, number);
        QFETCH(QString, found);
        QTemporaryDir dir;
        openNumbers(dir);
        Dataset& items = ds("dsItem");
        QVERIFY(items.locate("Name", "h"));
        // The edit is left open on purpose; posting it is the work of locateNumber.
        items.edit();
        items.setField("Id", "4");
        items.setField("Name", "moved");
        // Read while the edit is open, so this is already "moved", the name the row keeps if
        // nothing is found.
        const QString before = items.field("Name");
        QCOMPARE(items.locateNumber(field, number), !found.isEmpty());
        QCOMPARE(items.field("Name"), found.isEmpty() ? before : found);
        // The edit is posted whether or not the number is found, so a miss also ends in Browse.
        QCOMPARE(items.state(), Dataset::State::Browse);
    }

    // Wherever the cursor stands, the first row with the number is found.
    void locateNumberFromAnyRow_data() {
        // These cases start on, next to, before and behind the target, where a search that begins
        // at the cursor could stop at the wrong one of two equal keys or miss a row further up.
        QTest::addColumn<QString>("from"); // the Name of the row the cursor stands on
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("found");
        QTest::newRow("on the second of two equal keys") << "d" << qint64(7) << "b";
        QTest::newRow("on the first of two equal keys") << "b" << qint64(7) << "b";
        QTest::newRow("the row before the first") << "g" << qint64(7) << "b";
        QTest::newRow("the row before the second") << "b" << qint64(8) << "h";
        QTest::newRow("on the row itself") << "h" << qint64(8) << "h";
        QTest::newRow("on the first row") << "e" << qint64(-2) << "e";
        QTest::newRow("the next one to the first row") << "e" << qint64(3) << "f";
        QTest::newRow("on a row without a number") << "c" << qint64(10) << "a";
        QTest::newRow("after the numbered rows") << "a" << qint64(7) << "b";
        QTest::newRow("further back") << "a" << qint64(-2) << "e";
        // No row has 6, so the name given as found is the starting row, where the cursor has to
        // stay.
        QTest::newRow("a number between") << "g" << qint64(6) << "g";
    }
    void locateNumberFromAnyRow() {
        QFETCH(QString, from);
        QFETCH(qint64, number);
        QFETCH(QString, found);
        QTemporaryDir dir;
        openNumbers(dir);
        Dataset& items = ds("dsItem");
        QVERIFY(items.locate("Name", from));
        // A different row at the end means a hit. If the cursor ends where it began, it is a hit
        // only when that row's own key is the number: h with 8 is one, g with key 5 and a search
        // for 6 is not. The key of b is " 7 ", hence the trim.
        const bool expected = found != from || items.field("Id").trimmed().toLongLong() == number;
        QCOMPARE(items.locateNumber("Id", number), expected);
        QCOMPARE(items.field("Name"), found);
        // bof stays false even when the row found is e, the first one shown, although it is true
        // right after an open.
        QVERIFY(!items.eof());
        QVERIFY(!items.bof());
        // A walk from there goes on from the row found.
        const int at = items.recNo();
        // Shows that the search leaves a proper position and not just readable fields: from b,
        // record 4, the next step gives record 5. The minimum allows for a start on the last row,
        // where the record number cannot go past the count.
        items.next();
        QCOMPARE(items.recNo(), qMin(at + 1, items.recordCount()));
    }

    // Misuse is reported by an exception, not by an empty value or a silent return, both on an
    // open and on a closed store.
    void readErrors() {
        Dataset& items = ds("dsItem");
        QVERIFY_THROWS_EXCEPTION(RowStoreError, items.field("Nope"));
        // dsItem has six rows, so 7 is the first number past the end.
        QVERIFY_THROWS_EXCEPTION(RowStoreError, items.moveTo(7));
        QVERIFY_THROWS_EXCEPTION(RowStoreError, items.setField("Name", "x")); // not in edit
        QVERIFY_THROWS_EXCEPTION(RowStoreError, m_store->dataset("dsNothing"));
        // The Dataset taken before the close still answers. Questions about its state give a plain
        // answer, closed, eof and no rows, while reading, moving and editing throw.
        m_store->close();
        QVERIFY(!items.isOpen());
        QVERIFY(items.eof());
        QCOMPARE(items.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(RowStoreError, items.field("Name"));
        QVERIFY_THROWS_EXCEPTION(RowStoreError, items.first());
        QVERIFY_THROWS_EXCEPTION(RowStoreError, items.edit());
    }

    // An open edit is visible through field() at once, but it counts as a change only when it is
    // posted, and only if a value really differs.
    void editPostCancelAndChangeCount() {
        Dataset& items = ds("dsItem");
        QVERIFY(items.locate("Name", "two"));
        items.edit();
        items.setField("Name", "deux");
        QCOMPARE(items.field("Name"), QStringLiteral("deux"));
        // Cancel puts the old value back and leaves no trace in the count.
        items.cancel();
        QCOMPARE(items.field("Name"), QStringLiteral("two"));
        QCOMPARE(m_store->changeCount(), 0);

        // Storing what is already there is no change.
        items.edit();
        items.setField("name", "two");
        items.post();
        QCOMPARE(m_store->changeCount(), 0);

        items.edit();
        items.setField("Name", "deux");
        items.post();
        QCOMPARE(items.field("Name"), QStringLiteral("deux"));
        QCOMPARE(m_store->changeCount(), 1);
        QCOMPARE(ds("dsNote").changeCount(), 1); // the tree's count, whichever dataset asks

        // Moving the cursor posts an open edit.
        items.edit();
        items.setField("Name", "zwei");
        // The step posts the edit and takes the count from 1 to 2. The name is not the key, so the
        // row keeps its place in the order.
        items.next();
        QCOMPARE(m_store->changeCount(), 2);
        QVERIFY(items.locate("Name", "zwei"));
    }

    void widths_data() {
        // Name is 8 characters wide and Id 5, so each pair of cases lies on the limit and one past
        // it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fits");
        QTest::newRow("at the width") << "Name"
                                      << "12345678" << true;
        QTest::newRow("one over") << "Name"
                                  << "123456789" << false;
        QTest::newRow("key at its width") << "Id"
                                          << "12345" << true;
        QTest::newRow("key over") << "Id"
                                  << "123456" << false;
        // Seven digits and one character beyond the BMP make nine QChars but eight characters,
        // which just fits.
        QTest::newRow("a character outside the BMP counts once")
            << "Name" << QString::fromUtf8("1234567\U0001F525") << true;
        // This value and the next are one QChar long, so the width cannot be what refuses them:
        // XML 1.0 has no way to hold either.
        QTest::newRow("control character") << "Name" << QString(QChar(1)) << false;
        QTest::newRow("lone surrogate") << "Name" << QString(QChar(0xD800)) << false;
        // Both characters are allowed, but a literal tab or line feed would be read back as a
        // space. The value comes through the file unchanged only if the writer puts them out as
        // references.
        QTest::newRow("tab and line feed") << "Name"
                                           << "a\tb\nc" << true;
    }
    void widths() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, fits);
        Dataset& items = ds("dsItem");
        QVERIFY(items.locate("Name", "nine"));
        items.edit();
        items.setField(field, value);
        if (fits) {
            items.post();
            QCOMPARE(items.field(field), value);
            QCOMPARE(m_store->changeCount(), 1);
            m_store->applyUpdates();
            // A second store reads the file, so the value compared has been through writing and
            // parsing and does not come from the first store's memory. The row is looked up by its
            // new name if that was edited, and by the old one otherwise.
            RowStore again(sampleMapping());
            again.open(m_path);
            QVERIFY(again.dataset("dsItem").locate("Name", field == "Name" ? value : "nine"));
            QCOMPARE(again.dataset("dsItem").field(field), value);
            return;
        }
        // A refused post keeps the edit open, so that a caller can correct the value or cancel;
        // here the cancel brings the old name back.
        QVERIFY_THROWS_EXCEPTION(RowStoreError, items.post());
        QCOMPARE(items.state(), Dataset::State::Edit); // nothing stored, the edit is still open
        QCOMPARE(m_store->changeCount(), 0);
        items.cancel();
        QVERIFY(items.field("Name") == QStringLiteral("nine"));
    }

    // The message has to name the field and hold both the width, 8, and the length of the value,
    // 9, so that a user can see what to shorten.
    void tooLongMessageIsClear() {
        Dataset& items = ds("dsItem");
        items.edit();
        items.setField("Name", "123456789");
        try {
            items.post();
            QFAIL("post accepted a value longer than its field");
        } catch (const RowStoreError& e) {
            QVERIFY2(e.message().contains("Name") && e.message().contains('8') && e.message().contains('9'),
                     e.what());
        }
    }

    // The width applies to values set by an edit, not to what the file already holds:
    // "nine-and-more" has 13 characters in a field of 8. Checking each field of the row at post
    // would make such rows impossible to edit.
    void fileValuesLongerThanWidthAreKept() {
        QByteArray bytes = kSample;
        bytes.replace("Name=\"nine\"", "Name=\"nine-and-more\"");
        writeAll(m_path, bytes);
        m_store->open(m_path);
        Dataset& items = ds("dsItem");
        QVERIFY(items.locate("Name", "nine-and-more"));
        // Another field of the row can still be edited; the long value goes back to the file whole.
        items.edit();
        items.setField("Id", "8");
        items.post();
        m_store->applyUpdates();
        QVERIFY(readAll(m_path).contains("<Item Id=\"8\" Name=\"nine-and-more\"/>"));
    }

    void fittedNeverSplitsReferences_data() {
        // The width in these cases is 8, that of Name.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "abc"
                               << "abc";
        QTest::newRow("plain cut") << "abcdefghij"
                                   << "abcdefgh";
        // A cut after 8 characters would leave "abcde&#3", a broken reference, so the text is cut
        // before the ampersand and comes out shorter than the width.
        QTest::newRow("reference split") << "abcde&#39;x"
                                         << "abcde";
        // The reference ends exactly on the eighth character and is kept.
        QTest::newRow("reference whole") << "abc&#39;xyz"
                                         << "abc&#39;";
        // The ampersand is the eighth character here, but what follows does not form a reference,
        // so it is an ordinary character and stays.
        QTest::newRow("ampersand without reference") << "abcdefg&hij"
                                                     << "abcdefg&";
        // Counted in characters, the pair is the eighth and fits whole; a cut after eight QChars
        // would leave half of it.
        QTest::newRow("surrogate pair")
            << QString::fromUtf8("abcdefg\U0001F525x") << QString::fromUtf8("abcdefg\U0001F525");
    }
    void fittedNeverSplitsReferences() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ds("dsItem").fitted("Name", value), expected);
    }

    // Key 10 becomes 0, which moves the row from fourth place to first when it is posted.
    void postResortsOnKeyChange() {
        Dataset& items = ds("dsItem");
        QVERIFY(items.locate("Name", "ten"));
        items.edit();
        items.setField("Id", "0");
        items.post();
        QCOMPARE(items.field("Name"), QStringLiteral("ten")); // the cursor stays on the row
        QCOMPARE(items.recNo(), 1);
        QCOMPARE(column(items, "Name"), (QStringList{"ten", "One", "two", "nine", "ex", "blank"}));
        // Its nested rows go with it.
        items.first();
        QCOMPARE(column(ds("dsSub"), "V"), (QStringList{"a", "b"}));
    }

    void appendAndInsertUnderMaster() {
        Dataset& loops = ds("dsLoop");
        Dataset& devs = ds("dsDev");
        QVERIFY(loops.locate("Num", "2"));
        // The new row belongs to the master row current at this moment, Loop 2. Moving to Loop 1
        // further down shows that it did not end up there.
        devs.append();
        devs.setField("Add", "4");
        devs.setField("Kind", "k4");
        devs.post();
        QCOMPARE(devs.field("Add"), QStringLiteral("4"));
        QCOMPARE(column(devs, "Add"), (QStringList{"3", "4", "5"}));
        loops.first();
        QCOMPARE(column(devs, "Add"), QStringList{"7"});

        // Rows in file order are added at the end, whether appended or inserted.
        Dataset& notes = ds("dsNote");
        notes.first();
        notes.insert();
        notes.setField("Text", "m");
        notes.post();
        QCOMPARE(column(notes, "Text"), (QStringList{"z", "a", "m"}));

        // A nested row under a new master row posts the master first.
        loops.append();
        loops.setField("Num", "3");
        devs.append();
        QCOMPARE(loops.state(), Dataset::State::Browse);
        devs.setField("Add", "1");
        devs.post();
        QCOMPARE(loops.field("Num"), QStringLiteral("3"));
        QCOMPARE(column(loops, "Num"), (QStringList{"1", "10", "2", "3"}));
        // One change for each posted row: Dev 4, note m, Loop 3 and Dev 1. The Loop counts
        // although its post came from the append on dsDev.
        QCOMPARE(m_store->changeCount(), 4);

        m_store->applyUpdates();
        const QByteArray written = readAll(m_path);
        // In the file a new row goes before the first row that sorts after it; the rows read keep their
        // order.
        QVERIFY(written.contains("      <Dev Add=\"4\" Kind=\"k4\"/>\r\n"
                                 "      <Dev Add=\"5\" Kind=\"k5\"/>\r\n"
                                 "      <Dev Add=\"3\" Kind=\"k3\"/>\r\n"));
        // No Loop key sorts after "3" as text. Fields that were not set, Class and Kind, are still
        // written, as empty attributes.
        QVERIFY(written.contains(
            "<Loop Num=\"3\" Class=\"\">\r\n      <Dev Add=\"1\" Kind=\"\"/>\r\n    </Loop>"));
    }

    // The file starts with key 10, which sorts after 3, so the new row becomes the first Item in
    // the file although it is the third one shown.
    void newRowTakesItsSortedPlaceInTheFile() {
        Dataset& items = ds("dsItem");
        items.append();
        items.setField("Id", "3");
        items.post();
        m_store->applyUpdates();
        // It goes before the first row of the file that sorts after it; the rows read stay where they were.
        QVERIFY(readAll(m_path).contains("<Item Id=\"10\" Name=\"ten\">"));
        QVERIFY(readAll(m_path).indexOf("<Item Id=\"3\" Name=\"\"/>") < readAll(m_path).indexOf("Id=\"10\""));
        // The rows read are not put in order in the file, yet the cursor still shows them sorted
        // after the write.
        QCOMPARE(column(items, "Id"), (QStringList{"1", "2", "3", "9", "10", "x", ""}));
    }

    void rootHoldsOneRow() {
        // The root element can stand just once in a file, so a second row is refused at the append
        // itself, and the dataset does not stay in an insert state.
        QVERIFY_THROWS_EXCEPTION(RowStoreError, ds("dsRoot").append());
        QCOMPARE(ds("dsRoot").state(), Dataset::State::Browse);
    }

    // Row ten has two Sub rows. They go with it as a single change, and the Sub of another Item
    // has to stay.
    void deleteTakesNestedRows() {
        Dataset& items = ds("dsItem");
        QVERIFY(items.locate("Name", "ten"));
        items.deleteRow();
        QCOMPARE(items.field("Name"), QStringLiteral("ex")); // the next row
        QCOMPARE(m_store->changeCount(), 1);
        m_store->applyUpdates();
        const QByteArray written = readAll(m_path);
        QVERIFY(!written.contains("ten"));
        QVERIFY(!written.contains("<Sub V=\"a\"/>"));
        QVERIFY(written.contains("<Sub V=\"c\"/>"));

        // Deleting the last row leaves the one before it current; deleting all leaves the dataset empty.
        items.last();
        items.deleteRow();
        QCOMPARE(items.field("Name"), QStringLiteral("ex"));
        // There is no next() in the loop because deleting already moves the cursor to the
        // following row; a further step would skip every second row.
        for (items.first(); !items.eof();)
            items.deleteRow();
        QCOMPARE(items.recordCount(), 0);
        QVERIFY(items.eof());
        QVERIFY_THROWS_EXCEPTION(RowStoreError, items.deleteRow());
        // The group element is still written when its last row is gone.
        m_store->applyUpdates();
        QVERIFY(readAll(m_path).contains("<Items/>"));
    }

    // A row that was never posted is simply dropped: the two notes of the sample remain and
    // nothing is pending.
    void deleteWhileInsertingCancels() {
        Dataset& notes = ds("dsNote");
        notes.append();
        notes.deleteRow();
        QCOMPARE(notes.recordCount(), 2);
        QCOMPARE(m_store->changeCount(), 0);
    }

    // Compares every byte, so it also covers CR LF, the indentation, the missing line end after
    // the root and the order of the rows, which must be that of the file and not the sorted one.
    void writeWithoutEditsGivesTheFileBack() { QCOMPARE(m_store->toXml(), kSample); }

    // The input has no XML declaration, so the encoding reads empty and the declaration written
    // names none. What the mapping knows is written even if the input lacked it: Head, Loops and
    // Notes appear, with empty attributes where they have any.
    void writerKeepsGroupsAndAttributes() {
        // Missing group elements and attributes come back empty; content the mapping does not know is
        // dropped.
        writeAll(m_path, "<Root><Extra Keep=\"no\"/><Items><Item Id=\"1\" Unknown=\"u\"/></Items></Root>");
        m_store->open(m_path);
        QCOMPARE(m_store->encoding(), QString());
        QCOMPARE(m_store->toXml(), QByteArray("<?xml version=\"1.0\"?>\r\n"
                                              "<Root>\r\n"
                                              "  <Head Title=\"\"/>\r\n"
                                              "  <Items>\r\n"
                                              "    <Item Id=\"1\" Name=\"\"/>\r\n"
                                              "  </Items>\r\n"
                                              "  <Loops/>\r\n"
                                              "  <Notes Note=\"\"/>\r\n"
                                              "</Root>"));
    }

    // The file is read straight after each apply, so a write put off until later would fail here.
    // The second round shows that a store goes on working after its first write.
    void applyWritesBeforeReturning() {
        Dataset& root = ds("dsRoot");
        root.edit();
        root.setField("Title", "first");
        root.post();
        m_store->applyUpdates();
        QCOMPARE(m_store->changeCount(), 0);
        QVERIFY(readAll(m_path).contains("<Head Title=\"first\"/>"));
        root.edit();
        root.setField("Title", "second");
        root.post();
        QVERIFY(readAll(m_path).contains("<Head Title=\"first\"/>")); // posted, not yet applied
        m_store->applyUpdates();
        QVERIFY(readAll(m_path).contains("<Head Title=\"second\"/>"));
        Q4726_VERIFY_XMLLINT(m_path);
    }

    void applyWithNothingPendingLeavesTheFileAlone() {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Three days back is far from the present, so any write, even one of the same bytes, shows
        // in the modification time. The file is opened for reading and writing because setFileTime
        // needs an open file and the content must stay.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        // Reads that post back what they read.
        Dataset& items = ds("dsItem");
        // Posting the values just read leaves nothing pending, so the apply after the loop has no
        // reason to write.
        for (items.first(); !items.eof(); items.next()) {
            items.edit();
            items.setField("Name", items.field("Name"));
            items.post();
        }
        m_store->applyUpdates();
        QCOMPARE(QFileInfo(m_path).lastModified(), old);
        QCOMPARE(readAll(m_path), kSample);
    }

    void failedApplyKeepsChangesPending() {
        int calls = 0;
        // Stands in for the store's own writer and fails on each call. The counter shows that a
        // failed apply does not try again by itself.
        m_store->setWriter([&](const QString&, const QByteArray&) {
            ++calls;
            throw Error(QStringLiteral("disco cheio"));
        });
        Dataset& root = ds("dsRoot");
        root.edit();
        root.setField("Title", "lost?");
        root.post();
        try {
            m_store->applyUpdates();
            QFAIL("a failed write was reported as stored");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains("disco cheio"), e.what());
        }
        // The error reaches the caller, and the change stays counted, so a later apply can still
        // store it.
        QCOMPARE(calls, 1);
        QCOMPARE(m_store->changeCount(), 1);
        QCOMPARE(readAll(m_path), kSample); // what was saved before is still there

        // The next apply, once writing works again, stores every pending change.
        m_store->setWriter({});
        Dataset& notes = ds("dsNote");
        notes.edit();
        notes.setField("Text", "y");
        notes.post();
        m_store->applyUpdates();
        QCOMPARE(m_store->changeCount(), 0);
        const QByteArray written = readAll(m_path);
        // The apply writes the whole tree, so the edit that failed earlier goes to the file
        // together with the new one.
        QVERIFY(written.contains("Title=\"lost?\""));
        QVERIFY(written.contains("<Note Text=\"y\"/>"));
    }

    // Here the store's own writer fails, since the folder went away after the open. The change
    // stays pending, and the folder is not made again just to hold the file.
    void failedApplyIntoVanishedFolder() {
        QTemporaryDir gone;
        const QString path = gone.filePath(QStringLiteral("Sample.xml"));
        writeAll(path, kSample);
        RowStore store(sampleMapping());
        store.open(path);
        QVERIFY(gone.remove());
        Dataset& root = store.dataset("dsRoot");
        root.edit();
        root.setField("Title", "x");
        root.post();
        QVERIFY_THROWS_EXCEPTION(Error, store.applyUpdates());
        QCOMPARE(store.changeCount(), 1);
        QVERIFY(!QFileInfo::exists(path));
    }

    void applyOnAFullDiskKeepsTheFileAndTheChanges() {
        // The store's own writer on a real disk that has no room left.
        TmpfsMount disk(m_dir.filePath(QStringLiteral("disk")));
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        const QString path = disk.filePath(QStringLiteral("Sample.xml"));
        writeAll(path, kSample);
        RowStore store(sampleMapping());
        store.open(path);
        // Filled after the open, so that the read works and the write alone runs out of room.
        QVERIFY2(disk.fill(), qPrintable(disk.error()));

        Dataset& root = store.dataset("dsRoot");
        root.edit();
        root.setField("Title", "full");
        root.post();
        Dataset& items = store.dataset("dsItem");
        // The new row makes the file longer than the one on disk, and a second dataset takes part
        // in the failed apply.
        items.append();
        items.setField("Id", "77");
        items.setField("Name", QString(8, QLatin1Char('n')));
        items.post();
        try {
            store.applyUpdates();
            QFAIL("an apply on a full disk was reported as stored");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("No space left on device")), e.what());
        }
        // The old file must be whole, not cut short by the attempt.
        QCOMPARE(readAll(path), kSample);
        QCOMPARE(store.changeCount(), 2);
        // Hidden files are listed too, so a temporary file left by the failed write would show.
        // The listing sorts without regard to case, which puts filler before Sample.xml.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"filler", "Sample.xml"}));

        // Once there is room again, the same pending changes are stored by a plain second apply,
        // without being entered again.
        QVERIFY2(disk.release(), qPrintable(disk.error()));
        store.applyUpdates();
        QCOMPARE(store.changeCount(), 0);
        const QByteArray written = readAll(path);
        QVERIFY(written.contains("<Head Title=\"full\"/>"));
        QVERIFY(written.contains("<Item Id=\"77\" Name=\"nnnnnnnn\"/>"));
        Q4726_VERIFY_XMLLINT(path);
    }

    // A writer that puts a new file in place of the old one would give it default permissions
    // unless it carries the old ones over. The sample is closed to group and others first, and the
    // apply must not open it to them.
    void applyKeepsPermissions() {
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        Dataset& root = ds("dsRoot");
        root.edit();
        root.setField("Title", "secret");
        root.post();
        m_store->applyUpdates();
        const QFileDevice::Permissions p = QFileInfo(m_path).permissions();
        QVERIFY(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(!(p & others));
    }

    void batchScopeWritesOnceAndTheSameBytes() {
        // One by one.
        const auto edits = [](RowStore& store) {
            // Applies after each row, as code without a batch would. Name is not the key of
            // dsItem, so the walk is not disturbed by rows changing place.
            Dataset& items = store.dataset("dsItem");
            for (items.first(); !items.eof(); items.next()) {
                items.edit();
                items.setField("Name", items.field("Name").toUpper());
                items.post();
                store.applyUpdates();
            }
            items.first();
            items.deleteRow();
            store.applyUpdates();
        };
        edits(*m_store);
        const QByteArray oneByOne = readAll(m_path);

        // Puts the starting bytes back, so that both runs do the same edits on the same content
        // and their files can be compared.
        writeAll(m_path, kSample);
        RowStore batched(sampleMapping());
        batched.open(m_path);
        int writes = 0;
        // Counts and then hands on to the real writer, because the bytes on disk are compared at
        // the end.
        batched.setWriter([&](const QString& path, const QByteArray& bytes) {
            ++writes;
            RowStore::writeAtomically(path, bytes);
        });
        {
            BatchScope scope(batched);
            {
                BatchScope inner(batched);
                edits(batched);
                // Committing the inner scope writes nothing while the outer one is open; the
                // applies inside edits were held back in the same way. The single write comes with
                // the outer commit.
                inner.commit();
            }
            QCOMPARE(writes, 0);
            QCOMPARE(readAll(m_path), kSample);
            scope.commit();
        }
        QCOMPARE(writes, 1);
        QCOMPARE(batched.changeCount(), 0);
        QCOMPARE(readAll(m_path), oneByOne);
    }

    // Leaving a scope without commit neither writes nor discards: the edit stays pending after the
    // exception. The writer here only counts, so the sample on disk is not touched.
    void batchScopeLeftByExceptionKeepsChangesPending() {
        int writes = 0;
        m_store->setWriter([&](const QString&, const QByteArray&) { ++writes; });
        try {
            BatchScope scope(*m_store);
            Dataset& root = ds("dsRoot");
            root.edit();
            root.setField("Title", "pending");
            root.post();
            // Held back by the scope, and so still pending when the exception ends it.
            m_store->applyUpdates();
            throw Error(QStringLiteral("interrompido"));
        } catch (const Error&) {
        }
        QCOMPARE(writes, 0);
        QCOMPARE(m_store->changeCount(), 1);
        // With the scope gone an apply writes at once again, which shows that the exception did
        // not leave the store stuck in a batch.
        m_store->applyUpdates();
        QCOMPARE(writes, 1);
    }

    // Opens the sample by a name that differs in case. The store takes over the name found on disk
    // and writes there, so no second file SAMPLE.XML appears beside the first.
    void fileFoundUnderAnotherCaseIsWrittenBack() {
        RowStore store(sampleMapping());
        store.open(m_dir.filePath(QStringLiteral("SAMPLE.XML")));
        QCOMPARE(QFileInfo(store.filePath()).fileName(), QStringLiteral("Sample.xml"));
        Dataset& root = store.dataset("dsRoot");
        root.edit();
        root.setField("Title", "case");
        root.post();
        store.applyUpdates();
        QVERIFY(readAll(m_path).contains("Title=\"case\""));
        // The folder is shared by all tests, so this list holds only as long as no earlier test
        // leaves a file in it. failedOpenLeavesTheStoreClosed does leave some and comes later in
        // the class; its place after this test matters.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"Sample.xml"});
    }

    // A post without an apply lives in memory alone: the close drops it without writing, and the
    // count goes back to 0. The Dataset reference from before the close is used again after the
    // new open.
    void closeAndReopen() {
        Dataset& items = ds("dsItem");
        items.edit();
        items.setField("Name", "dropped");
        items.post();
        m_store->close();
        QCOMPARE(m_store->changeCount(), 0);
        m_store->open(m_path);
        QCOMPARE(column(items, "Name").first(), QStringLiteral("One"));
    }

    void failedOpenLeavesTheStoreClosed() {
        const QString broken = m_dir.filePath(QStringLiteral("Broken.xml"));
        // Half of the sample breaks off in the middle of the tree, so the parser fails after it
        // may already have read some rows. None of them may be left, and the sample that was open
        // before is closed as well.
        writeAll(broken, kSample.left(kSample.size() / 2));
        QVERIFY_THROWS_EXCEPTION(Error, m_store->open(broken));
        QVERIFY(!m_store->isOpen());
        QVERIFY(!ds("dsItem").isOpen());
        // A file of another kind is refused rather than emptied on the next write.
        const QString other = m_dir.filePath(QStringLiteral("Other.xml"));
        // Well-formed, but its root is Common and not Root. Opened with this mapping it would have
        // no known content, and the next write would lose what it held.
        writeAll(other, "<?xml version=\"1.0\"?><Common/>");
        QVERIFY_THROWS_EXCEPTION(Error, m_store->open(other));
        QCOMPARE(readAll(other), QByteArray("<?xml version=\"1.0\"?><Common/>"));
        // A named pipe is refused before it is opened, where the open would wait for a writer.
        const QString pipe = m_dir.filePath(QStringLiteral("Pipe.xml"));
        QVERIFY(makeFifo(pipe));
        // Set up before the open, so that it can tell afterwards whether the open waited on the
        // pipe.
        FifoWatchdog watchdog(pipe);
        try {
            m_store->open(pipe);
            QFAIL("a named pipe was opened as a file");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("not a regular file")), e.what());
        }
        QVERIFY2(!watchdog.fired(), "the open waited on the named pipe");
        QVERIFY(!m_store->isOpen());
        // The folder outlives this test, and a pipe left in it would make a plain open for reading
        // wait for a writer.
        QVERIFY(QFile::remove(pipe));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
