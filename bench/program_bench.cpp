// Program and verify a whole chip through the whole stack on the simulated programmer, as the
// Program button does with Auto Verify on:
//   27C4001    512 KiB EPROM, the adaptive pulse algorithm          target under 5 s of wall time
//   Am29LV320  4 MiB x16 flash in the Fennel adapter                target under 30 s of wall time
// Counters: simulated_s, how long the same job takes on a real programmer at 1 µs per port access.

#include <benchmark/benchmark.h>

#include "program_job.h"

namespace {

void ProgramAndVerify(benchmark::State& state, const char* part, int deviceNumber, int32_t bytes) {
    for (auto _ : state) {
        state.PauseTiming();
        bench::ProgramJob job(part, deviceNumber, bytes);
        state.ResumeTiming();

        job.run();

        state.PauseTiming();
        state.counters["simulated_s"] = job.simulatedSeconds();
        if (!job.chipHoldsImage()) state.SkipWithError("the chip does not hold the image");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

BENCHMARK_CAPTURE(ProgramAndVerify, Eprom27C4001, "27C4001", 56, 0x80000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(ProgramAndVerify, FlashAm29LV320, "Am29LV320", 200, 0x400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
