/*
 * Downloads a file of 204800 bytes onto a small mounted disk that already holds an older file of
 * the same name. The transfer has to end in a failure that names the cause and the local path. The
 * old file must survive unchanged, with no partial download beside it.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/TftpTransfer.h"
#include "support/TftpServer.h"
#include "support/TmpfsMount.h"

using namespace q4726;

// A download from a real tftpd-hpa into a real disk too small for it.
class TstTftpFullDisk : public QObject {
    Q_OBJECT

private slots:
    void downloadLargerThanTheDiskKeepsTheOldFile();
};

void TstTftpFullDisk::downloadLargerThanTheDiskKeepsTheOldFile() {
    test::TftpServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY(server.makeFolder(QStringLiteral("/wlfs2/cu_temp")));
    const QString remote = QStringLiteral("/wlfs2/cu_temp/History.xml");
    QVERIFY(server.writeFile(remote, QByteArray(200 * 1024, 'h')));

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Declared after root, so it is destroyed first and the mount is gone before the temporary
    // folder is removed.
    TmpfsMount disk(root.filePath(QStringLiteral("Communication")));
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString local = disk.filePath(QStringLiteral("History.xml"));
    {
        // The inner scope closes the file, which flushes the six bytes to the disk before the
        // download starts.
        QFile old(local);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("<old/>") == 6);
    }

    TftpTransfer transfer;
    transfer.setPort(server.port());
    QSignalSpy finished(&transfer, &TftpTransfer::finished);
    QSignalSpy failed(&transfer, &TftpTransfer::failed);
    transfer.download(remote, local);
    // Waits for either outcome, so a wrong success fails at the next line and not by running out
    // of time.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 30000);
    QCOMPARE(finished.count(), 0);
    const QString reason = failed.first().at(1).toString();
    QVERIFY2(reason.contains(QStringLiteral("No space left on device")) && reason.contains(local),
             qPrintable(reason));
    QFile kept(local);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("<old/>"));
    // Hidden files are listed too, so a leftover temporary file would show up here.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"History.xml"}));
}

QTEST_GUILESS_MAIN(TstTftpFullDisk)
#include "tst_tftpfulldisk.moc"
