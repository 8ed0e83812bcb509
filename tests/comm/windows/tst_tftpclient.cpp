#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "comm/windows/TFTPClientForm.h"
#include "platform/Error.h"
#include "support/TftpServer.h"

using namespace q4726;

namespace {

QByteArray payload(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(quint32(size) + 11);
    for (char& c : data)
        c = char(random.bounded(256));
    return data;
}

QByteArray readLocal(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What one progress event left on the window.
struct Shown {
    QString text;
    qint64 done;
    int value;
    int maximum;
};

} // namespace

class TstTftpClient : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowLayout();
    void remainingTime_data();
    void remainingTime();
    void progressText_data();
    void progressText();
    void transferRunsTheEndOnce_data();
    void transferRunsTheEndOnce();
    void missingRemoteFileDropsTheOperation();
    void silentServerDropsTheOperation();

private:
    void hook() {
        m_form->OnLog = [this](const QString& text, int flag) {
            m_logs << QStringLiteral("%1|%2").arg(flag).arg(text);
        };
        m_form->OnTransferDone = [this] {
            ++m_done;
            // The window already shows the end when the completion runs.
            m_shownAtDone = m_form->statusText();
            m_valueAtDone = m_form->ProgressBar1->value();
            m_logsAtDone = int(m_logs.size());
        };
        m_form->OnTransferFailed = [this](const QString& message) { m_failures << message; };
    }
    QStringList communicationFiles() const {
        return QDir(m_communication).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<test::TftpServer> m_server;
    std::unique_ptr<TfrmTFTPClient> m_form;
    std::unique_ptr<QTemporaryDir> m_program;
    QString m_communication;
    QStringList m_logs;
    QStringList m_failures;
    int m_done = 0;
    QString m_shownAtDone;
    int m_valueAtDone = -1;
    int m_logsAtDone = -1;
};

void TstTftpClient::init() {
    m_program = std::make_unique<QTemporaryDir>();
    QVERIFY(m_program->isValid());
    QVERIFY(QDir(m_program->path()).mkpath(QStringLiteral("Communication")));
    QVERIFY(QDir(m_program->path()).mkpath(QStringLiteral("Work")));
    m_communication = m_program->filePath(QStringLiteral("Communication"));
    m_server = std::make_unique<test::TftpServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    QVERIFY(m_server->makeFolder(QStringLiteral("/wlfs2/cu_temp")));
    m_form = std::make_unique<TfrmTFTPClient>();
    m_form->setPort(m_server->port());
    m_form->setCommunicationFolder(m_communication);
    m_logs.clear();
    m_failures.clear();
    m_done = 0;
    m_shownAtDone.clear();
    m_valueAtDone = m_logsAtDone = -1;
    hook();
}

void TstTftpClient::cleanup() {
    m_form.reset();
    m_server.reset();
    m_program.reset();
}

void TstTftpClient::windowLayout() {
    QWidget mainWindow;
    mainWindow.setGeometry(300, 200, 1200, 800);
    mainWindow.show();
    TfrmTFTPClient form(&mainWindow);
    QCOMPARE(form.windowTitle(), QStringLiteral("Trival TFTP Client"));
    QCOMPARE(form.size(), QSize(900, 100));
    QVERIFY(form.isWindow());
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.Label1->font().pixelSize(), 24);
    QCOMPARE(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(form.StatusBar1->isAncestorOf(form.ProgressBar1));
    QVERIFY(!form.ProgressBar1->isTextVisible());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.ProgressBar1->width(), 200);
    QVERIFY((form.frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength() <= 2);
    // The status bar sits under the label and spans the window.
    QCOMPARE(form.StatusBar1->width(), form.width());
    QVERIFY(form.StatusBar1->geometry().top() >= form.Label1->geometry().bottom());
}

void TstTftpClient::remainingTime_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing left shows one second") << qint64(0) << QStringLiteral(" 0: 0: 1");
    QTest::newRow("one second") << qint64(1) << QStringLiteral(" 0: 0: 1");
    QTest::newRow("two digits") << qint64(59) << QStringLiteral(" 0: 0:59");
    QTest::newRow("a minute") << qint64(60) << QStringLiteral(" 0: 1: 0");
    QTest::newRow("minutes and seconds") << qint64(1023) << QStringLiteral(" 0:17: 3");
    QTest::newRow("an hour") << qint64(3600) << QStringLiteral(" 1: 0: 0");
    QTest::newRow("all three") << qint64(10239) << QStringLiteral(" 2:50:39");
    QTest::newRow("ten hours") << qint64(36000 + 600 + 6) << QStringLiteral("10:10: 6");
}

void TstTftpClient::remainingTime() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(tftpRemainingTime(seconds), text);
}

