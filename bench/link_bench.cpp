// The core's own cost per port access: a latch write (8 accesses) and a two-nibble read
// (17 accesses) against a port that does nothing. Target: at most 5 ns per access, invisible
// next to the ~1 µs a real parallel-port access takes.

#include <benchmark/benchmark.h>

#include "link/link.h"
#include "platform/priority.h"
#include "platform/window.h"

namespace {

class NullPort final : public platform::PortIo {
public:
    void out(uint16_t, uint8_t value) override { last_ = value; }
    uint8_t in(uint16_t) override { return last_; }

private:
    uint8_t last_ = 0;
};

class NullClock final : public platform::Clock {
public:
    platform::LocalTime now() override { return {}; }
    void sleepMs(uint32_t) override {}
    void spin(uint32_t) override {}
};

class NullWindow final : public platform::Window {
public:
    void processMessages() override {}
    void waitMs(unsigned) override {}
    void clearLog() override {}
    void addLog(std::string_view, platform::LogEnd) override {}
    void message(std::string_view, std::optional<platform::ScreenPos>) override {}
    bool confirm(std::string_view, std::optional<platform::ScreenPos>) override { return true; }
    void setCaption(platform::Control, std::string_view) override {}
};

struct Bench {
    NullPort port;
    NullClock clock;
    NullWindow window;
    platform::NullPriority priority;
    qlink::Link link{port, clock, window, priority, qlink::Variant::Desk};
};

void WriteLatchCost(benchmark::State& state) {
    Bench b;
    uint8_t value = 0;
    for (auto _ : state) {
        qlink::PutLatch(b.link, qlink::Latch::Latch9, value++);
    }
    constexpr int AccessesPerWrite = 9;
    state.counters["ns_per_access"] = benchmark::Counter(static_cast<double>(state.iterations()) * AccessesPerWrite,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(WriteLatchCost);

void ReadStatusByteCost(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        qlink::ReadStatusByte(b.link);
        benchmark::DoNotOptimize(b.link.ReadByte);
    }
    constexpr int AccessesPerRead = 17;
    state.counters["ns_per_access"] = benchmark::Counter(static_cast<double>(state.iterations()) * AccessesPerRead,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadStatusByteCost);

}  // namespace
