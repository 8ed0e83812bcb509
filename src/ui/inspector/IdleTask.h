#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace q4726 {

// Work that waits for the event loop to be idle: schedule() arms one zero-interval single-shot timer, however
// often it is called before the timer fires, and the work runs once when it does. Nothing runs unless
// something scheduled it, so an idle program does no work.
class IdleTask : public QObject {
public:
    explicit IdleTask(std::function<void()> work, QObject* parent = nullptr);

    void schedule();
    bool isPending() const { return m_timer.isActive(); }
    // Runs the pending work at once, if any.
    void flush();
    void cancel() { m_timer.stop(); }
    // How many times the work has run.
    int runs() const { return m_runs; }

private:
    void run();

    std::function<void()> m_work;
    QTimer m_timer;
    int m_runs = 0;
};

} // namespace q4726
