// Program and verify a whole chip through the whole stack on the simulated programmer, as the
// Program button does with Auto Verify on:
//   27C4001    512 KiB EPROM, the adaptive pulse algorithm          target under 2 s of wall time
//   Am29LV320  4 MiB x16 flash in the Fennel adapter                target under 10 s of wall time
// and the simulator's pace on the 27C4001: simulated seconds per wall second (at 1 µs per port
// access, millions of port accesses per second), target at least 200.
// Counters: simulated_s, how long the same job takes on a real programmer at 1 µs per port access.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "program_job.h"

namespace {

void ProgramAndVerify(benchmark::State& state, const char* part, int deviceNumber, int32_t bytes,
                      double targetS) {
    for (auto _ : state) {
        state.PauseTiming();
        bench::ProgramJob job(part, deviceNumber, bytes);
        state.ResumeTiming();
        const bench::Stopwatch wall;

        job.run();

        const double wallS = wall.seconds();
        state.PauseTiming();
        const double simulatedS = job.simulatedSeconds();
        state.counters["simulated_s"] = simulatedS;
        const std::string wallTarget = std::string(part) + " program + verify, wall time";
        const char* const paceTarget =
            "27C4001 program: port accesses per wall second (simulated s per wall s)";
        bench::AtMost(wallTarget, wallS, targetS, "s");
        if (std::string_view(part) == "27C4001") bench::AtLeast(paceTarget, simulatedS / wallS, 200, "M");
        if (!job.chipHoldsImage()) {
            state.SkipWithError("the chip does not hold the image");
            bench::JobFailed({wallTarget, paceTarget});
            break;  // timing cannot resume after an error
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

BENCHMARK_CAPTURE(ProgramAndVerify, Eprom27C4001, "27C4001", 56, 0x80000, 2.0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(ProgramAndVerify, FlashAm29LV320, "Am29LV320", 200, 0x400000, 10.0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunAndReport(argc, argv); }
