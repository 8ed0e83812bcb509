/*
 * Shows one TFTP transfer at a time in a small window and makes it look synchronous to the caller.
 * A public transfer call announces itself, starts m_client and then waits in a nested event loop
 * until the client reports its end. Meanwhile the client's begun and progressed signals update
 * m_progress, from which the bar and the speed text are drawn. The outcome is handled after the
 * nested loop: a success runs OnTransferDone, a failure runs OnTransferFailed and then throws.
 */
#include "comm/windows/TFTPClientForm.h"
#include "model/text/ResStrings.h"

#include "model/ProgramValues.h"
#include "platform/Error.h"

#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace q4726 {

namespace {

QString endText() {
    return Translate(QStringLiteral("Transfer. concluída."));
}
constexpr int FirstPanelWidth = 200;
constexpr int SecondPanelWidth = 50;

// QProgressBar counts in int, so byte counts are clamped: -1 becomes 0, and 3 GiB becomes
// 2147483647.
int barValue(qint64 bytes) {
    return int(std::clamp<qint64>(bytes, 0, std::numeric_limits<int>::max()));
}

} // namespace

// The trailing slash is needed, since file names are appended directly.
const QString TfrmTFTPClient::RemoteFolder = QStringLiteral("/wlfs2/cu_temp/");

