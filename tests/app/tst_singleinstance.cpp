/*
 * Checks that a second start of the program is refused while a first one runs, and that a lock
 * left by a killed process does not block the next start. The lock naming and the prompter's
 * automatic answers are tested in process; the rest starts the built program as real processes
 * through links in a temporary folder. A start counts as complete once the last support file
 * exists, and only then do the tests read the lock file's owner or start a second process. Program
 * folder and runtime folder are varied separately, because each holds a lock of its own.
 */
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/SingleInstance.h"
#include "app/TextPrompter.h"

using namespace q4726;

namespace {

const char kInstanceMessage[] = "q4726 error: Utilitário de Configuração: Erro: A aplicação em execução - "
                                "impossível iniciar outra instância!";
// The last support file the program writes at start: once it is there, the program is past its lock.
const char kLastSupportFile[] = "DBToOutputXML.xtr";

// The built program started as a real process under a name of a program folder, offscreen, its messages
// on standard error, with a runtime folder of the test's own.
class Program {
public:
    // Only launches the process; callers wait with startedFully() or waitForFinished(). Leak
    // detection is off so that, in a sanitizer build, a leak report cannot change the exit code
    // the tests compare with 0.
    Program(const QString& programPath, const QString& runtimeFolder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QFileInfo(programPath).path());
        process.start(programPath, {QStringLiteral("--messages=stderr")});
    }
    // A failed QVERIFY returns from the test at once, so the process is ended here. The tests
    // declare the QTemporaryDir first, so it is removed after the process is gone.
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // Drains the channel: each call returns only what arrived since the previous one.
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }

    QProcess process;
};

// Owner-only access is what the XDG rules demand of a runtime folder; Qt checks it too.
QString makeRuntimeFolder(const QTemporaryDir& dir, const QString& name) {
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// Makes a symbolic link, so one built program can run under different names and folders. Asked
// twice for the same path, the second link attempt fails and the existing link is used.
QString makeProgramFolder(const QTemporaryDir& dir, const QString& folder, const QString& name) {
    QDir().mkpath(dir.filePath(folder));
    const QString path = dir.filePath(folder + QLatin1Char('/') + name);
    QFile::link(QStringLiteral(Q4726_PROGRAM), path);
    return path;
}

// False after 60 seconds. The file alone proves nothing if an earlier run left it there, so it
// must be absent before the start.
bool startedFully(Program& program, const QString& programFolder) {
    return QTest::qWaitFor(
        [&] {
            return program.process.state() == QProcess::Running &&
                   QFileInfo::exists(QDir(programFolder).filePath(QString::fromLatin1(kLastSupportFile)));
        },
        60000);
}

// Reads the process id written in the lock file without taking the lock; 0 when there is no
// readable lock information.
qint64 lockOwner(const QString& lockPath) {
    QLockFile lock(lockPath);
    qint64 pid = 0;
    QString host;
    QString app;
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void lockName_data();
    void lockName();
    void defaultAnswers_data();
    void defaultAnswers();
    void secondInstanceEndsAtTheMessage_data();
    void secondInstanceEndsAtTheMessage();
    void startAfterAKilledInstanceWorks();
};

void TestSingleInstance::lockName_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");
    QTest::newRow("1.0.17.0") << "1.0.17.0"
                              << "Q4726_1.0.1";
    QTest::newRow("12.3.4.5") << "12.3.4.5"
                              << "Q4726_12.3.";
    QTest::newRow("no version") << ""
                                << "Q4726_";
}

void TestSingleInstance::lockName() {
    QFETCH(QString, version);
    QFETCH(QString, name);
    QCOMPARE(singleInstanceName(version), name);
    QTemporaryDir dir;
    TSingleInstance instance(dir.path(), version, dir.path());
    QCOMPARE(instance.runtimeLockPath(), dir.filePath(name + QStringLiteral(".lock")));
}

// The prompter answers without a user: OK where it is offered, even beside Cancel, otherwise the
// declining button, so Yes/No gives No.
void TestSingleInstance::defaultAnswers_data() {
    QTest::addColumn<uint>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << uint(pbOk) << int(pbOk);
    QTest::newRow("Yes/No") << uint(pbYes | pbNo) << int(pbNo);
    QTest::newRow("OK/Cancel") << uint(pbOk | pbCancel) << int(pbOk);
    QTest::newRow("Yes/Cancel") << uint(pbYes | pbCancel) << int(pbCancel);
    QTest::newRow("none") << uint(pbNone) << int(pbNone);
}

