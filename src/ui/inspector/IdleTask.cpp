/*
 * Runs deferred work from a zero-interval timer: schedule() arms it, flush() runs pending work
 * early.
 */
#include "ui/inspector/IdleTask.h"

namespace q4726 {

IdleTask::IdleTask(std::function<void()> work, QObject* parent) : QObject(parent), m_work(std::move(work)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { run(); });
}

void IdleTask::schedule() {
    if (!m_timer.isActive())
        m_timer.start();
}

void IdleTask::flush() {
    if (!m_timer.isActive())
        return;
    // Stopped first, so the timer cannot fire again for this run and the work may call schedule()
    // anew.
    m_timer.stop();
    run();
}

void IdleTask::run() {
    ++m_runs;
    // An exception never crosses the event loop.
    try {
        if (m_work)
            m_work();
    } catch (...) {
    }
}

} // namespace q4726
