// Port accesses per second through the simulated programmer (target: at least 50 million).
// Each benchmark reports items_per_second = port accesses per second of real time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

#include "bench_support.h"
#include "platform/port_io.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

constexpr uint16_t kBase = 0x378;
constexpr uint16_t kStatus = kBase + 1;
constexpr uint16_t kControl = kBase + 2;

// The PC side of the protocol, counting what it does.
struct Pc {
    platform::PortIo& port;
    int64_t accesses = 0;

    void writeLatch(uint8_t code, uint8_t value) {
        port.out(kBase, value);
        for (int i = 0; i < 3; ++i) port.out(kControl, code);
        for (int i = 0; i < 3; ++i) port.out(kControl, uint8_t(code | 4));
        port.out(kControl, code);
        port.out(kControl, 0);
        accesses += 9;
    }
    uint8_t readStatusByte() {
        for (int i = 0; i < 4; ++i) port.out(kControl, 0);
        uint8_t s1 = 0, s2 = 0;
        for (int i = 0; i < 4; ++i) s1 = port.in(kStatus);
        for (int i = 0; i < 4; ++i) port.out(kControl, 4);
        for (int i = 0; i < 4; ++i) s2 = port.in(kStatus);
        port.out(kControl, 0);
        accesses += 17;
        return uint8_t(((s1 ^ 0x80) & 0xF0) | ((s2 ^ 0x80) >> 4));
    }
};

// Port accesses per second of wall time, one access at a time: target at least 50 million.
void PaceTarget(const std::string& what, int64_t accesses, const bench::Stopwatch& wall) {
    bench::AtLeast("simulator, " + what + ": port accesses per wall second",
                   static_cast<double>(accesses) / wall.seconds() / 1e6, 50, "M");
}

std::unique_ptr<sim::Simulator> simulator(const char* part) {
    sim::Config config;
    config.part = part;
    std::string error;
    auto s = sim::MakeSimulator(config, &error);
    if (!s) throw std::runtime_error(error);
    return s;
}

// A read of the whole 27C256 as the scans do it: Latch9 per byte, the high latches per page.
void SimReadScan27C256(benchmark::State& state) {
    auto s = simulator("27C256");
    Pc pc{s->port()};
    for (auto [code, v] : {std::pair{0x09, 0xFF}, {0x0B, 0xA0}, {0x01, 0x60}, {0x02, 0x3F}, {0x03, 0xB0}})
        pc.writeLatch(uint8_t(code), uint8_t(v));
    unsigned sum = 0;
    const bench::Stopwatch wall;
    for (auto _ : state) {
        for (uint32_t a = 0; a < 0x8000; ++a) {
            if ((a & 0xFF) == 0) {
                const uint8_t page = uint8_t(a >> 8);
                pc.writeLatch(0x0B, uint8_t((0xA0 | page) & ~(page & 0x20)));
                pc.writeLatch(0x01, 0x60);
                pc.writeLatch(0x03, 0xB0);
            }
            pc.writeLatch(0x09, uint8_t(a));
            sum += pc.readStatusByte();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(pc.accesses);
    PaceTarget("27C256 read scan", pc.accesses, wall);
}
BENCHMARK(SimReadScan27C256)->Unit(benchmark::kMillisecond);

// The calibration and pulse waits: nothing but control-port reads.
void SimControlReads(benchmark::State& state) {
    auto s = simulator("27C256");
    platform::PortIo& port = s->port();
    int64_t accesses = 0;
    unsigned sum = 0;
    const bench::Stopwatch wall;
    for (auto _ : state) {
        for (int i = 0; i < 500'000; ++i) sum += port.in(kControl);
        accesses += 500'000;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(accesses);
    PaceTarget("control port reads", accesses, wall);
}
BENCHMARK(SimControlReads)->Unit(benchmark::kMillisecond);

// Programming a 27C010 with one-read pulse units: load, data, strobe, verify per byte.
void SimProgram27C010(benchmark::State& state) {
    auto s = simulator("27C010");
    Pc pc{s->port()};
    for (auto [code, v] :
         {std::pair{0x03, 0xB0}, {0x02, 0xBF}, {0x09, 0xFF}, {0x0B, 0x20}, {0x01, 0x7E}, {0x02, 0xB2}})
        pc.writeLatch(uint8_t(code), uint8_t(v));
    unsigned sum = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->uvErase();
        state.ResumeTiming();
        const bench::Stopwatch wall;
        for (uint32_t a = 0; a < 0x4000; ++a) {
            if ((a & 0xFF) == 0) {
                const uint8_t page = uint8_t(a >> 8);
                pc.writeLatch(0x0B, uint8_t((0x20 | page) & ~(page & 0x20)));
                pc.writeLatch(0x01, 0x7E);
                pc.writeLatch(0x03, 0xB0);
            }
            pc.writeLatch(0x09, uint8_t(a));
            pc.writeLatch(0x0A, uint8_t(a * 7));
            for (int pulse = 0; pulse < 8; ++pulse) {  // S5 with growing pulses, as the adaptive loop does
                pc.writeLatch(0x01, 0x7E);
                pc.writeLatch(0x02, 0xB2);
                pc.writeLatch(0x01, 0x7A);
                for (int i = 0; i < (1 << pulse); ++i) sum += s->port().in(kControl);
                pc.accesses += 1 << pulse;
                pc.writeLatch(0x01, 0x7E);
                pc.writeLatch(0x02, 0xBA);
                pc.writeLatch(0x01, 0x6E);
                if (pc.readStatusByte() == uint8_t(a * 7)) break;
            }
        }
        seconds += wall.seconds();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(pc.accesses);
    bench::AtLeast("simulator, 27C010 program loop: port accesses per wall second",
                   static_cast<double>(pc.accesses) / seconds / 1e6, 50, "M");
}
BENCHMARK(SimProgram27C010)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunAndReport(argc, argv); }
