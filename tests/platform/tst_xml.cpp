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
    m.root = XmlElementDef{
        "Doc", "dsDoc", {}, {XmlElementDef{"Item", "", {{"Text", "Text"}, {"Other", "Other"}}, {}}}};
    return m;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray document(const QByteArray& encoding, const QByteArray& text) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<Doc>\r\n  <Item Text=\"" + text +
           "\" Other=\"\"/>\r\n</Doc>";
}

} // namespace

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
        QTest::newRow("outside the BMP") << "windows-1252" << QString::fromUtf8("é") << QByteArray("\xE9")
                                         << QString::fromUtf8("\U0001F525") << QByteArray("&#128293;");
        QTest::newRow("UTF-8") << "UTF-8" << QString::fromUtf8("Жé") << QByteArray("Жé")
                               << QString::fromUtf8("\U0001F525") << QByteArray("\xF0\x9F\x94\xA5");
    }
    void codePages() {
        QFETCH(QString, encoding);
        QFETCH(QString, native);
        QFETCH(QByteArray, nativeBytes);
        QFETCH(QString, lacking);
        QFETCH(QByteArray, lackingBytes);
        const QString path = m_dir.filePath(encoding + ".xml");
        writeAll(path, document(encoding.toLatin1(), "plain"));

        RowStore store(textMapping());
        store.open(path);
        QCOMPARE(store.encoding(), encoding);
        Dataset& doc = store.dataset("dsDoc");
        doc.edit();
        doc.setField("Text", native + lacking);
        doc.post();
        store.applyUpdates();

        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes, document(encoding.toLatin1(), nativeBytes + lackingBytes));
        QVERIFY(!bytes.contains('?') || bytes.count('?') == 2); // only the declaration's
        Q4726_VERIFY_XMLLINT(path);
        QVERIFY(q4726::test::xmllintAsUtf8(path).contains(native + lacking));

        RowStore again(textMapping());
        again.open(path);
        QCOMPARE(again.dataset("dsDoc").field("Text"), native + lacking);
    }

    void escapesRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("markup") << "a&b<c>d\"e'f" << QByteArray("a&amp;b&lt;c&gt;d&quot;e'f");
        QTest::newRow("escaped quotes stay as text")
            << "O&#39;Neil &#34;x&#34;" << QByteArray("O&amp;#39;Neil &amp;#34;x&amp;#34;");
        QTest::newRow("line ends and tab") << "a\r\nb\tc" << QByteArray("a&#13;&#10;b&#9;c");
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
        QVERIFY(store.toXml().startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Doc>"));
    }

    void setEncodingRewritesInTheNewCodePage() {
        const QString path = m_dir.filePath("relabel.xml");
        writeAll(path, document("windows-1252", "\xE9"));
        RowStore store(textMapping());
        store.open(path);
        store.setEncoding("windows-1251");
        QCOMPARE(store.changeCount(), 1);
        store.applyUpdates();
        QCOMPARE(readAll(path), document("windows-1251", "&#233;"));
        QVERIFY_THROWS_EXCEPTION(Error, store.setEncoding("no-such-code-page"));
        QCOMPARE(store.encoding(), QStringLiteral("windows-1251"));
    }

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
        QTest::newRow("undeclared entity")
            << QByteArray("<?xml version=\"1.0\"?><Doc><Item Text=\"&e;\"/></Doc>")
            << int(XmlLoadError::Malformed);
        QTest::newRow("truncated") << document("windows-1252", "x").left(40) << int(XmlLoadError::Malformed);
        QTest::newRow("empty") << QByteArray() << int(XmlLoadError::Malformed);
        QTest::newRow("bad byte for windows-1252")
            << document("windows-1252", "a\x81z") << int(XmlLoadError::Encoding);
        QTest::newRow("bad byte for windows-1251")
            << document("windows-1251", "a\x98z") << int(XmlLoadError::Encoding);
        QTest::newRow("bad UTF-8") << document("UTF-8", "a\xC3z") << int(XmlLoadError::Encoding);
        QTest::newRow("unknown encoding") << document("x-unknown-77", "a") << int(XmlLoadError::Encoding);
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
            QCOMPARE(int(e.kind()), kind);
            QVERIFY2(e.message().contains("refused.xml"), e.what());
        }
        QVERIFY(!store.isOpen());
        QCOMPARE(readAll(path), bytes); // untouched
    }

    void sizeCap() {
        const QString path = m_dir.filePath("big.xml");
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
        QVERIFY(!QFile::exists(m_dir.filePath("absent.xml")));
    }

    void encodingTables() {
        const auto cp1251 = XmlEncoding::forName("Windows-1251");
        QVERIFY(cp1251->canEncode(U'Ж'));
        QVERIFY(!cp1251->canEncode(U'é'));
        QVERIFY(cp1251 == XmlEncoding::forName("windows-1251")); // one table per code page
        QVERIFY_THROWS_EXCEPTION(Error, XmlEncoding::forName("UTF-16"));
    }
};

QTEST_GUILESS_MAIN(TestXml)
#include "tst_xml.moc"
