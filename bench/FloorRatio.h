#pragma once

// A benchmark against its floor: the least work that gives the same result (a plain libxml2 parse of the
// same file, a plain C loop over the same bytes), measured in the same run so that both meet the same load.

#include <benchmark/benchmark.h>
#include <chrono>

namespace q4726::bench {

// Runs `floor` and `subject` once each per iteration, their order alternating, and reports the subject's
// time (the benchmark must use manual time), the floor's mean time in "floor_ms" and subject over floor in
// "ratio".
template <typename Subject, typename Floor>
void runAgainstFloor(benchmark::State& state, Subject&& subject, Floor&& floor) {
    using Clock = std::chrono::steady_clock;
    double subjectSeconds = 0;
    double floorSeconds = 0;
    bool floorFirst = true;
    const auto timed = [](auto& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        double s = 0;
        if (floorFirst) {
            floorSeconds += timed(floor);
            s = timed(subject);
        } else {
            s = timed(subject);
            floorSeconds += timed(floor);
        }
        floorFirst = !floorFirst;
        subjectSeconds += s;
        state.SetIterationTime(s);
    }
    if (state.iterations() == 0 || floorSeconds <= 0)
        return;
    state.counters["floor_ms"] = 1e3 * floorSeconds / double(state.iterations());
    state.counters["ratio"] = subjectSeconds / floorSeconds;
}

} // namespace q4726::bench
