#pragma once
// What the benchmarks share: a port that only counts, a clock that never waits, a window that
// shows nothing (so a benchmark measures the core and the simulator alone), and the speed
// targets each benchmark checks, printed after its runs for scripts/bench's summary table.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/port_io.h"
#include "platform/window.h"

namespace bench {

class CountingPort final : public platform::PortIo {
public:
    void out(uint16_t, uint8_t value) override {
        last_ = value;
        ++accesses;
    }
    uint8_t in(uint16_t) override {
        ++accesses;
        return last_;
    }
    uint64_t accesses = 0;

private:
    uint8_t last_ = 0;
};

class NullClock final : public platform::Clock {
public:
    platform::LocalTime now() override { return {}; }
    void sleepMs(uint32_t) override {}
    void spin(uint32_t) override {}
};

// A window that shows nothing, over platform::Window or a program's own window interface
// derived from it (which adds what that program shows besides).
template <typename Base = platform::Window>
class SilentWindow : public Base {
public:
    void processMessages() override {}
    void waitMs(unsigned) override {}
    void clearLog() override {}
    void addLog(std::string_view, platform::LogEnd) override {}
    void message(std::string_view, std::optional<platform::BoxPlace>) override {}
    bool confirm(std::string_view, std::optional<platform::BoxPlace>) override { return true; }
    void setCaption(platform::Control, std::string_view) override {}
};

using NullWindow = SilentWindow<>;

// Wall time of a piece of work, in seconds.
class Stopwatch {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// One speed target and what a run measured. Each is printed as one line,
//   target|<what>|<measured>|<target>|holds or misses
// which scripts/bench gathers from every benchmark into its summary.
struct Target {
    std::string what;
    double measured;
    double limit;
    bool atMost;       // the measured figure must not exceed the limit (else: reach it)
    const char* unit;  // printed after both figures
    int decimals;
    bool jobFailed = false;  // the measured job did not do its work: the figure says nothing
};

inline std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

// The latest measurement of a target (a benchmark that runs again replaces what it said before).
inline void Record(Target target) {
    for (Target& t : Targets())
        if (t.what == target.what) {
            t = std::move(target);
            return;
        }
    Targets().push_back(std::move(target));
}

// A figure that must stay at or under `limit` (a time), or reach it (a rate).
inline void AtMost(std::string what, double measured, double limit, const char* unit, int decimals = 2) {
    Record({std::move(what), measured, limit, true, unit, decimals});
}
inline void AtLeast(std::string what, double measured, double limit, const char* unit, int decimals = 1) {
    Record({std::move(what), measured, limit, false, unit, decimals});
}

// The job behind these targets failed (a chip that does not hold its image, say): they miss,
// however fast the failure was.
inline void JobFailed(std::initializer_list<std::string_view> whats) {
    for (Target& t : Targets())
        for (std::string_view what : whats)
            if (t.what == what) t.jobFailed = true;
}

inline void PrintTargets() {
    for (const Target& t : Targets()) {
        const bool holds = !t.jobFailed && (t.atMost ? t.measured <= t.limit : t.measured >= t.limit);
        std::printf("target|%s|%.*f %s|%s %.*f %s|%s\n", t.what.c_str(), t.decimals, t.measured, t.unit,
                    t.atMost ? "at most" : "at least", t.decimals, t.limit, t.unit,
                    holds         ? "holds"
                    : t.jobFailed ? "MISSES (the job failed)"
                                  : "MISSES");
    }
    std::fflush(stdout);
}

// The main of every benchmark program with targets: the Google Benchmark runs, then the targets.
inline int RunAndReport(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTargets();
    return 0;
}

}  // namespace bench
