#include <QDir>
#include <QtTest>

#include "ReportSamples.h"
#include "platform/Error.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPdf.h"
#include "support/TmpfsMount.h"

using namespace q4726;
using namespace q4726::samples;

// A report exported onto a real disk with no room left fails with the system's reason and leaves the PDF
// there before it whole; with room again the export goes through.
class TestPdfFullDisk : public QObject {
    Q_OBJECT

private slots:
    void exportOnAFullDiskKeepsTheOldPdf();
};

void TestPdfFullDisk::exportOnAFullDiskKeepsTheOldPdf() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Room enough for the report once the filler goes.
    TmpfsMount disk(root.filePath(QStringLiteral("disk")), 1024 * 1024);
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const std::unique_ptr<ReportTable> master = historyTable(40);
    const ReportDocument doc = layoutReport(historyDefinition(master.get()));
    const QString path = disk.filePath(QStringLiteral("history.pdf"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("%PDF-old") == 8);
    }
    QVERIFY2(disk.fill(), qPrintable(disk.error()));

    try {
        exportReportPdf(doc, path);
        QFAIL("an export on a full disk was reported as written");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("No space left on device")), qPrintable(e.message()));
    }
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("%PDF-old"));
    kept.close();
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"filler", "history.pdf"}));

    QVERIFY2(disk.release(), qPrintable(disk.error()));
    exportReportPdf(doc, path);
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(doc.pageCount()))),
             qPrintable(info));
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"history.pdf"}));
}

QTEST_MAIN(TestPdfFullDisk)
#include "tst_pdffulldisk.moc"
