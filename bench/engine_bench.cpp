// A full read of a 4 MiB part through the engine. A sequential scan costs one Latch9 write (9
// port accesses) and one two-nibble read (17) per byte, the high address latches and the
// progress step once per 256 bytes: about 26 accesses a byte.
//   EngineReadNullPort      the engine's own share (a port that does nothing)
//   EngineReadSimulator     the whole stack against the simulated programmer; target under 0.5 s
// Counters: accesses_per_byte, and the wall time of one full read.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "bench_support.h"
#include "engine/command_frame.h"
#include "engine/scans.h"
#include "engine/voltage.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

using bench::CountingPort;
using bench::NullClock;
using bench::NullWindow;

// The 27C322: 4 MiB, 42-pin on the Tallow adapter (FamilyCode 24), VppCode 8.
void selectLargestPart(engine::Session& session, uint16_t base) {
    auto& link = session.link;
    link.PortBase = link.DataPort = base;
    link.StatusPort = base + 1;
    link.ControlPort = base + 2;
    link.ProgrammerFound = qlink::RevisionIIA;
    session.device.FamilyCode = engine::Family::TallowEprom27C322;
    session.device.VppCode = 8;
    session.image.DeviceEnd = session.image.DeviceTop = 0x3FFFFF;
    engine::ApplyVpp(session);
}

constexpr double PartBytes = 4.0 * 1024 * 1024;

void EngineReadNullPort(benchmark::State& state) {
    CountingPort port;
    NullClock clock;
    NullWindow window;
    platform::NullPriority priority;
    auto session = std::make_unique<engine::Session>(port, clock, window, priority, qlink::Variant::Desk);
    selectLargestPart(*session, 0x378);
    for (auto _ : state) {
        engine::BeginCommand(*session);
        port.accesses = 0;
        engine::ReadIntoBuffer(*session);
        state.counters["accesses_per_byte"] = static_cast<double>(port.accesses) / PartBytes;
        benchmark::DoNotOptimize(session->image.Buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PartBytes));
}
BENCHMARK(EngineReadNullPort)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr const char* ReadTarget = "4 MiB read through the whole stack on the simulator, wall time";

void EngineReadSimulator(benchmark::State& state) {
    sim::Config config;
    config.part = "27C322";
    std::string error;
    auto simulator = sim::MakeSimulator(config, &error);
    if (!simulator) throw std::runtime_error(error);
    auto chip = simulator->contents();
    for (size_t i = 0; i < chip.size(); ++i) chip[i] = static_cast<uint8_t>(i ^ (i >> 9));
    NullWindow window;
    platform::NullPriority priority;
    auto session = std::make_unique<engine::Session>(simulator->port(), simulator->clock(), window, priority,
                                                     qlink::Variant::Desk);
    selectLargestPart(*session, config.base);
    for (auto _ : state) {
        const bench::Stopwatch wall;
        engine::BeginCommand(*session);
        engine::ReadIntoBuffer(*session);
        benchmark::DoNotOptimize(session->image.Buffer.data());
        bench::AtMost(ReadTarget, wall.seconds(), 0.5, "s");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PartBytes));
    if (!std::equal(chip.begin(), chip.end(), session->image.Buffer.begin())) {
        state.SkipWithError("the buffer does not hold the chip");
        bench::JobFailed({ReadTarget});
    }
}
BENCHMARK(EngineReadSimulator)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::RunAndReport(argc, argv); }
