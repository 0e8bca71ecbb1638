// Program and verify a whole DS2506 (8 KiB) through quarnwire's core on the simulated
// programmer, as the Program and Verify buttons do: the status memory and every page read
// before the first pulse, one transaction and read-back a byte, then every page again with its CRC. Every
// 1-Wire wait is port reads, so this is the simulator's heaviest port traffic.                   target under
// 3 s of wall time Counters: simulated_s, how long the same job takes on a real programmer at 1 µs a port
// access.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>

#include "bench_support.h"
#include "sim/config.h"
#include "sim/simulator.h"
#include "wire/ds250x_commands.h"
#include "wire/wire_program.h"

namespace {

class NullWireView final : public bench::SilentWindow<wire::WireView> {
public:
    void setWireText(wire::WireText, std::string_view) override {}
    void setGroupEnabled(wire::ButtonGroup, bool) override {}
    void setStatusColour(wire::StatusColour) override {}
    void setWiringVisible(bool) override {}
    void setTypeListVisible(bool) override {}
};

void ProgramAndVerifyDs2506(benchmark::State& state) {
    constexpr int32_t Bytes = 0x2000;
    for (auto _ : state) {
        state.PauseTiming();
        sim::Config config;
        config.part = "DS2506";
        std::string error;
        auto simulator = sim::MakeSimulator(config, &error);
        if (!simulator) throw std::runtime_error(error);
        NullWireView view;
        platform::NullPriority priority;
        qlink::Link link(simulator->port(), simulator->clock(), view, priority, qlink::Variant::Wire);
        image::Image image(image::WireBufferSize);
        wire::WireSession session(link, image, view);
        wire::FormCreate(session);
        wire::Startup(session);
        wire::DeviceClick(session);
        wire::DeviceTypeClick(session, 2);
        std::mt19937 rng(2506);
        for (int32_t i = 0; i < Bytes; ++i)
            image.Buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(rng());
        const auto before = simulator->virtualClock().nowNs();
        state.ResumeTiming();
        const bench::Stopwatch wall;

        wire::ProgramClick(session);
        const bool programmed = link.FailureMarker == 0;
        wire::VerifyClick(session);

        const char* const target = "DS2506 program + verify (1-Wire), wall time";
        bench::AtMost(target, wall.seconds(), 3, "s");
        state.PauseTiming();
        state.counters["simulated_s"] = static_cast<double>(simulator->virtualClock().nowNs() - before) / 1e9;
        const auto chip = simulator->contents();
        if (!programmed || link.FailureMarker != 0 ||
            !std::equal(chip.begin(), chip.end(), image.Buffer.begin())) {
            state.SkipWithError("the part does not hold the image");
            bench::JobFailed({target});
            break;  // timing cannot resume after an error
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Bytes);
}

BENCHMARK(ProgramAndVerifyDs2506)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunAndReport(argc, argv); }
