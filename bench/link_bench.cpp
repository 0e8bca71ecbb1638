// The core's own cost per port access: a latch write (8 accesses) and a two-nibble read
// (17 accesses) against a port that does nothing. Target: at most 5 ns per access, invisible
// next to the ~1 µs a real parallel-port access takes.

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "link/link.h"
#include "platform/priority.h"

namespace {

using NullPort = bench::CountingPort;
using bench::NullClock;
using bench::NullWindow;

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
    const bench::Stopwatch wall;
    for (auto _ : state) {
        qlink::PutLatch(b.link, qlink::Latch::Latch9, value++);
    }
    constexpr int AccessesPerWrite = 9;
    bench::AtMost("core cost per port access, latch write",
                  wall.seconds() * 1e9 / (static_cast<double>(state.iterations()) * AccessesPerWrite), 5,
                  "ns");
    state.counters["ns_per_access"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * AccessesPerWrite,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(WriteLatchCost);

void ReadStatusByteCost(benchmark::State& state) {
    Bench b;
    const bench::Stopwatch wall;
    for (auto _ : state) {
        qlink::ReadStatusByte(b.link);
        benchmark::DoNotOptimize(b.link.ReadByte);
    }
    constexpr int AccessesPerRead = 17;
    bench::AtMost("core cost per port access, status read",
                  wall.seconds() * 1e9 / (static_cast<double>(state.iterations()) * AccessesPerRead), 5,
                  "ns");
    state.counters["ns_per_access"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * AccessesPerRead,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadStatusByteCost);

}  // namespace

int main(int argc, char** argv) { return bench::RunAndReport(argc, argv); }
