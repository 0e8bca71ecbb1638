// Program and verify the largest x16 flash (Am29LV320, 4 MiB, in the Fennel adapter) through the
// whole stack on the simulated programmer, as the Program button does with Auto Verify on.
// Target: under 30 s of wall time.
// Counters: simulated_s, how long the same job takes on a real programmer at 1 µs per port access.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>

#include "algorithms/device_commands.h"
#include "bench_support.h"
#include "catalogue/select_device.h"
#include "engine/voltage.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

constexpr int DeviceAm29LV320 = 200;
constexpr int32_t PartBytes = 0x400000;

void ProgramAndVerifyAm29LV320(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        sim::Config config;
        config.part = "Am29LV320";
        std::string error;
        auto simulator = sim::makeSimulator(config, &error);
        if (!simulator) throw std::runtime_error(error);
        bench::NullWindow window;
        platform::NullPriority priority;
        auto session = std::make_unique<engine::Session>(simulator->port(), simulator->clock(), window, priority,
                                                         qlink::Variant::Desk);
        qlink::FindProgrammer(session->link, [&] { engine::ApplyVpp(*session); });
        session->device.DeviceNumber = DeviceAm29LV320;
        catalogue::SelectDevice(*session);
        std::mt19937 rng(320);
        for (int32_t i = 0; i <= session->image.DeviceEnd; ++i) session->image.Buffer[i] = static_cast<uint8_t>(rng());
        session->image.BufferLoaded = 1;
        const auto before = simulator->virtualClock().nowNs();
        state.ResumeTiming();

        algorithms::ProgramCommand(*session);

        state.PauseTiming();
        state.counters["simulated_s"] = static_cast<double>(simulator->virtualClock().nowNs() - before) / 1e9;
        const auto chip = simulator->contents();
        if (!std::equal(chip.begin(), chip.begin() + PartBytes, session->image.Buffer.begin()) ||
            session->link.FailureMarker != 0)
            state.SkipWithError("the chip does not hold the image");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PartBytes);
}
BENCHMARK(ProgramAndVerifyAm29LV320)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
