#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/TftpTransfer.h"

class QLabel;
class QProgressBar;
class QStatusBar;

namespace q4726 {

// What the window keeps between progress events of one transfer.
struct TftpProgressState {
    qint64 maximum = 0;  // the progress bar's maximum, raised to the bytes done when they pass it
    double speedKBs = 0; // the last speed in KB/s
};

// Remaining seconds as "%2d:%2d:%2d"; a transfer about to end shows one second, never " 0: 0: 0".
QString tftpRemainingTime(qint64 seconds);

// One progress event: updates the speed and the maximum and gives the second status panel's text.
QString tftpProgressText(bool receiving, qint64 bytesDone, qint64 elapsedMs, TftpProgressState& state);

// The panel file transfer window: uploads the panel file and downloads the configuration and report
// data files, showing what moves, how fast and how long it still takes.
class TfrmTFTPClient : public QWidget {
    Q_OBJECT
public:
    static const QString RemoteFolder;

    // mainWindow is only what the window is centred on when it is first shown.
    explicit TfrmTFTPClient(QWidget* mainWindow = nullptr, QWidget* parent = nullptr);
    ~TfrmTFTPClient() override;

    // The current transport's side, set by the session layer. Unset hooks do nothing.
    // Logging through the transport (text, flag).
    std::function<void(const QString& text, int flag)> OnLog;
    // Runs once at the end of every transfer that succeeded, after the window shows the end: calls the
    // transport's pending completion with its reply payload when one is set.
    std::function<void()> OnTransferDone;
    // Runs once for a transfer that failed, before the error is thrown: drops the pending completion and
    // logs the error, so that no later operation waits for this one.
    std::function<void(const QString& message)> OnTransferFailed;

    // Both return when the transfer has ended and the end has been handled; a failure throws Error.
    // The event loop keeps running meanwhile (paint, timers, sockets), user input waits.
    void PutConfig(const QString& host, const QString& localFile);
    void GetFile(const QString& host, const QString& name);
    // Ends a running transfer, which then fails.
    void CancelTransfer() { m_client.cancel(); }

    void setPort(quint16 port) { m_client.setPort(port); }
    void setTimeoutMs(int ms) { m_client.setTimeoutMs(ms); }
    // Where downloads go; by default the program folder's Communication folder.
    void setCommunicationFolder(const QString& folder) { m_communicationFolder = folder; }
    QString communicationFolder() const;

    bool isTransferring() const { return m_transferring; }
    QString statusText() const;
    TftpTransfer& client() { return m_client; }

    QLabel* Label1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void announce(const QString& text);
    void runTransfer();
    void onBegun(TftpTransfer::Direction direction, qint64 expectedSize);
    void onProgress(TftpTransfer::Direction direction, qint64 bytesDone, qint64 bytesTotal, qint64 elapsedMs,
                    double bytesPerSecond);
    void log(const QString& text, int flag);

    TftpTransfer m_client;
    QLabel* m_statusPanel2 = nullptr;
    QPointer<QWidget> m_mainWindow;
    QString m_communicationFolder;
    TftpProgressState m_progress;
    bool m_transferring = false;
    bool m_placed = false;
};

} // namespace q4726
