/*
 * Sounds the application beep and counts the calls in one process-wide atomic counter.
 */
#include "ui/inspector/Beep.h"

#include <QApplication>
#include <atomic>

namespace q4726 {

namespace {

std::atomic<int> g_beeps{0};

} // namespace

void beep() {
    ++g_beeps;
    QApplication::beep();
}

int beepCount() {
    return g_beeps.load();
}

} // namespace q4726