void TstTftpClient::progressText_data() {
    QTest::addColumn<bool>("receiving");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("maximumAfter");
    QTest::addColumn<double>("speedAfter");

    QTest::newRow("upload halfway") << false << qint64(51200) << qint64(1000) << qint64(102400) << 0.0
                                    << QStringLiteral("Veloc. upload 50.00 KB/s; Tempo restante  0: 0: 1")
                                    << qint64(102400) << 50.0;
    QTest::newRow("upload, long to go")
        << false << qint64(1024) << qint64(1000) << qint64(1024 * 1024) << 0.0
        << QStringLiteral("Veloc. upload 1.00 KB/s; Tempo restante  0:17: 3") << qint64(1024 * 1024) << 1.0;
    QTest::newRow("upload, hours to go")
        << false << qint64(1024) << qint64(1000) << qint64(10 * 1024 * 1024) << 0.0
        << QStringLiteral("Veloc. upload 1.00 KB/s; Tempo restante  2:50:39") << qint64(10 * 1024 * 1024)
        << 1.0;
    QTest::newRow("milliseconds count")
        << false << qint64(3072) << qint64(1500) << qint64(30720) << 0.0
        << QStringLiteral("Veloc. upload 2.00 KB/s; Tempo restante  0: 0:13") << qint64(30720) << 2.0;
    QTest::newRow("download of unknown size raises the maximum")
        << true << qint64(2048) << qint64(500) << qint64(0) << 0.0
        << QStringLiteral("Velocid. download 4.00 KB/s; Tempo restante  0: 0: 1") << qint64(2048) << 4.0;
    QTest::newRow("download past the maximum")
        << true << qint64(5120) << qint64(2000) << qint64(4096) << 1.0
        << QStringLiteral("Velocid. download 2.50 KB/s; Tempo restante  0: 0: 1") << qint64(5120) << 2.5;
    QTest::newRow("no time yet keeps the speed")
        << true << qint64(512) << qint64(0) << qint64(0) << 0.0
        << QStringLiteral("Velocid. download 0.00 KB/s; ") << qint64(0) << 0.0;
    QTest::newRow("no time yet, last speed")
        << false << qint64(4096) << qint64(0) << qint64(8192) << 2.0
        << QStringLiteral("Veloc. upload 2.00 KB/s; Tempo restante  0: 0: 2") << qint64(8192) << 2.0;
    QTest::newRow("no bytes yet") << false << qint64(0) << qint64(800) << qint64(8192) << 0.0
                                  << QStringLiteral("Veloc. upload 0.00 KB/s; ") << qint64(8192) << 0.0;
    QTest::newRow("two decimals") << true << qint64(1000) << qint64(3000) << qint64(0) << 0.0
                                  << QStringLiteral("Velocid. download 0.33 KB/s; Tempo restante  0: 0: 1")
                                  << qint64(1000) << 1000.0 / 1024.0 / 3.0;
}

void TstTftpClient::progressText() {
    QFETCH(bool, receiving);
    QFETCH(qint64, done);
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, maximum);
    QFETCH(double, speed);
    QFETCH(QString, text);
    QFETCH(qint64, maximumAfter);
    QFETCH(double, speedAfter);
    TftpProgressState state{maximum, speed};
    QCOMPARE(tftpProgressText(receiving, done, elapsedMs, state), text);
    QCOMPARE(state.maximum, maximumAfter);
    QCOMPARE(state.speedKBs, speedAfter);
}

void TstTftpClient::transferRunsTheEndOnce_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("size");
    QTest::newRow("upload empty") << true << 0;
    QTest::newRow("upload 1 MB") << true << 1024 * 1024;
    QTest::newRow("download empty") << false << 0;
    QTest::newRow("download 1 MB") << false << 1024 * 1024;
}

