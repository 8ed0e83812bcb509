#pragma once

#include <QString>
#include <atomic>
#include <thread>

namespace q4726 {

// Frees a reader that hangs opening a named pipe: once the time is up it opens the pipe for writing and
// closes it again, so the reader reads an end of file and the test can fail instead of hanging. fired()
// tells whether it had to.
class FifoWatchdog {
public:
    FifoWatchdog(const QString& fifo, int timeoutMs = 5000);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool fired() const { return m_fired.load(); }

private:
    std::atomic_bool m_stop{false};
    std::atomic_bool m_fired{false};
    std::thread m_thread;
};

// Makes a named pipe at path; false when the system refuses.
bool makeFifo(const QString& path);

} // namespace q4726
