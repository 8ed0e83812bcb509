/*
 * Exercises TftpTransfer in both directions against a real server, and against a bare UDP socket
 * where the exact request matters. init() gives each test function and data row an empty local
 * folder and a new server. A test attaches a Recorder before it starts a transfer, waits until
 * finished and failed signals add up to the expected number, then checks the reason, the files on
 * both sides and what is left in the local folder. Failed, cancelled and destroyed downloads must
 * leave no partial file and must not touch an older one.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <memory>

#include "platform/Error.h"
#include "platform/TftpTransfer.h"
#include "support/TftpServer.h"

using namespace q4726;
using Direction = TftpTransfer::Direction;

namespace {

// The seed depends only on the size, so a failing row can be repeated with the same bytes. Random
// values also include line ends and zeros, which a text-mode transfer could alter.
QByteArray payload(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(quint32(size) + 7);
    for (char& c : data)
        c = char(random.bounded(256));
    return data;
}

bool writeLocal(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The marker keeps a missing file apart from an empty one; with an empty result, the download of 0
// bytes would pass even if no file had been made.
QByteArray readLocal(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Signals of one transfer, in the order they came.
struct Recorder {
    // The spies record from construction on, so a Recorder has to exist before the transfer starts
    // or early signals are lost.
    explicit Recorder(TftpTransfer& t)
        : begun(&t, &TftpTransfer::begun), progressed(&t, &TftpTransfer::progressed),
          finished(&t, &TftpTransfer::finished), failed(&t, &TftpTransfer::failed) {}
    // Counts over the whole life of the transfer object: a test that uses the object twice waits
    // for 1, then for 2.
    int ends() const { return int(finished.count() + failed.count()); }
    // The reason is the second argument of the signal. Only the first failure is read; a later one
    // has to be taken from the spy itself.
    QString failure() const { return failed.isEmpty() ? QString() : failed.first().at(1).toString(); }
    QSignalSpy begun, progressed, finished, failed;
};

} // namespace

class TstTftpTransfer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_server.reset(); }

    void transfersWholeFiles_data();
    void transfersWholeFiles();
    void missingRemoteFileKeepsTheOldFile();
    void silentServerFailsWithinTheTimeOut_data();
    void silentServerFailsWithinTheTimeOut();
    void requestIsPlainOctetWithoutOptions_data();
    void requestIsPlainOctetWithoutOptions();
    void cancelLeavesNoFile();
    void localFileProblemsAreReported();
    void destroyedWhileRunning();

private:
    // Both calls take the source first, so the two paths change places between upload and
    // download.
    void startTransfer(TftpTransfer& t, Direction d, const QString& local, const QString& remote) {
        t.setPort(m_server->port());
        if (d == Direction::Upload)
            t.upload(local, remote);
        else
            t.download(remote, local);
    }
    // Includes hidden files, so that a temporary file left by a transfer is seen as well.
    QStringList localEntries() const {
        return QDir(m_local.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<test::TftpServer> m_server;
    // One folder serves the whole run, which is why init() has to empty it.
    QTemporaryDir m_local;
};

void TstTftpTransfer::init() {
    QVERIFY(m_local.isValid());
    QDir dir(m_local.path());
    for (const QString& name : localEntries())
        dir.remove(name);
    m_server = std::make_unique<test::TftpServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    QVERIFY(m_server->makeFolder(QStringLiteral("/wlfs2/cu_temp")));
}

void TstTftpTransfer::transfersWholeFiles_data() {
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<int>("size");
    // TFTP sends blocks of 512 bytes and ends with a shorter one. So 0 needs a single empty block,
    // 512 a full block and then an empty one, 513 a full block and one byte, and a megabyte 2048
    // full blocks and an empty one.
    for (int size : {0, 512, 513, 1024 * 1024}) {
        QTest::addRow("upload %d", size) << Direction::Upload << size;
        QTest::addRow("download %d", size) << Direction::Download << size;
    }
}

void TstTftpTransfer::transfersWholeFiles() {
    QFETCH(Direction, direction);
    QFETCH(int, size);
    const QByteArray data = payload(size);
    const QString remote = QStringLiteral("/wlfs2/cu_temp/Config.XML");
    const QString local = m_local.filePath(QStringLiteral("PANEL01.XML"));
    if (direction == Direction::Upload)
        QVERIFY(writeLocal(local, data));
    else
        QVERIFY(m_server->writeFile(remote, data));

    TftpTransfer transfer;
    Recorder rec(transfer);
    startTransfer(transfer, direction, local, remote);
    // The transfer counts as running as soon as the start call returns, before the event loop has
    // turned.
    QVERIFY(transfer.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), 1, 30000);
    QCOMPARE(rec.failure(), QString());
    QCOMPARE(rec.finished.count(), 1);
    QVERIFY(!transfer.isRunning());

    if (direction == Direction::Upload)
        QCOMPARE(m_server->readFile(remote), data);
    else
        QCOMPARE(readLocal(local), data);
    // Nothing but the finished file is left in the local folder.
    QCOMPARE(localEntries(), QStringList{QStringLiteral("PANEL01.XML")});

    QCOMPARE(rec.begun.count(), 1);
    QCOMPARE(rec.begun.first().at(0).value<Direction>(), direction);
    // The total is known only for an upload, from the local file. The request asks for no options,
    // so a download has no size to announce and reports 0.
    QCOMPARE(rec.begun.first().at(1).toLongLong(), direction == Direction::Upload ? qint64(size) : 0);
    // Starting from 0 lets the empty file pass even if no progress is signalled for it.
    qint64 last = 0;
    for (const QList<QVariant>& p : rec.progressed) {
        QVERIFY(p.at(1).toLongLong() >= last);
        last = p.at(1).toLongLong();
        QCOMPARE(p.at(2).toLongLong(), direction == Direction::Upload ? qint64(size) : 0);
    }
    QCOMPARE(last, qint64(size));
    // A megabyte moves in hundreds of progress callbacks; the receiver sees only a few of them.
    QVERIFY(rec.progressed.count() <= 1 + 20 * (1 + size / (256 * 1024)));
}

void TstTftpTransfer::missingRemoteFileKeepsTheOldFile() {
    const QString local = m_local.filePath(QStringLiteral("History.xml"));
    // An old copy is in place, so a download that opened or emptied its target before the server
    // answered would be caught.
    QVERIFY(writeLocal(local, "<old/>"));
    TftpTransfer transfer;
    transfer.setTimeoutMs(1000);
    Recorder rec(transfer);
    startTransfer(transfer, Direction::Download, local, QStringLiteral("/wlfs2/cu_temp/History.xml"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), 1, 10000);
    QCOMPARE(rec.finished.count(), 0);
    QVERIFY2(rec.failure().contains(QStringLiteral("Not Found")), qPrintable(rec.failure()));
    QVERIFY(rec.failure().contains(QStringLiteral("/wlfs2/cu_temp/History.xml")));
    QCOMPARE(readLocal(local), QByteArray("<old/>"));
    QCOMPARE(localEntries(), QStringList{QStringLiteral("History.xml")});
}

void TstTftpTransfer::silentServerFailsWithinTheTimeOut_data() {
    QTest::addColumn<Direction>("direction");
    QTest::newRow("upload") << Direction::Upload;
    QTest::newRow("download") << Direction::Download;
}

void TstTftpTransfer::silentServerFailsWithinTheTimeOut() {
    QFETCH(Direction, direction);
    // Large enough that the transfer is still running when the server is frozen at its first progress.
    const QByteArray data = payload(8 * 1024 * 1024);
    const QString remote = QStringLiteral("/wlfs2/cu_temp/History.xml");
    const QString local = m_local.filePath(QStringLiteral("History.xml"));
    if (direction == Direction::Upload)
        QVERIFY(writeLocal(local, data));
    else
        QVERIFY(m_server->writeFile(remote, data));

    constexpr int timeoutMs = 1000;
    TftpTransfer transfer;
    transfer.setTimeoutMs(timeoutMs);
    Recorder rec(transfer);
    QElapsedTimer sinceFreeze;
    qint64 doneAtFreeze = -1;
    connect(&transfer, &TftpTransfer::progressed, this, [&](Direction, qint64 done) {
        // Freezes the server once only, at the first progress signal, and notes how much had moved
        // by then.
        if (doneAtFreeze < 0) {
            m_server->freeze();
            sinceFreeze.start();
            doneAtFreeze = done;
        }
    });
    // The failure's own moment; when it is reported afterwards depends on the machine's load.
    QElapsedTimer sinceStart;
    qint64 failedAtMs = -1;
    connect(&transfer, &TftpTransfer::failed, this, [&] {
        if (failedAtMs < 0)
            failedAtMs = sinceStart.elapsed();
    });
    // Started before the transfer, so the time measured includes the whole silence: if the last
    // byte moves at 40 ms, the failure may not come before 1040 ms.
    sinceStart.start();
    startTransfer(transfer, direction, local, remote);
    QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), 1, 30000);
    // Proves that the server stopped in mid-transfer, after some bytes and before the last of the
    // 8 MB. Otherwise the time-out would show nothing about a stalled transfer.
    QVERIFY(doneAtFreeze > 0 && doneAtFreeze < data.size());
    QCOMPARE(rec.finished.count(), 0);
    QVERIFY2(rec.failure().contains(QStringLiteral("Timeout")), qPrintable(rec.failure()));
    // Never before a whole time-out without a byte moving (the first bytes moved after the start).
    QVERIFY2(failedAtMs >= timeoutMs, qPrintable(QString::number(failedAtMs)));
    // A download has to remove what it had received so far, while an upload must leave its source
    // as it was.
    if (direction == Direction::Download)
        QCOMPARE(localEntries(), QStringList());
    else
        QCOMPARE(readLocal(local), data);
}

void TstTftpTransfer::requestIsPlainOctetWithoutOptions_data() {
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QByteArray>("request");
    // Two bytes of operation code (2 to write, 1 to read), the name, a zero, the mode and a zero.
    // The length is given because the data holds zeros, at which a plain C string would end: 2 +
    // 25 + 1 + 5 + 1 = 34. An option after the mode would make the request longer and fail the
    // comparison.
    QTest::newRow("write request") << Direction::Upload << QStringLiteral("/wlfs2/cu_temp/Config.XML")
                                   << QByteArray("\0\2/wlfs2/cu_temp/Config.XML\0octet\0", 34);
    QTest::newRow("read request") << Direction::Download << QStringLiteral("/wlfs2/cu_temp/sysstat.xml")
                                  << QByteArray("\0\1/wlfs2/cu_temp/sysstat.xml\0octet\0", 35);
}

void TstTftpTransfer::requestIsPlainOctetWithoutOptions() {
    QFETCH(Direction, direction);
    QFETCH(QString, remote);
    QFETCH(QByteArray, request);
    // A peer that records the request and never answers it.
    QUdpSocket peer;
    // Port 0 lets the system choose a free one. The transfer is then pointed at it directly,
    // because startTransfer() would set the server's port.
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    const QString local = m_local.filePath(QStringLiteral("file.xml"));
    if (direction == Direction::Upload)
        QVERIFY(writeLocal(local, "<x/>"));

    TftpTransfer transfer;
    transfer.setTimeoutMs(300);
    transfer.setPort(peer.localPort());
    Recorder rec(transfer);
    if (direction == Direction::Upload)
        transfer.upload(local, remote);
    else
        transfer.download(remote, local);
    QTRY_VERIFY_WITH_TIMEOUT(peer.hasPendingDatagrams(), 5000);
    // Reads the first datagram only; requests repeated before the time-out are not looked at.
    QCOMPARE(peer.receiveDatagram().data(), request);
    QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), 1, 5000);
    QVERIFY2(rec.failure().contains(QStringLiteral("Timeout")), qPrintable(rec.failure()));
    QCOMPARE(localEntries(),
             direction == Direction::Upload ? QStringList{QStringLiteral("file.xml")} : QStringList());
}

void TstTftpTransfer::cancelLeavesNoFile() {
    QVERIFY(m_server->writeFile(QStringLiteral("/wlfs2/cu_temp/History.xml"), payload(8 * 1024 * 1024)));
    const QString local = m_local.filePath(QStringLiteral("History.xml"));
    TftpTransfer transfer;
    Recorder rec(transfer);
    // Cancels from inside the transfer's own progress signal, so cancel() has to cope with being
    // called while the transfer is still emitting.
    connect(&transfer, &TftpTransfer::progressed, &transfer, &TftpTransfer::cancel);
    startTransfer(transfer, Direction::Download, local, QStringLiteral("/wlfs2/cu_temp/History.xml"));
    // No event has been handled since the start, so the download is still running and a second
    // transfer must be refused by an exception. The refusal must not disturb the first one, whose
    // own failure is checked next.
    QVERIFY_THROWS_EXCEPTION(Error, transfer.upload(local, QStringLiteral("/wlfs2/cu_temp/Config.XML")));
    QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), 1, 30000);
    QCOMPARE(rec.finished.count(), 0);
    QVERIFY2(rec.failure().startsWith(QStringLiteral("Transfer cancelled")), qPrintable(rec.failure()));
    QCOMPARE(localEntries(), QStringList());
    // The object takes the next transfer.
    QVERIFY(m_server->writeFile(QStringLiteral("/wlfs2/cu_temp/attreq.xml"), "<a/>"));
    // Left connected, the slot would cancel the next download at its first progress signal too.
    disconnect(&transfer, &TftpTransfer::progressed, &transfer, &TftpTransfer::cancel);
    startTransfer(transfer, Direction::Download, local, QStringLiteral("/wlfs2/cu_temp/attreq.xml"));
    // The cancelled transfer and this one together make two ends, of which one is a success.
    QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), 2, 10000);
    QCOMPARE(rec.finished.count(), 1);
    QCOMPARE(readLocal(local), QByteArray("<a/>"));
}

void TstTftpTransfer::localFileProblemsAreReported() {
    TftpTransfer transfer;
    Recorder rec(transfer);
    // A local file that cannot be read is reported through the failed signal, like a network
    // error, and nothing may be created on the server.
    startTransfer(transfer, Direction::Upload, m_local.filePath(QStringLiteral("absent.XML")),
                  QStringLiteral("/wlfs2/cu_temp/Config.XML"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), 1, 5000);
    QVERIFY2(rec.failure().contains(QStringLiteral("absent.XML")), qPrintable(rec.failure()));
    QVERIFY(!m_server->exists(QStringLiteral("/wlfs2/cu_temp/Config.XML")));

    QVERIFY(m_server->writeFile(QStringLiteral("/wlfs2/cu_temp/devstat.xml"), "<d/>"));
    startTransfer(transfer, Direction::Download,
                  m_local.filePath(QStringLiteral("no/such/folder/devstat.xml")),
                  QStringLiteral("/wlfs2/cu_temp/devstat.xml"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), 2, 5000);
    QCOMPARE(rec.finished.count(), 0);
    // Index 1 is the second failure on this object; failure() would return the one about
    // absent.XML again.
    QVERIFY2(rec.failed.at(1).at(1).toString().contains(QStringLiteral("devstat.xml")),
             qPrintable(rec.failed.at(1).at(1).toString()));
    // Neither transfer may announce a beginning, since both fail on the local file.
    QCOMPARE(rec.begun.count(), 0);
}

void TstTftpTransfer::destroyedWhileRunning() {
    QVERIFY(m_server->writeFile(QStringLiteral("/wlfs2/cu_temp/History.xml"), payload(8 * 1024 * 1024)));
    const QString local = m_local.filePath(QStringLiteral("History.xml"));
    auto transfer = std::make_unique<TftpTransfer>();
    bool moving = false;
    connect(transfer.get(), &TftpTransfer::progressed, this, [&] { moving = true; });
    startTransfer(*transfer, Direction::Download, local, QStringLiteral("/wlfs2/cu_temp/History.xml"));
    // Waits for the first progress, so that the object is destroyed with data already received.
    QTRY_VERIFY_WITH_TIMEOUT(moving, 10000);
    transfer.reset();
    // Checked without returning to the event loop, so the destructor itself has to remove the
    // partial file; clean-up put off to a later event would come too late.
    QCOMPARE(localEntries(), QStringList());
}

// Runs on QCoreApplication, which supplies the event loop the transfers need without requiring a
// display.
QTEST_GUILESS_MAIN(TstTftpTransfer)
#include "tst_tftptransfer.moc"
