/*
 * Moves one file at a time over TFTP with libcurl, which blocks, so each transfer runs on a worker
 * thread of its own. Both directions fill a Job in start and hand it to run, whose libcurl
 * callbacks read or write the local file and record their state in that Job. The worker emits no
 * signal itself: it queues calls to the object's thread, where begun, progress and the end arrive
 * in the order posted. The two threads share an atomic cancel flag, and the next transfer can
 * start only once reportEnd has released the thread.
 */
#include "platform/TftpTransfer.h"

#include "platform/Error.h"
#include "platform/Files.h"

#include <QFile>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <curl/curl.h>
#include <mutex>

namespace q4726 {

namespace {

using Clock = std::chrono::steady_clock;

// The progress callback runs several times per block; the window needs no more than ten updates a second.
constexpr auto ProgressInterval = std::chrono::milliseconds(100);

// Global initialisation has to precede any other libcurl use; call_once also makes objects
// constructed at the same time on other threads wait for it.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

qint64 msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A host with a colon is an IPv6 literal and needs brackets to keep it apart from the port. The
// remote path "/cfg/a b" goes out as "//cfg/a%20b": the separator, then the encoded path with its
// slashes kept.
QByteArray tftpUrl(const QString& host, quint16 port, const QString& remotePath) {
    const QString hostPart = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    // libcurl takes the first "/" of the path as the separator, so a path that starts with "/" is
    // written after a second one; it also decodes the path, so it travels percent-encoded.
    return "tftp://" + hostPart.toUtf8() + ':' + QByteArray::number(port) + '/' +
           QUrl::toPercentEncoding(remotePath, "/");
}

} // namespace

// The worker's own copy of the settings, so a host or time-out changed during a transfer affects
// only the next one.
struct TftpTransfer::Job {
    TftpTransfer* owner = nullptr;
    Direction direction = Direction::Download;
    QString localFile;
    QString remotePath;
    QString host;
    quint16 port = DefaultPort;
    int timeoutMs = DefaultTimeoutMs;
    std::shared_ptr<std::atomic_bool> cancel;

    // Used on the worker thread only.
    QFile* source = nullptr;
    ReplacingFile* target = nullptr;
    // Stays 0 for a download, whose size is not known beforehand.
    qint64 total = 0;
    // Set by the file callbacks; run prefers it to libcurl's own error text.
    QString localError;
    bool timedOut = false;
    Clock::time_point startTime;
    Clock::time_point lastMove;
    Clock::time_point lastPost;
    qint64 lastBytes = 0;
    // -1 until something is posted, which lets the first progress through without waiting for the
    // interval.
    qint64 postedBytes = -1;

