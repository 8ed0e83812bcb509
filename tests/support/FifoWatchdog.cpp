#include "FifoWatchdog.h"

#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q4726 {

FifoWatchdog::FifoWatchdog(const QString& fifo, int timeoutMs) {
    m_thread = std::thread([this, path = QFile::encodeName(fifo), timeoutMs] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!m_stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Succeeds only while a reader waits in open(); closing at once gives that reader an end of file.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_fired.store(true);
                ::close(fd);
            }
        }
    });
}

FifoWatchdog::~FifoWatchdog() {
    m_stop.store(true);
    m_thread.join();
}

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

} // namespace q4726