void TstTftpClient::transferRunsTheEndOnce() {
    QFETCH(bool, upload);
    QFETCH(int, size);
    const QByteArray data = payload(size);
    const QString local = m_program->filePath(QStringLiteral("Work/PANEL07.XML"));
    const QString remote =
        upload ? QStringLiteral("/wlfs2/cu_temp/Config.XML") : QStringLiteral("/wlfs2/cu_temp/History.xml");
    if (upload) {
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
    } else {
        QVERIFY(m_server->writeFile(remote, data));
    }

    QList<Shown> shown;
    // Connected after the window's own handler, so it sees what that handler left.
    connect(&m_form->client(), &TftpTransfer::progressed, this, [&](TftpTransfer::Direction, qint64 done) {
        QVERIFY(m_form->isTransferring());
        shown.append(
            {m_form->statusText(), done, m_form->ProgressBar1->value(), m_form->ProgressBar1->maximum()});
    });
    // The thread keeps serving timers while the call waits.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(5);

    m_form->show();
    if (upload)
        m_form->PutConfig(QStringLiteral("127.0.0.1"), local);
    else
        m_form->GetFile(QStringLiteral("127.0.0.1"), QStringLiteral("History.xml"));

    const QString label = upload ? QStringLiteral("A guardar") + local + QStringLiteral(" no painel......")
                                 : QStringLiteral("A ler History.xml do painel......");
    QCOMPARE(m_form->Label1->text(), label);
    QCOMPARE(m_logs, (QStringList{QStringLiteral("0|") + label, QStringLiteral("0|Transfer. concluída.")}));
    QCOMPARE(m_failures, QStringList());
    QCOMPARE(m_done, 1);
    QCOMPARE(m_shownAtDone, QStringLiteral("Transfer. concluída."));
    QCOMPARE(m_valueAtDone, 0);
    QCOMPARE(m_logsAtDone, 2);
    QCOMPARE(m_form->statusText(), QStringLiteral("Transfer. concluída."));
    QCOMPARE(m_form->ProgressBar1->value(), 0);
    QVERIFY(!m_form->isTransferring());
    if (upload)
        QCOMPARE(m_server->readFile(remote), data);
    else
        QCOMPARE(readLocal(QDir(m_communication).filePath(QStringLiteral("History.xml"))), data);
    QCOMPARE(communicationFiles(), upload ? QStringList() : QStringList{QStringLiteral("History.xml")});

    if (size == 0) {
        QVERIFY(shown.isEmpty());
        return;
    }
    QVERIFY(ticks > 0);
    QVERIFY(!shown.isEmpty());
    const QRegularExpression form(
        QStringLiteral("^%1 \\d+\\.\\d\\d KB/s; (Tempo restante [ \\d]\\d:[ \\d]\\d:[ \\d]\\d)?$")
            .arg(upload ? QStringLiteral("Veloc\\. upload") : QStringLiteral("Velocid\\. download")));
    for (const Shown& s : shown) {
        QVERIFY2(form.match(s.text).hasMatch(), qPrintable(s.text));
        QVERIFY2(!s.text.contains(QStringLiteral(" 0: 0: 0")), qPrintable(s.text));
        QCOMPARE(s.value, int(s.done));
        QCOMPARE(s.maximum, upload ? size : int(s.done));
    }
    // The last event comes with every byte done: nothing is left, which reads as one second.
    QCOMPARE(shown.last().done, qint64(size));
    QVERIFY2(shown.last().text.endsWith(QStringLiteral("; Tempo restante  0: 0: 1")),
             qPrintable(shown.last().text));
}

void TstTftpClient::missingRemoteFileDropsTheOperation() {
    const QString local = QDir(m_communication).filePath(QStringLiteral("sysstat.xml"));
    {
        QFile old(local);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("<old/>") == 6);
    }
    QString thrown;
    try {
        m_form->GetFile(QStringLiteral("127.0.0.1"), QStringLiteral("sysstat.xml"));
    } catch (const Error& e) {
        thrown = e.message();
    }
    QVERIFY2(thrown.contains(QStringLiteral("Not Found")), qPrintable(thrown));
    QCOMPARE(m_failures, QStringList{thrown});
    QCOMPARE(m_done, 0);
    QCOMPARE(m_logs, QStringList{QStringLiteral("0|A ler sysstat.xml do painel......")});
    QVERIFY(!m_form->isTransferring());
    QCOMPARE(readLocal(local), QByteArray("<old/>"));
    QCOMPARE(communicationFiles(), QStringList{QStringLiteral("sysstat.xml")});

    // The window takes the next transfer.
    QVERIFY(m_server->writeFile(QStringLiteral("/wlfs2/cu_temp/sysstat.xml"), "<new/>"));
    m_form->GetFile(QStringLiteral("127.0.0.1"), QStringLiteral("sysstat.xml"));
    QCOMPARE(m_done, 1);
    QCOMPARE(readLocal(local), QByteArray("<new/>"));
}

void TstTftpClient::silentServerDropsTheOperation() {
    QVERIFY(m_server->writeFile(QStringLiteral("/wlfs2/cu_temp/History.xml"), payload(8 * 1024 * 1024)));
    constexpr int timeoutMs = 1000;
    m_form->setTimeoutMs(timeoutMs);
    QElapsedTimer sinceFreeze;
    connect(&m_form->client(), &TftpTransfer::progressed, this, [&] {
        if (!sinceFreeze.isValid()) {
            m_server->freeze();
            sinceFreeze.start();
        }
    });
    QElapsedTimer sinceStart;
    sinceStart.start();
    QVERIFY_THROWS_EXCEPTION(Error,
                             m_form->GetFile(QStringLiteral("127.0.0.1"), QStringLiteral("History.xml")));
    QVERIFY(sinceFreeze.isValid());
    // Given up after a whole time-out without a byte moving, not sooner.
    QVERIFY2(sinceStart.elapsed() >= timeoutMs, qPrintable(QString::number(sinceStart.elapsed())));
    QCOMPARE(m_done, 0);
    QCOMPARE(m_failures.size(), 1);
    QVERIFY2(m_failures.first().contains(QStringLiteral("Timeout")), qPrintable(m_failures.first()));
    QCOMPARE(communicationFiles(), QStringList());
    QVERIFY(!m_form->isTransferring());
}

QTEST_MAIN(TstTftpClient)
#include "tst_tftpclient.moc"
