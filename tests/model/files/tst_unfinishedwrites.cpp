#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

#include "model/files/PanelFileMapping.h"
#include "model/project/ProjectIndexFolders.h"
#include "platform/Files.h"
#include "platform/RowStore.h"

using namespace q4726;

namespace {

const char kApplyForever[] = "--apply-forever";

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The child's part: the panel file grows large enough for a write to take a while, then one setting is
// changed and applied again and again until the parent kills the process.
int applyForever(const QString& path) {
    RowStore store(panelFileMapping());
    store.open(path);
    Dataset& zones = store.dataset(QStringLiteral("dsZone"));
    for (int id = 1000; id < 5000; ++id) {
        zones.append();
        zones.setField(QStringLiteral("Id"), QString::number(id));
        zones.setField(QStringLiteral("Desc"), QString(50, QLatin1Char('d')));
        zones.post();
    }
    store.applyUpdates();
    Dataset& panel = store.dataset(QStringLiteral("dsPanel"));
    for (qint64 n = 0;; ++n) {
        panel.first();
        panel.edit();
        panel.setField(QStringLiteral("City"), QString::number(n));
        panel.post();
        store.applyUpdates();
    }
}

char processState(qint64 pid) {
    const QByteArray stat = bytesOf(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : '?';
}

bool waitUntilStopped(qint64 pid) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        if (processState(pid) == 'T')
            return true;
        QThread::usleep(200);
    }
    return false;
}

} // namespace

class TestUnfinishedWrites : public QObject {
    Q_OBJECT

private slots:
    void killedApplyLeavesNothingThatIsCopied();
};

// A child applying edits to Work/PANEL01.XML is killed while its write is under way; what it leaves is a
// temporary file that neither a version save nor a folder copy takes along, and that the stale-file removal
// deletes without touching anything else.
void TestUnfinishedWrites::killedApplyLeavesNothingThatIsCopied() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString work = root.filePath(QStringLiteral("Work"));
    const QString version = root.filePath(QStringLiteral("Projects/Obra/01_00_00"));
    QVERIFY(QDir().mkpath(work));
    QVERIFY(QDir().mkpath(QFileInfo(version).path()));
    const QString panelFile = QDir(work).filePath(QStringLiteral("PANEL01.XML"));
    QVERIFY(QFile::copy(QStringLiteral(Q4726_TEST_DATA "/panel_model.xml"), panelFile));
    QVERIFY(QFile::setPermissions(panelFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QFile::copy(QStringLiteral(Q4726_TEST_DATA "/NewProject.XML"), work + "/Project.XML"));
    QVERIFY(put(work + "/.keep", "a hidden file of the user"));
    const QStringList original = entries(work);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kApplyForever), panelFile});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    const qint64 pid = child.processId();

    // Stopped the moment a new entry shows, and killed only if the entry is still there while it stands
    // still: the kill then falls inside a write.
    QString leftOver;
    QElapsedTimer timer;
    timer.start();
    while (leftOver.isEmpty() && timer.elapsed() < 120000 && child.state() == QProcess::Running) {
        QStringList now = entries(work);
        for (const QString& name : original)
            now.removeOne(name);
        if (now.isEmpty()) {
            QThread::usleep(100);
            continue;
        }
        QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);
        QVERIFY(waitUntilStopped(pid));
        if (QFileInfo::exists(QDir(work).filePath(now.first()))) {
            leftOver = now.first();
            QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
        } else {
            QVERIFY(::kill(pid_t(pid), SIGCONT) == 0);
        }
    }
    if (leftOver.isEmpty()) {
        child.kill();
        child.waitForFinished();
        QFAIL("the child's write was never caught under way");
    }
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QVERIFY2(isTemporaryFileName(leftOver), qPrintable(leftOver));
    QStringList expected = QStringList(original) << leftOver;
    expected.sort();
    QStringList left = entries(work);
    left.sort();
    QCOMPARE(left, expected);
    // The panel file is still whole: the last write that finished, or the first one.
    RowStore store(panelFileMapping());
    store.open(panelFile);
    store.close();

    saveWorkToVersion(work, version, defaultFileCopier());
    QCOMPARE(entries(version), original);
    QCOMPARE(bytesOf(version + "/PANEL01.XML"), bytesOf(panelFile));
    QTemporaryDir copy;
    QVERIFY(CopyDirFiles(work, copy.path()));
    QCOMPARE(entries(copy.path()), original);

    FileFailure failure;
    QVERIFY2(removeStaleTemporaryFiles(work, &failure), qPrintable(failure.path + ": " + failure.reason));
    QCOMPARE(entries(work), original);
    QCOMPARE(bytesOf(work + "/.keep"), QByteArray("a hidden file of the user"));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kApplyForever) == 0)
        return applyForever(QString::fromLocal8Bit(argv[2]));
    TestUnfinishedWrites test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unfinishedwrites.moc"