    // The speed is the average since the start in bytes per second: 50000 bytes after 2000 ms give
    // 25000. The values are captured by copy because the worker goes on changing the job before
    // the queued call runs.
    void postProgress(qint64 done) {
        const qint64 elapsed = msSince(startTime);
        const double speed = elapsed > 0 ? double(done) * 1000.0 / double(elapsed) : 0.0;
        QMetaObject::invokeMethod(
            owner,
            [o = owner, d = direction, done, t = total, elapsed, speed] {
                emit o->progressed(d, done, t, elapsed, speed);
            },
            Qt::QueuedConnection);
        postedBytes = done;
        lastPost = Clock::now();
    }
};

namespace {

// At the end of the file read gives 0, which tells libcurl that the upload's data is complete.
size_t readFromSource(char* buffer, size_t size, size_t count, void* userData) {
    auto& job = *static_cast<TftpTransfer::Job*>(userData);
    const qint64 got = job.source->read(buffer, qint64(size * count));
    if (got < 0) {
        job.localError =
            QStringLiteral("Cannot read file \"%1\". %2").arg(job.localFile, job.source->errorString());
        return CURL_READFUNC_ABORT;
    }
    return size_t(got);
}

// Returning fewer bytes than were offered makes libcurl end the transfer with a write error.
size_t writeToTarget(char* data, size_t size, size_t count, void* userData) {
    auto& job = *static_cast<TftpTransfer::Job*>(userData);
    const qint64 wanted = qint64(size * count);
    FileFailure failure;
    if (!job.target->write(QByteArray::fromRawData(data, wanted), &failure)) {
        job.localError = QStringLiteral("Cannot write file \"%1\". %2").arg(job.localFile, failure.reason);
        return 0;
    }
    return size_t(wanted);
}

// A non-zero return aborts the transfer, so cancelling and the time-out both take effect here.
int onCurlProgress(void* userData, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& job = *static_cast<TftpTransfer::Job*>(userData);
    if (job.cancel->load())
        return 1;
    const auto now = Clock::now();
    const qint64 done = job.direction == TftpTransfer::Direction::Upload ? uploaded : downloaded;
    // libcurl retransmits only after many seconds in mid-transfer, so the receive time-out is kept here:
    // no byte moving for that long ends the transfer. While idle libcurl calls back about once a second,
    // which puts the end of a 4-second time-out at about 4.2 seconds.
    if (done != job.lastBytes) {
        job.lastBytes = done;
        job.lastMove = now;
    } else if (now - job.lastMove >= std::chrono::milliseconds(job.timeoutMs)) {
        job.timedOut = true;
        return 1;
    }
    // With posts at 0 ms and 100 ms, a block at 140 ms is skipped; run posts the final count if it
    // was held back this way.
    if (done > 0 && done != job.postedBytes &&
        (job.postedBytes < 0 || now - job.lastPost >= ProgressInterval))
        job.postProgress(done);
    return 0;
}

} // namespace

TftpTransfer::TftpTransfer(QObject* parent) : QObject(parent) {
    initCurlOnce();
}

// The worker uses this object until it ends, so destruction has to wait for it.
TftpTransfer::~TftpTransfer() {
    if (m_thread) {
        m_cancel->store(true);
        m_thread->wait();
    }
}

void TftpTransfer::upload(const QString& localFile, const QString& remotePath) {
    start(Direction::Upload, localFile, remotePath);
}

void TftpTransfer::download(const QString& remotePath, const QString& localFile) {
    start(Direction::Download, localFile, remotePath);
}

// Only raises the flag and returns; the end still arrives later through reportEnd. Does nothing
// between transfers.
void TftpTransfer::cancel() {
    if (m_cancel)
        m_cancel->store(true);
}

// Throws until reportEnd has run, even if the worker itself is already done.
void TftpTransfer::start(Direction direction, const QString& localFile, const QString& remotePath) {
    if (m_thread)
        throw Error(QStringLiteral("A TFTP transfer is already running"));
    // A new flag for each transfer, so an earlier cancel cannot stop this one.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    auto job = std::make_shared<Job>();
    job->owner = this;
    job->direction = direction;
    job->localFile = localFile;
    job->remotePath = remotePath;
    job->host = m_host;
    job->port = m_port;
    job->timeoutMs = m_timeoutMs;
    job->cancel = m_cancel;
    m_thread.reset(QThread::create([this, job] { run(*job); }));
    m_thread->start();
}

void TftpTransfer::run(Job& job) {
    QString error;
    {
        // This scope closes the local file before the end is posted, so a slot on finished can
        // open it at once.
        QFile source(job.localFile);
        ReplacingFile target(job.localFile);
        FileFailure failure;
        if (job.direction == Direction::Upload) {
            if (!source.open(QIODevice::ReadOnly))
                error =
                    QStringLiteral("Cannot open file \"%1\". %2").arg(job.localFile, source.errorString());
            job.source = &source;
            job.total = source.size();
        } else {
            if (!target.open(&failure))
                error = QStringLiteral("Cannot create file \"%1\". %2").arg(job.localFile, failure.reason);
            job.target = &target;
        }
        // When the local file could not be opened the transfer is skipped: begun is not emitted,
        // but the end is still reported.
        CURL* curl = error.isEmpty() ? curl_easy_init() : nullptr;
        if (error.isEmpty() && !curl)
            error = QStringLiteral("The TFTP client could not be started");
        if (curl) {
            const QByteArray url = tftpUrl(job.host, job.port, job.remotePath);
            curl_easy_setopt(curl, CURLOPT_URL, url.constData());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "tftp");
            curl_easy_setopt(curl, CURLOPT_TFTP_NO_OPTIONS, 1L);
            // Keeps libcurl from using signals, which are unsuitable off the main thread.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            // Without this libcurl never calls the progress callback, and neither cancelling nor
            // the time-out would work.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onCurlProgress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
            if (job.direction == Direction::Upload) {
                curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromSource);
                curl_easy_setopt(curl, CURLOPT_READDATA, &job);
                curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(job.total));
            } else {
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToTarget);
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
            }

            // The idle time counts from here, so a server that never answers also runs into the
            // time-out.
            job.startTime = job.lastMove = Clock::now();
            QMetaObject::invokeMethod(
                this,
                [this, d = job.direction, size = job.direction == Direction::Upload ? job.total : 0] {
                    emit begun(d, size);
                },
                Qt::QueuedConnection);

            const CURLcode rc = curl_easy_perform(curl);
            curl_easy_cleanup(curl);

            if (rc == CURLE_OK) {
                if (job.lastBytes > 0 && job.postedBytes != job.lastBytes)
                    job.postProgress(job.lastBytes);
                // Only a complete download replaces the local file; a failed commit turns success
                // into an error.
                if (job.target && !target.commit(&failure))
                    error = QStringLiteral("Cannot write file \"%1\". %2").arg(job.localFile, failure.reason);
            } else if (!job.localError.isEmpty()) {
                error = job.localError;
            } else {
                // A time-out also ends as an aborted callback, so the flag is tested first to tell
                // it from a cancel.
                const char* text = job.timedOut ? curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)
                                   : rc == CURLE_ABORTED_BY_CALLBACK ? "Transfer cancelled"
                                                                     : curl_easy_strerror(rc);
                error = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(text), job.remotePath);
            }
        }
        if (job.target && !error.isEmpty())
            target.discard();
        job.source = nullptr;
        job.target = nullptr;
    }
    QMetaObject::invokeMethod(
        this, [this, d = job.direction, error] { reportEnd(d, error); }, Qt::QueuedConnection);
}

void TftpTransfer::reportEnd(Direction direction, const QString& error) {
    // The worker posts this as its very last step, so the wait is short.
    m_thread->wait();
    // Released before the signals, so that a slot may start the next transfer directly.
    m_thread.reset();
    m_cancel.reset();
    if (error.isEmpty())
        emit finished(direction);
    else
        emit failed(direction, error);
}

} // namespace q4726
