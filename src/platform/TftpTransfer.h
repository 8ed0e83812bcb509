#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

namespace q4726 {

// One TFTP upload or download at a time, run by libcurl on a worker thread: octet mode, plain RFC 1350
// requests (no option negotiation, so 512-byte blocks), and a receive time-out after which a silent peer
// ends the transfer. Every signal is emitted on the thread that owns this object, in the order
// begun, progressed..., then finished or failed.
class TftpTransfer : public QObject {
    Q_OBJECT
public:
    enum class Direction { Upload, Download };
    Q_ENUM(Direction)

    static constexpr quint16 DefaultPort = 69;
    static constexpr int DefaultTimeoutMs = 4000;

    explicit TftpTransfer(QObject* parent = nullptr);
    ~TftpTransfer() override; // cancels a running transfer and waits for its thread

    void setHost(const QString& host) { m_host = host; }
    QString host() const { return m_host; }
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // The longest time without a byte moving before the transfer fails.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    bool isRunning() const { return m_thread != nullptr; }

    // Start a transfer and return at once; throws Error when one is already running.
    // remotePath is the path the server is asked for, leading "/" included.
    void upload(const QString& localFile, const QString& remotePath);
    // The local file is replaced only when the whole file has arrived; until then the data goes to a
    // temporary file beside it.
    void download(const QString& remotePath, const QString& localFile);

    // Ends a running transfer; it then fails with a cancel message.
    void cancel();

signals:
    // expectedSize is the local file's size for an upload and 0 for a download (no size option is asked for).
    void begun(q4726::TftpTransfer::Direction direction, qint64 expectedSize);
    void progressed(q4726::TftpTransfer::Direction direction, qint64 bytesDone, qint64 bytesTotal,
                    qint64 elapsedMs, double bytesPerSecond);
    void finished(q4726::TftpTransfer::Direction direction);
    void failed(q4726::TftpTransfer::Direction direction, const QString& message);

public:
    struct Job; // the worker's state, known only to the implementation

private:
    void start(Direction direction, const QString& localFile, const QString& remotePath);
    void run(Job& job);
    void reportEnd(Direction direction, const QString& error);

    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port = DefaultPort;
    int m_timeoutMs = DefaultTimeoutMs;
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

} // namespace q4726
