/*
 * Checks how RowStore and the XML loader under it treat bytes on disk: which encodings are read,
 * what an edit writes back, and which files are refused. Helpers build a small Doc/Item document
 * as raw bytes, a test writes it to a temporary directory, opens it through the mapping, often
 * edits a field and applies the change, then compares the file byte for byte with the expected
 * document. Where a second opinion is needed, xmllint reads the same file. The refusal tests
 * expect an XmlLoadError of a given kind and a store that stays closed.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/RowStore.h"
#include "platform/XmlEncoding.h"
#include "platform/XmlReader.h"
#include "platform/tst_xmllint.h"

using namespace q4726;

namespace {

// One row with one text attribute: enough to carry every character through a file.
XmlMapping textMapping() {
    XmlMapping m;
    m.fileTitle = QStringLiteral("ficheiro de teste");
    m.datasets = {{"dsDoc", {}, {{"Text", 200}, {"Other", 200}}, RowOrder::File, {}, {}}};
    // Doc carries the dataset and its Item child supplies the two fields, so the tests can edit
    // dsDoc directly without first moving to a row or adding one.
    m.root = XmlElementDef{
        "Doc", "dsDoc", {}, {XmlElementDef{"Item", "", {{"Text", "Text"}, {"Other", "Other"}}, {}}}};
    return m;
}

// A file that cannot be opened gives an empty array, so a comparison with a non-empty expected
// document fails instead of stopping the run.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opened without QIODevice::Text, so the CRLF pairs and the high bytes reach the disk exactly as
// given on every platform.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Serves both as input and as expected output, so its layout has to match what the store writes:
// CRLF line ends, two spaces of indentation, Other after Text, and no line end after the root. The
// text goes in unescaped; the caller passes bytes already in the named encoding, with any
// references spelled out.
QByteArray document(const QByteArray& encoding, const QByteArray& text) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<Doc>\r\n  <Item Text=\"" + text +
           "\" Other=\"\"/>\r\n</Doc>";
}

// A document whose one item has the two attributes, given as bytes.
QByteArray item(const QByteArray& encoding, const QByteArray& text, const QByteArray& other) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<Doc>\r\n  <Item Text=\"" + text +
           "\" Other=\"" + other + "\"/>\r\n</Doc>";
}

// n attributes with distinct names, each with a leading space.
QByteArray attributes(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out;
}

// With a byte order mark.
QByteArray utf16le(const QString& text) {
    // size() counts UTF-16 code units, hence two bytes for each. The units are copied in the
    // host's byte order, which agrees with the FF FE mark on a little-endian machine.
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

// Qt Test runs each private slot as a test and calls it once for each row of the slot with the
// same name plus _data. The slots share only the temporary directory, which is deleted with the
// object. Each test writes its own file before opening it, and rows that reuse a name overwrite
// the earlier content, so no test depends on another having run.
class TestXml : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Each code page: a character it has is written as its own byte, one it lacks as a character reference,
    // and both come back; xmllint reads the same text.
    void codePages_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("native");
        QTest::addColumn<QByteArray>("nativeBytes");
        QTest::addColumn<QString>("lacking");
        QTest::addColumn<QByteArray>("lackingBytes");
        // The reference holds the decimal Unicode code point, not a byte of some code page: U+0416
        // is 0x416, which is 1046.
        QTest::newRow("windows-1250") << "windows-1250" << QString::fromUtf8("őŁ") << QByteArray("\xF5\xA3")
                                      << QString::fromUtf8("Ж") << QByteArray("&#1046;");
        QTest::newRow("windows-1251") << "windows-1251" << QString::fromUtf8("Жя") << QByteArray("\xC6\xFF")
                                      << QString::fromUtf8("é") << QByteArray("&#233;");
        QTest::newRow("windows-1252") << "windows-1252" << QString::fromUtf8("€é") << QByteArray("\x80\xE9")
                                      << QString::fromUtf8("Ж") << QByteArray("&#1046;");
        QTest::newRow("windows-1253") << "windows-1253" << QString::fromUtf8("Ωα") << QByteArray("\xD9\xE1")
                                      << QString::fromUtf8("Ж") << QByteArray("&#1046;");
        QTest::newRow("windows-1254") << "windows-1254" << QString::fromUtf8("ğŞ") << QByteArray("\xF0\xDE")
                                      << QString::fromUtf8("Ж") << QByteArray("&#1046;");
        QTest::newRow("windows-1255") << "windows-1255" << QString::fromUtf8("אש") << QByteArray("\xE0\xF9")
                                      << QString::fromUtf8("é") << QByteArray("&#233;");
        QTest::newRow("windows-1256") << "windows-1256" << QString::fromUtf8("عب") << QByteArray("\xDA\xC8")
                                      << QString::fromUtf8("Ж") << QByteArray("&#1046;");
        QTest::newRow("windows-1257") << "windows-1257" << QString::fromUtf8("āŠ") << QByteArray("\xE2\xD0")
                                      << QString::fromUtf8("Ж") << QByteArray("&#1046;");
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << QString::fromUtf8("éÿ") << QByteArray("\xE9\xFF")
                                    << QString::fromUtf8("€") << QByteArray("&#8364;");
        // QString stores this character as two surrogates, and the writer has to join them into
        // one reference: 0x1F525 is 128293. Two references, one for each surrogate, would not be
        // valid XML.
        QTest::newRow("outside the BMP") << "windows-1252" << QString::fromUtf8("é") << QByteArray("\xE9")
                                         << QString::fromUtf8("\U0001F525") << QByteArray("&#128293;");
        QTest::newRow("UTF-8") << "UTF-8" << QString::fromUtf8("Жé") << QByteArray("Жé")
                               << QString::fromUtf8("\U0001F525") << QByteArray("\xF0\x9F\x94\xA5");
        // A zero-width no-break space inside a value is a character like any other, not a byte-order mark.
        QTest::newRow("UTF-8 U+FEFF") << "UTF-8" << QString::fromUtf8("a\uFEFFb")
                                      << QByteArray("a\xEF\xBB\xBF"
                                                    "b")
                                      << QString(QChar(0xFEFF)) << QByteArray("\xEF\xBB\xBF");
        // windows-1252 has no byte for U+FEFF, so here the same character comes out as a
        // reference, 0xFEFF being 65279.
        QTest::newRow("windows-1252 U+FEFF") << "windows-1252" << QString::fromUtf8("é") << QByteArray("\xE9")
                                             << QString(QChar(0xFEFF)) << QByteArray("&#65279;");
    }
    void codePages() {
        QFETCH(QString, encoding);
        QFETCH(QString, native);
        QFETCH(QByteArray, nativeBytes);
        QFETCH(QString, lacking);
        QFETCH(QByteArray, lackingBytes);
        const QString path = m_dir.filePath(encoding + ".xml");
        // The starting file fixes the encoding through its declaration, and the store has to keep
        // that encoding when it writes the new text.
        writeAll(path, document(encoding.toLatin1(), "plain"));

        RowStore store(textMapping());
        store.open(path);
        QCOMPARE(store.encoding(), encoding);
        Dataset& doc = store.dataset("dsDoc");
        // The order matters: edit() opens the row for change, post() completes the change in the
        // dataset, and applyUpdates() brings it to the file that is read back below.
        doc.edit();
        doc.setField("Text", native + lacking);
        doc.post();
        store.applyUpdates();

        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes, document(encoding.toLatin1(), nativeBytes + lackingBytes));
        // Encoders commonly put a question mark in place of a character they cannot write, so a
        // third one would show lost text. The two allowed are in the opening and the closing of
        // the XML declaration.
        QVERIFY(!bytes.contains('?') || bytes.count('?') == 2); // only the declaration's
        Q4726_VERIFY_XMLLINT(path);
        QVERIFY(q4726::test::xmllintAsUtf8(path).contains(native + lacking));

        // A second store has nothing in memory from the first, so the value can only come from the
        // file.
        RowStore again(textMapping());
        again.open(path);
        QCOMPARE(again.dataset("dsDoc").field("Text"), native + lacking);
    }

    void escapesRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        // Values are written between double quotes, so the double quote has to be escaped while
        // the apostrophe can stay as it is.
        QTest::newRow("markup") << "a&b<c>d\"e'f" << QByteArray("a&amp;b&lt;c&gt;d&quot;e'f");
        // The value holds the characters of a reference as plain text. Escaping the ampersand
        // keeps them so; written bare, they would come back as quote marks.
        QTest::newRow("escaped quotes stay as text")
            << "O&#39;Neil &#34;x&#34;" << QByteArray("O&amp;#39;Neil &amp;#34;x&amp;#34;");
        // An XML parser turns a literal tab or line end inside an attribute value into a space.
        // Only character references bring these three characters back.
        QTest::newRow("line ends and tab") << "a\r\nb\tc" << QByteArray("a&#13;&#10;b&#9;c");
        // Without a DTD an attribute counts as character data, so a parser neither trims nor joins
        // its spaces and they need no escaping.
        QTest::newRow("spaces kept") << "  two  spaces " << QByteArray("  two  spaces ");
    }
    void escapesRoundTrip() {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        const QString path = m_dir.filePath("escapes.xml");
        writeAll(path, document("windows-1252", ""));
        RowStore store(textMapping());
        store.open(path);
        Dataset& doc = store.dataset("dsDoc");
        doc.edit();
        doc.setField("Text", value);
        doc.post();
        store.applyUpdates();
        QCOMPARE(readAll(path), document("windows-1252", written));
        Q4726_VERIFY_XMLLINT(path);
        RowStore again(textMapping());
        again.open(path);
        QCOMPARE(again.dataset("dsDoc").field("Text"), value);
    }

    // References are decoded exactly once. In Text, the escaped ampersand becomes a plain one and
    // the rest stays, giving O&#39;Neil; in Other, the reference itself becomes the apostrophe. A
    // second decoding pass would make both fields equal and fail the first check.
    void bothQuoteFormsAreRead() {
        const QString path = m_dir.filePath("quotes.xml");
        writeAll(path, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                       "<Doc><Item Text=\"O&amp;#39;Neil\" Other=\"O&#39;Neil\"/></Doc>");
        RowStore store(textMapping());
        store.open(path);
        QCOMPARE(store.dataset("dsDoc").field("Text"), QStringLiteral("O&#39;Neil"));
        QCOMPARE(store.dataset("dsDoc").field("Other"), QStringLiteral("O'Neil"));
    }

    void declarationOnItsOwnLineAfterRewrite() {
        // The layout the declaration rewrite leaves: declaration, an empty line, the content, an empty line.
        const QString path = m_dir.filePath("rewritten.xml");
        writeAll(path,
                 "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n<Doc>\r\n  <Item Text=\"\xC6\"/>"
                 "\r\n</Doc>\r\n\r\n");
        RowStore store(textMapping());
        store.open(path);
        QCOMPARE(store.dataset("dsDoc").field("Text"), QString::fromUtf8("Ж"));
        // Nothing was edited, yet the output has a single line break between declaration and root:
        // the empty line of the input is not carried over.
        QVERIFY(store.toXml().startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Doc>"));
    }

    void setEncodingRewritesInTheNewCodePage() {
        const QString path = m_dir.filePath("relabel.xml");
        // The byte E9 is é in windows-1252. windows-1251 has no é, so after the change of encoding
        // the same character has to appear as the reference &#233; and not as the old byte.
        writeAll(path, document("windows-1252", "\xE9"));
        RowStore store(textMapping());
        store.open(path);
        store.setEncoding("windows-1251");
        // The new encoding counts as a pending change by itself, so applyUpdates() rewrites the
        // file although no field was edited.
        QCOMPARE(store.changeCount(), 1);
        store.applyUpdates();
        QCOMPARE(readAll(path), document("windows-1251", "&#233;"));
        // An unknown name throws and leaves the encoding set before in place.
        QVERIFY_THROWS_EXCEPTION(Error, store.setEncoding("no-such-code-page"));
        QCOMPARE(store.encoding(), QStringLiteral("windows-1251"));
    }

    // The expected kind travels as an int, which Qt Test can store and print without the enum
    // being registered as a metatype.
    void refusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("doctype with entity") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Doc [<!ENTITY "
                                                           "e \"boom\">]>\n<Doc><Item Text=\"&e;\"/></Doc>")
                                             << int(XmlLoadError::Doctype);
        QTest::newRow("external entity")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE Doc [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                   "<Doc><Item Text=\"&e;\"/></Doc>")
            << int(XmlLoadError::Doctype);
        QTest::newRow("external DTD")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Doc SYSTEM \"http://127.0.0.1:9/x.dtd\"><Doc/>")
            << int(XmlLoadError::Doctype);
        QTest::newRow("entity nests")
            << QByteArray(
                   "<?xml version=\"1.0\"?><!DOCTYPE Doc [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                   "<Doc><Item Text=\"&b;\"/></Doc>")
            << int(XmlLoadError::Doctype);
        // Two hyphens inside a comment are not well-formed, so this file has an error before its
        // DOCTYPE. It must still be refused for the DOCTYPE: a parser that recovered and applied
        // the defaults would add 300 attributes to each of 100 items, 30000 in all, from a small
        // file.
        QByteArray defaults = "<?xml version=\"1.0\"?><!-- a -- b --><!DOCTYPE Doc [<!ATTLIST Item";
        for (int i = 0; i < 300; ++i)
            defaults += " d" + QByteArray::number(i) + " CDATA \"x\"";
        defaults += ">]><Doc>" + QByteArray("<Item/>").repeated(100) + "</Doc>";
        QTest::newRow("attribute defaults after a broken comment") << defaults << int(XmlLoadError::Doctype);
        // With no DOCTYPE in the file, an entity that is not predefined is a plain syntax error,
        // so the kind differs from the rows above.
        QTest::newRow("undeclared entity")
            << QByteArray("<?xml version=\"1.0\"?><Doc><Item Text=\"&e;\"/></Doc>")
            << int(XmlLoadError::Malformed);
        // The encoding name starts after 30 characters, so a cut at 40 leaves it as windows-12
        // with no closing quote. The file counts as malformed, not as one with an unknown
        // encoding.
        QTest::newRow("truncated") << document("windows-1252", "x").left(40) << int(XmlLoadError::Malformed);
        QTest::newRow("empty") << QByteArray() << int(XmlLoadError::Malformed);
        QTest::newRow("bad byte for windows-1252")
            << document("windows-1252", "a\x81z") << int(XmlLoadError::Encoding);
        QTest::newRow("bad byte for windows-1251")
            << document("windows-1251", "a\x98z") << int(XmlLoadError::Encoding);
        // C3 opens a two-byte UTF-8 sequence, and z cannot be its second byte.
        QTest::newRow("bad UTF-8") << document("UTF-8", "a\xC3z") << int(XmlLoadError::Encoding);
        QTest::newRow("unknown encoding") << document("x-unknown-77", "a") << int(XmlLoadError::Encoding);
        // The length is given because the data starts with a zero byte, at which a plain string
        // constructor would stop. It is 3 control bytes plus the 7 letters.
        QTest::newRow("binary junk") << QByteArray("\x00\x01\x02garbage", 10) << int(XmlLoadError::Malformed);
    }
    void refusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        const QString path = m_dir.filePath("refused.xml");
        writeAll(path, bytes);
        RowStore store(textMapping());
        try {
            store.open(path);
            QFAIL("the file was accepted");
        } catch (const XmlLoadError& e) {
            // The kind is compared as well as the refusal, so a file turned down for the wrong
            // reason also fails.
            QCOMPARE(int(e.kind()), kind);
            QVERIFY2(e.message().contains("refused.xml"), e.what());
        }
        // A failed open has to leave the store closed, with no half-loaded document to edit or
        // write back.
        QVERIFY(!store.isOpen());
        QCOMPARE(readAll(path), bytes); // untouched
    }

    void sizeCap() {
        const QString path = m_dir.filePath("big.xml");
        // The 3000 characters of text alone exceed the cap of 2048 set below. The error message
        // must name that cap.
        QByteArray big = document("UTF-8", QByteArray(3000, 'x'));
        writeAll(path, big);
        RowStore store(textMapping());
        store.setMaxFileSize(2048);
        try {
            store.open(path);
            QFAIL("an oversized file was accepted");
        } catch (const XmlLoadError& e) {
            QCOMPARE(e.kind(), XmlLoadError::TooLarge);
            QVERIFY2(e.message().contains("2048"), e.what());
        }
        QVERIFY(!store.isOpen());
        // The limit is inclusive: a file of exactly the maximum size opens. The same store is used
        // again, which also shows that a refusal does not spoil later calls.
        store.setMaxFileSize(big.size());
        store.open(path);
        QVERIFY(store.isOpen());
    }

    void missingFile() {
        RowStore store(textMapping());
        try {
            store.open(m_dir.filePath("absent.xml"));
            QFAIL("a missing file opened");
        } catch (const XmlLoadError& e) {
            QCOMPARE(e.kind(), XmlLoadError::Unreadable);
        }
        // Opening must not create the file as a side effect.
        QVERIFY(!QFile::exists(m_dir.filePath("absent.xml")));
    }

    // A letter and the point after it stay two characters, and a write of another setting gives back the
    // file byte for byte.
    void hebrewPointsStayApart_data() {
        QTest::addColumn<int>("letter");
        // These 27 bytes are the Hebrew letters of windows-1255, E0 to FA, which stand for U+05D0
        // to U+05EA in the same order.
        for (int letter = 0xE0; letter <= 0xFA; ++letter)
            QTest::addRow("letter %02X", letter) << letter;
    }
    void hebrewPointsStayApart() {
        QFETCH(int, letter);
        QByteArray bytes;
        QString expected;
        // Letters and points both keep their order between the code page and Unicode, so an offset
        // is enough. Letter F9 with point D1 gives U+05E9 and U+05C1. A converter that composed
        // them into the single character U+FB2A would fail the comparison with the expected text.
        const char32_t letterChar = U'\u05D0' + char32_t(letter - 0xE0);
        for (int point = 0xC0; point <= 0xD3; ++point) {
            if (point == 0xCA) // not in the code page
                continue;
            bytes += char(letter);
            bytes += char(point);
            bytes += ' ';
            const char32_t pair[] = {letterChar, U'\u05B0' + char32_t(point - 0xC0), U' '};
            expected += QString::fromUcs4(pair, 3);
        }
        const QString path = m_dir.filePath("hebrew.xml");
        writeAll(path, item("windows-1255", bytes, "a"));

        RowStore store(textMapping());
        store.open(path);
        QCOMPARE(store.encoding(), QStringLiteral("windows-1255"));
        Dataset& doc = store.dataset("dsDoc");
        QCOMPARE(doc.field("Text"), expected);
        // Only Other changes, but the whole file is written again, so the bytes of Text pass
        // through both decoding and encoding.
        doc.edit();
        doc.setField("Other", "b");
        doc.post();
        store.applyUpdates();
        QCOMPARE(readAll(path), item("windows-1255", bytes, "b"));
    }

    // Every byte a code page has is read as one character, the one an independent reader gives it, and
    // written back as the same byte; every byte it lacks is refused.
    void everyByteRoundTrips_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("lacking");
        // Each list holds the bytes from 80 to FF to which the code page assigns no character. The
        // test derives the accepted bytes from it, so a wrong entry fails either as a refused good
        // byte or as an accepted bad one.
        QTest::newRow("windows-1250") << "windows-1250" << QByteArray("\x81\x83\x88\x90\x98");
        QTest::newRow("windows-1251") << "windows-1251" << QByteArray("\x98");
        QTest::newRow("windows-1252") << "windows-1252" << QByteArray("\x81\x8D\x8F\x90\x9D");
        QTest::newRow("windows-1253") << "windows-1253"
                                      << QByteArray("\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F"
                                                    "\xAA\xD2\xFF");
        QTest::newRow("windows-1254") << "windows-1254" << QByteArray("\x81\x8D\x8E\x8F\x90\x9D\x9E");
        QTest::newRow("windows-1255") << "windows-1255"
                                      << QByteArray("\x81\x8A\x8C\x8D\x8E\x8F\x90\x9A\x9C\x9D\x9E\x9F\xCA\xD9"
                                                    "\xDA\xDB\xDC\xDD\xDE\xDF\xFB\xFC\xFF");
        QTest::newRow("windows-1256") << "windows-1256" << QByteArray();
        QTest::newRow("windows-1257")
            << "windows-1257" << QByteArray("\x81\x83\x88\x8A\x8C\x90\x98\x9A\x9C\x9F\xA1\xA5");
        QTest::newRow("windows-1258") << "windows-1258" << QByteArray("\x81\x8A\x8D\x8E\x8F\x90\x9A\x9D\x9E");
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << QByteArray();
    }
    void everyByteRoundTrips() {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, lacking);
        const QByteArray name = encoding.toLatin1();
        // Printable ASCII but the characters an attribute must escape, then every byte the code page has,
        // each after a space so that no converter can join it to the one before.
        QByteArray bytes;
        // The four characters left out are written as entities, so the file would not come back
        // byte for byte with them in it.
        for (int b = 0x20; b < 0x7F; ++b) {
            if (b != '"' && b != '&' && b != '<' && b != '>')
                bytes += char(b);
        }
        int high = 0;
        for (int b = 0x80; b <= 0xFF; ++b) {
            if (!lacking.contains(char(b))) {
                bytes += ' ';
                bytes += char(b);
                ++high;
            }
        }
        // Checks the table itself: a byte listed twice, or one below 80, would make the sum exceed
        // 128. For windows-1252 it is 123 plus 5.
        QCOMPARE(high + lacking.size(), 128);
        const QString path = m_dir.filePath("bytes.xml");
        writeAll(path, item(name, bytes, "a"));
        // Taken before the store rewrites the file, so xmllint sees the original bytes.
        const QString independent = q4726::test::xmllintAsUtf8(path);
        QVERIFY2(!independent.isEmpty(), "xmllint could not read the file");

        RowStore store(textMapping());
        store.open(path);
        Dataset& doc = store.dataset("dsDoc");
        const QString text = doc.field("Text");
        // One byte must give one UTF-16 unit. For windows-1252 that is 91 ASCII characters plus
        // 123 pairs of space and byte, 337 in all. A converter that joined or dropped characters
        // would change the count.
        QCOMPARE(text.size(), bytes.size());
        // The round trip alone cannot show a wrong table, because two swapped characters would
        // still be written back as the same bytes. The comparison with xmllint's reading catches
        // that.
        QVERIFY(independent.contains(QStringLiteral("Text=\"") +
                                     text.toHtmlEscaped().replace("&quot;", "\"") + QStringLiteral("\"")));
        doc.edit();
        doc.setField("Other", "b");
        doc.post();
        store.applyUpdates();
        QCOMPARE(readAll(path), item(name, bytes, "b"));

        // Each missing byte gets a file and a store of its own, since the first bad byte already
        // ends a load.
        for (char b : lacking) {
            writeAll(path, item(name, QByteArray("x ") + b, "a"));
            RowStore refused(textMapping());
            try {
                refused.open(path);
                QFAIL(qPrintable(QStringLiteral("byte %1 was accepted").arg(quint8(b), 0, 16)));
            } catch (const XmlLoadError& e) {
                QCOMPARE(e.kind(), XmlLoadError::Encoding);
                // The message has to name the offending byte in two lowercase hex digits, such as
                // 0x81.
                QVERIFY2(e.message().contains(QStringLiteral("0x%1").arg(quint8(b), 2, 16, QLatin1Char('0'))),
                         e.what());
            }
        }
    }

    // Encodings read through libxml2's converters, or known from their first bytes, still read.
    void otherEncodingsRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("declared");
        const QString zhe = QString::fromUtf8("Жé");
        const QByteArray utf16 = utf16le(
            QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Doc><Item Text=\"Ж\"/></Doc>"));
        QTest::newRow("UTF-16 little-endian") << utf16 << QString::fromUtf8("Ж") << "UTF-16";
        QByteArray big = utf16;
        // Swapping each pair of bytes also turns the mark FF FE into FE FF, so the result is a
        // complete big-endian file. Its declaration still says UTF-16, leaving the mark to tell
        // the byte order.
        for (qsizetype i = 0; i + 1 < big.size(); i += 2)
            std::swap(big[i], big[i + 1]);
        QTest::newRow("UTF-16 big-endian") << big << QString::fromUtf8("Ж") << "UTF-16";
        QTest::newRow("KOI8-R") << item("KOI8-R", "\xF6", "") << QString::fromUtf8("Ж") << "KOI8-R";
        // The declaration wins over the UTF-8 mark here: E9 followed by a quote is not valid
        // UTF-8, so the value can be read as é only through windows-1252.
        QTest::newRow("byte order mark, then windows-1252")
            << "\xEF\xBB\xBF" + item("windows-1252", "\xE9", "") << QString::fromUtf8("é") << "windows-1252";
        QTest::newRow("byte order mark, UTF-8")
            << "\xEF\xBB\xBF" + item("UTF-8", zhe.toUtf8(), "") << zhe << "UTF-8";
        // With neither a mark nor a declaration, XML's default of UTF-8 applies.
        QTest::newRow("no declaration") << "<Doc><Item Text=\"" + zhe.toUtf8() + "\"/></Doc>" << zhe << "";
    }
    void otherEncodingsRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, declared);
        const QString path = m_dir.filePath("other.xml");
        writeAll(path, bytes);
        // The loader is called directly because the declared encoding is checked on its result;
        // the store then reads the same file through the mapping.
        const auto doc = loadXmlFile(path);
        QCOMPARE(doc->declaredEncoding(), declared);
        RowStore store(textMapping());
        store.open(path);
        QCOMPARE(store.dataset("dsDoc").field("Text"), text);
    }

    // Files over a bound, some of them hiding the attributes where a reader that followed the markup
    // strictly would not count them; libxml2 takes up again after each error.
    void boundsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("bound");
        const QByteArray head = "<?xml version=\"1.0\"?>\r\n<Doc>";
        // One attribute over the bound, so these rows fail if the comparison is off by one.
        const QByteArray overOne = "<Item" + attributes(kMaxXmlAttributesPerElement + 1) + "/>";
        const QString perElement = QString::number(kMaxXmlAttributesPerElement);
        QTest::newRow("attributes of one element") << head + overOne + "</Doc>" << perElement;
        QTest::newRow("attributes of one element, in windows-1252")
            << "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Doc>" + overOne + "</Doc>" << perElement;
        // In UTF-16 each ASCII character is followed by a zero byte, so a count that searched the
        // raw bytes for markup would find nothing.
        QTest::newRow("attributes of one element, in UTF-16")
            << utf16le(QString::fromLatin1("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Doc>" + overOne +
                                           "</Doc>"))
            << perElement;
        // By the markup the item is only comment text. The control character is not allowed in
        // XML, though, and a parser that recovers from that error may take what follows as real
        // elements, so the attributes have to count.
        QTest::newRow("attributes after a comment broken by a control character")
            << head + "<!-- \x01 " + overOne + " -->" + "</Doc>" << perElement;
        QTest::newRow("attributes after a bad processing instruction")
            << head + "<? " + overOne + " ?></Doc>" << perElement;
        QTest::newRow("attributes after a value left open")
            << head + "<Item Text=\"" + overOne + "</Doc>" << perElement;

        QByteArray manyAttributes = head;
        const QByteArray full = "<Item" + attributes(kMaxXmlAttributesPerElement) + "/>";
        // Each element stays exactly at its own bound, so only the total for the file is exceeded.
        // The loop runs until the sum is past the bound: with made-up bounds of 4 per element and
        // 10 per file, n takes 0, 4 and 8, giving 12 attributes.
        for (qint64 n = 0; n <= kMaxXmlAttributesPerFile; n += kMaxXmlAttributesPerElement)
            manyAttributes += full;
        QTest::newRow("attributes of the file")
            << manyAttributes + "</Doc>" << QString::number(kMaxXmlAttributesPerFile);

        // The declaration and Doc count as elements too, so this many children already put the
        // file over the bound.
        const QByteArray elements = QByteArray("<I/>").repeated(kMaxXmlElements);
        QTest::newRow("elements") << head + elements + "</Doc>" << QString::number(kMaxXmlElements);
        QTest::newRow("comments and processing instructions as elements")
            << head + QByteArray("<!---->").repeated(kMaxXmlElements / 2) +
                   QByteArray("<?p?>").repeated(kMaxXmlElements / 2) + "</Doc>"
            << QString::number(kMaxXmlElements);

        QByteArray nested = head;
        // The loop runs one time more than the bound allows, with a new prefix each time. The
        // elements are left open, and the error still has to name the bound rather than just the
        // missing end tags.
        for (int i = 0; i <= kMaxXmlNamespaceDeclarations; ++i)
            nested += "<n" + QByteArray::number(i) + ":E xmlns:n" + QByteArray::number(i) + "=\"urn:x\">";
        QTest::newRow("namespace declarations") << nested << QString::number(kMaxXmlNamespaceDeclarations);
    }
    void boundsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, bound);
        const QString path = m_dir.filePath("bounded.xml");
        writeAll(path, bytes);
        RowStore store(textMapping());
        try {
            store.open(path);
            QFAIL("the file was accepted");
        } catch (const XmlLoadError& e) {
            // A broken bound shares its kind with syntax errors, so the number in the message is
            // what tells them apart. The wording checked below is shown to users in Portuguese and
            // has to change together with the loader's text.
            QCOMPARE(e.kind(), XmlLoadError::Malformed);
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("O ficheiro bounded.xml não é um documento XML válido")),
                     e.what());
            QVERIFY2(e.message().contains(bound), e.what());
        }
        QVERIFY(!store.isOpen());
    }

    // A file at every bound at once opens.
    void atTheBoundsOpens() {
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Doc";
        for (int i = 0; i < kMaxXmlNamespaceDeclarations; ++i)
            bytes += " xmlns:n" + QByteArray::number(i) + "=\"urn:x\"";
        // Text and Other are two of the attributes, hence the subtraction: the item ends up
        // exactly at the bound for one element.
        bytes += "><Item Text=\"\xE9\" Other=\"x\"" + attributes(kMaxXmlAttributesPerElement - 2) + "/>";
        // The declaration, the root and the first item are three elements.
        qint64 attributesLeft =
            kMaxXmlAttributesPerFile - kMaxXmlNamespaceDeclarations - kMaxXmlAttributesPerElement;
        qint64 elementsLeft = kMaxXmlElements - 3;
        while (elementsLeft > 0) {
            // Spreads what is left of the attributes, two to an element while they last, until the
            // element count is also exactly used up. The namespace declarations on the root were
            // taken off the attribute budget above because they count as attributes as well.
            const qint64 n = std::min<qint64>(2, attributesLeft);
            bytes += n == 2 ? "<n0:I n0:a=\"\" b=\"\"/>" : n == 1 ? "<n0:I a=\"\"/>" : "<n0:I/>";
            attributesLeft -= n;
            --elementsLeft;
        }
        // Guards the test against changed constants: if the remaining elements could not hold all
        // the attributes at two each, the file would fall short of the bound and prove less than
        // intended.
        QCOMPARE(attributesLeft, 0);
        bytes += "</Doc>";
        const QString path = m_dir.filePath("at-bounds.xml");
        writeAll(path, bytes);
        RowStore store(textMapping());
        store.open(path);
        QCOMPARE(store.dataset("dsDoc").field("Text"), QString::fromUtf8("é"));
        QCOMPARE(store.dataset("dsDoc").field("Other"), QStringLiteral("x"));
        QCOMPARE(store.encoding(), QStringLiteral("windows-1252"));
    }

    void encodingTables() {
        // The name is given with a capital letter to show that lookup ignores case; the comparison
        // below finds the same table under the lowercase name.
        const auto cp1251 = XmlEncoding::forName("Windows-1251");
        QVERIFY(cp1251->canEncode(U'Ж'));
        QVERIFY(!cp1251->canEncode(U'é'));
        QVERIFY(cp1251 == XmlEncoding::forName("windows-1251")); // one table per code page
        // UTF-16 files can be opened, as otherEncodingsRead shows, but UTF-16 has no table here,
        // so asking for one by name throws.
        QVERIFY_THROWS_EXCEPTION(Error, XmlEncoding::forName("UTF-16"));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file included after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestXml)
#include "tst_xml.moc"