// Fields are padded with spaces, not zeros: 3725 seconds gives " 1: 2: 5".
QString tftpRemainingTime(qint64 seconds) {
    const QString text =
        QString::asprintf("%2d:%2d:%2d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return text == QLatin1String(" 0: 0: 0") ? QStringLiteral(" 0: 0: 1") : text;
}

// The speed is an average: bytes done over elapsed time. With 51200 bytes after 2500 ms and a
// maximum of 153600, 50 KB / 2.5 s gives 20.00 KB/s, and the 100 KB left give 5 seconds, shown as
// " 0: 0: 5".
QString tftpProgressText(bool receiving, qint64 bytesDone, qint64 elapsedMs, TftpProgressState& state) {
    const qint64 seconds = elapsedMs / 1000;
    const double elapsed = double(seconds) + double(elapsedMs % 1000) / 1000.0;
    // With no time elapsed the last speed stays, which avoids dividing by zero.
    if (elapsed > 0)
        state.speedKBs = double(bytesDone) / 1024.0 / elapsed;
    QString remaining;
    // While the speed is still 0 no estimate is possible, so the text ends after the unit and the
    // maximum is left alone.
    if (state.speedKBs > 0) {
        // Raising the maximum first keeps the remaining bytes from going negative when more
        // arrives than was announced.
        state.maximum = std::max(state.maximum, bytesDone);
        const auto left = qint64(double(state.maximum - bytesDone) / 1024.0 / state.speedKBs);
        remaining = Translate(QStringLiteral("Tempo restante ")) + tftpRemainingTime(left);
    }
    const QString text =
        QString::number(state.speedKBs, 'f', 2) + Translate(QStringLiteral(" KB/s; ")) + remaining;
    return (receiving ? Translate(QStringLiteral("Velocid. download "))
                      : Translate(QStringLiteral("Veloc. upload "))) +
           text;
}

TfrmTFTPClient::TfrmTFTPClient(QWidget* mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_mainWindow(mainWindow) {
    setWindowTitle(Translate(QStringLiteral("Trival TFTP Client")));

    Label1 = new QLabel(this);
    QFont labelFont = Label1->font();
    labelFont.setPixelSize(24);
    Label1->setFont(labelFont);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(labelPalette);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    ProgressBar1->setFixedWidth(FirstPanelWidth);
    m_statusPanel2 = new QLabel(StatusBar1);
    m_statusPanel2->setMinimumWidth(SecondPanelWidth);
    // The bar takes the first panel's place across the bar's height; the last panel runs to the right edge.
    StatusBar1->addWidget(ProgressBar1);
    StatusBar1->addWidget(m_statusPanel2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label1, 1);
    layout->addWidget(StatusBar1);
    resize(900, 100);

    // These two connections last as long as the window; those for the end of a transfer are made
    // anew in runTransfer.
    connect(&m_client, &TftpTransfer::begun, this, &TfrmTFTPClient::onBegun);
    connect(&m_client, &TftpTransfer::progressed, this, &TfrmTFTPClient::onProgress);
}

TfrmTFTPClient::~TfrmTFTPClient() = default;

QString TfrmTFTPClient::communicationFolder() const {
    return m_communicationFolder.isEmpty() ? programValues().programFolder + QStringLiteral("Communication")
                                           : m_communicationFolder;
}

QString TfrmTFTPClient::statusText() const {
    return m_statusPanel2->text();
}

// Centres the window on its first show only, so a later show leaves it where the user moved it.
void TfrmTFTPClient::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The main window may be absent or already destroyed; then the screen's free area is used, and
    // with neither the window is not moved.
    const QRect area = m_mainWindow ? m_mainWindow->frameGeometry()
                       : screen()   ? screen()->availableGeometry()
                                    : QRect();
    if (area.isValid())
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void TfrmTFTPClient::log(const QString& text, int flag) {
    if (OnLog)
        OnLog(text, flag);
}

// Refuses a second transfer before touching the label, so the running one keeps its text. The
// check matters because the nested loop in runTransfer still delivers timers and socket events,
// whose handlers could call in again.
void TfrmTFTPClient::announce(const QString& text) {
    if (m_client.isRunning())
        throw Error(QStringLiteral("A TFTP transfer is already running"));
    Label1->setText(text);
    log(text, 0);
    // Paints now instead of waiting for the event loop to get to it.
    repaint();
}

void TfrmTFTPClient::PutConfig(const QString& host, const QString& localFile) {
    announce(Translate(QStringLiteral("A guardar")) + localFile +
             Translate(QStringLiteral(" no painel......")));
    m_client.setHost(host);
    // The remote name is fixed, whatever the local file is called.
    m_client.upload(localFile, RemoteFolder + QStringLiteral("Config.XML"));
    runTransfer();
}

void TfrmTFTPClient::GetFile(const QString& host, const QString& name) {
    announce(Translate(QStringLiteral("A ler ")) + name + Translate(QStringLiteral(" do painel......")));
    m_client.setHost(host);
    // The file keeps its name and lands in communicationFolder().
    m_client.download(RemoteFolder + name, QDir(communicationFolder()).filePath(name));
    runTransfer();
}

// Waits for the transfer already started on m_client, then handles its end. Must be called after
// upload or download.
void TfrmTFTPClient::runTransfer() {
    QString failure;
    bool ended = false;
    {
        // The loop is also the context object of both connections, so they vanish with it at the
        // end of this block. Without that, a later signal would write to locals that no longer
        // exist.
        QEventLoop loop;
        connect(&m_client, &TftpTransfer::finished, &loop, [&] {
            ended = true;
            loop.quit();
        });
        connect(&m_client, &TftpTransfer::failed, &loop,
                [&](TftpTransfer::Direction, const QString& message) {
                    ended = true;
                    failure = message;
                    loop.quit();
                });
        // The caller is in the middle of a command acknowledgement: the user's clicks and keys wait until
        // the transfer has ended, as they would while the transfer held the thread.
        while (!ended)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Cleared before the hooks run, so that they see isTransferring() as false.
    m_transferring = false;
    if (!failure.isEmpty()) {
        if (OnTransferFailed)
            OnTransferFailed(failure);
        throw Error(failure);
    }
    const QString text = endText();
    m_statusPanel2->setText(text);
    log(text, 0);
    ProgressBar1->setValue(0);
    m_progress.speedKBs = 0;
    // Outside the nested loop, so that an error in the completion reaches the caller.
    if (OnTransferDone)
        OnTransferDone();
}

void TfrmTFTPClient::onBegun(TftpTransfer::Direction, qint64 expectedSize) {
    m_transferring = true;
    // A negative expected size counts as 0, and QProgressBar shows a maximum of 0 as a busy
    // indicator until onProgress raises it.
    m_progress.maximum = std::max<qint64>(expectedSize, 0);
    m_progress.speedKBs = 0;
    ProgressBar1->setMaximum(barValue(m_progress.maximum));
}

void TfrmTFTPClient::onProgress(TftpTransfer::Direction direction, qint64 bytesDone, qint64, qint64 elapsedMs,
                                double) {
    // Must come before the bar is updated, because it may raise m_progress.maximum.
    const QString text =
        tftpProgressText(direction == TftpTransfer::Direction::Download, bytesDone, elapsedMs, m_progress);
    ProgressBar1->setMaximum(barValue(m_progress.maximum));
    // At speed 0 the maximum has not been raised, so the bytes done can exceed it; QProgressBar
    // ignores values outside its range.
    ProgressBar1->setValue(barValue(std::min(bytesDone, m_progress.maximum)));
    m_statusPanel2->setText(text);
    StatusBar1->repaint();
}

} // namespace q4726
