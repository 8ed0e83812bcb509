// Every road by which the program opens an XML file refuses one over a bound before parsing it.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "model/files/CommonFileMapping.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/ReportFileMappings.h"
#include "model/project/IProject.h"
#include "platform/RowStore.h"
#include "platform/XmlReader.h"
#include "reports/ReportLoader.h"

using namespace q4726;

using Road = std::function<void(const QString& path)>;
// QtTest stores column values through the metatype system, so the function type has to be known to
// it before addColumn<Road>() can use it.
Q_DECLARE_METATYPE(Road)

class TestXmlRoads : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Each row pairs a way of opening a file with the root element to write into it; the test body
    // is the same for all of them.
    void overABoundIsRefused_data() {
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<Road>("open");
        QTest::newRow("panel file") << QByteArray("FirePanel") << Road([](const QString& path) {
            RowStore(panelFileMapping()).open(path);
        });
        QTest::newRow("common file") << QByteArray("Common") << Road([](const QString& path) {
            RowStore(commonFileMapping()).open(path);
        });
        QTest::newRow("project index")
            << QByteArray("Project") << Road([](const QString& path) { LoadProject(path); });
        // This road receives bytes, not a file. The path goes along with them, and the error must
        // still name the file.
        QTest::newRow("project index from bytes") << QByteArray("Project") << Road([](const QString& path) {
            QFile f(path);
            // A failure here leaves only the lambda, with the test already marked as failed.
            QVERIFY(f.open(QIODevice::ReadOnly));
            ParseProject(f.readAll(), path);
        });
        QTest::newRow("history report")
            << QByteArray("HistoryLog")
            << Road([](const QString& path) { loadReportData(historyLogReportMapping(), path); });
        QTest::newRow("attention report")
            << QByteArray("AttentionRequired")
            << Road([](const QString& path) { loadReportData(attentionReportMapping(), path); });
    }
    void overABoundIsRefused() {
        QFETCH(QByteArray, root);
        QFETCH(Road, open);
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<" + root + ">\r\n  <Item";
        // The <= writes one attribute more than the bound: a bound of 3 would give a0 to a3, four
        // in all. The numbered names keep them distinct, as a repeated attribute would be an XML
        // error of its own.
        for (int i = 0; i <= kMaxXmlAttributesPerElement; ++i)
            bytes += " a" + QByteArray::number(i) + "=\"\"";
        bytes += "/>\r\n</" + root + ">";
        const QString path = m_dir.filePath("OVER.XML");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        // Closing flushes the buffered bytes, so the road under test reads the complete file.
        f.close();
        try {
            open(path);
            // Reached only if nothing was thrown. QFAIL records and returns, so the handler below
            // does not catch it.
            QFAIL("the file was opened");
        } catch (const XmlLoadError& e) {
            QCOMPARE(e.kind(), XmlLoadError::Malformed);
            // Malformed alone could mean some other syntax error; the bound's number in the
            // message ties the refusal to the attribute count.
            QVERIFY2(e.message().contains(QString::number(kMaxXmlAttributesPerElement)), e.what());
            QVERIFY2(e.message().contains(QStringLiteral("OVER.XML")), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestXmlRoads)
#include "tst_xmlroads.moc"