void TestSingleInstance::defaultAnswers() {
    QFETCH(uint, buttons);
    QFETCH(int, answer);
    QTemporaryFile out;
    QVERIFY(out.open());
    // A second handle on the same file, since the prompter writes to a C stream; the read position
    // of out stays at the start.
    std::FILE* stream = std::fopen(out.fileName().toLocal8Bit().constData(), "w");
    QVERIFY(stream);
    TTextPrompter prompter(stream);
    QCOMPARE(int(prompter.ask(TPromptKind::Question, QStringLiteral("Título"),
                              QStringLiteral("Linha 1\r\nLinha 2"), buttons)),
             answer);
    // Closing flushes the stream, so the text is in the file before it is read back. The CR LF
    // inside the message is expected as one blank, keeping each prompt on one line.
    std::fclose(stream);
    QCOMPARE(QString::fromUtf8(out.readAll()), QStringLiteral("q4726 question: Título: Linha 1 Linha 2\n"));
}

// Both processes run the same build, so a separate runtime folder stands in for another version's
// lock name. In the last row the data folders differ, which leaves only the runtime lock to stop
// the second start.
void TestSingleInstance::secondInstanceEndsAtTheMessage_data() {
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<bool>("sameFolder");
    QTest::addColumn<bool>("sameRuntime");
    QTest::newRow("the same program") << "NUV-QMH" << true << true;
    QTest::newRow("the other edition") << "NUV-QZ" << true << true;
    // Another version names another lock; the data folder's own lock still stops it.
    QTest::newRow("another version's lock, the same data") << "NUV-QMH" << true << false;
    QTest::newRow("the same user, another data folder") << "NUV-QMH" << false << true;
}

void TestSingleInstance::secondInstanceEndsAtTheMessage() {
    QFETCH(QString, secondName);
    QFETCH(bool, sameFolder);
    QFETCH(bool, sameRuntime);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString runtime = makeRuntimeFolder(dir, QStringLiteral("run"));
    const QString firstPath = makeProgramFolder(dir, QStringLiteral("program"), QStringLiteral("NUV-QMH"));
    const QString secondPath =
        makeProgramFolder(dir, sameFolder ? QStringLiteral("program") : QStringLiteral("other"), secondName);
    const QString lock = QDir(runtime).filePath(QStringLiteral("Q4726_1.0.0.lock"));

    Program first(firstPath, runtime);
    QVERIFY2(startedFully(first, QFileInfo(firstPath).path()), qPrintable(first.errors()));
    QCOMPARE(lockOwner(lock), first.process.processId());

    Program second(secondPath, sameRuntime ? runtime : makeRuntimeFolder(dir, QStringLiteral("run2")));
    // A second instance that was not refused would keep running and fail here at the timeout.
    QVERIFY(second.process.waitForFinished(60000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    // A refused start still ends normally with code 0; only the message tells it apart.
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(second.errors().contains(QString::fromUtf8(kInstanceMessage)), "the message was not shown");
    // The second start wrote nothing: it ended before the window.
    if (!sameFolder)
        QVERIFY(!QFileInfo::exists(QDir(QFileInfo(secondPath).path()).filePath(QStringLiteral("Work"))));

    // The first goes on, holding its lock.
    QTest::qWait(200);
    // The wait above runs the event loop, so an exit of the first process would already show in
    // its state.
    QCOMPARE(first.process.state(), QProcess::Running);
    QCOMPARE(lockOwner(lock), first.process.processId());
    QVERIFY(!first.errors().contains(QString::fromUtf8(kInstanceMessage)));
}

void TestSingleInstance::startAfterAKilledInstanceWorks() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString runtime = makeRuntimeFolder(dir, QStringLiteral("run"));
    const QString program = makeProgramFolder(dir, QStringLiteral("program"), QStringLiteral("NUV-QMH"));
    const QString folder = QFileInfo(program).path();
    const QString lock = QDir(runtime).filePath(QStringLiteral("Q4726_1.0.0.lock"));

    auto first = std::make_unique<Program>(program, runtime);
    QVERIFY2(startedFully(*first, folder), qPrintable(first->errors()));
    // Taken before the kill, because processId() returns 0 once the process has ended.
    const qint64 firstPid = first->process.processId();
    // Killed, not ended: its locks stay behind.
    first->process.kill();
    QVERIFY(first->process.waitForFinished(10000));
    QCOMPARE(first->process.exitStatus(), QProcess::CrashExit);
    // The lock file still names the dead process, which is the state the next start has to cope
    // with.
    QCOMPARE(lockOwner(lock), firstPid);
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral(".Q4726.lock"))));

    // The next start takes the locks over and runs: it writes the support file taken away.
    QVERIFY(QFile::remove(QDir(folder).filePath(QString::fromLatin1(kLastSupportFile))));
    // With the old support file removed, startedFully() can only succeed on one written by this
    // start.
    Program next(program, runtime);
    QVERIFY2(startedFully(next, folder), qPrintable(next.errors()));
    QTest::qWait(200);
    QCOMPARE(next.process.state(), QProcess::Running);
    QVERIFY(!next.errors().contains(QString::fromUtf8(kInstanceMessage)));
    // The owner is now the new process id, so the lock was really taken over and not just ignored.
    QCOMPARE(lockOwner(lock), next.process.processId());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
