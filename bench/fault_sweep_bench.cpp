// The fault sweep of the test suite (tests/sweep/fault_sweep.h) at its plain spread: every job
// struck by each timed fault (--sim-fault at=N:KIND) at thousands of steps. Reports the
// injections run and the false successes found - runs that said they succeeded while the chip or
// a file written was not as they said - whose target is none. Each false success is printed with
// the command line that replays it.
// Counters per job: injections, failures (reported as such), false_successes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "sweep/fault_sweep.h"

namespace {

uint64_t Injections = 0;
uint64_t FalseSuccesses = 0;
bool JobFailed = false;

void SweepJob(benchmark::State& state, const fault_sweep::JobEntry& entry) {
    for (auto _ : state) {
        const auto job = fault_sweep::MakeJob(entry.name);
        const auto folder = fault_sweep::ScratchFolder(entry.name);
        const fault_sweep::Report report = fault_sweep::Sweep(*job, folder, entry.perKind);
        std::filesystem::remove_all(folder);
        if (!report.baselineProblem.empty()) {
            JobFailed = true;
            state.SkipWithError(report.baselineProblem.c_str());
            break;
        }
        for (const std::string& line : report.falseSuccesses)
            std::printf("false success: %s\n", line.c_str());
        Injections += report.injections;
        FalseSuccesses += report.falseSuccesses.size();
        state.counters["injections"] = static_cast<double>(report.injections);
        state.counters["failures"] = static_cast<double>(report.failuresReported);
        state.counters["false_successes"] = static_cast<double>(report.falseSuccesses.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const fault_sweep::JobEntry& entry : fault_sweep::Jobs())
        benchmark::RegisterBenchmark(("FaultSweep/" + std::string(entry.name)).c_str(), SweepJob, entry)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Injections > 0 || JobFailed) {
        const std::string what =
            "fault sweep: false successes in " + std::to_string(Injections) + " injections";
        bench::AtMost(what, static_cast<double>(FalseSuccesses), 0, "found", 0);
        if (JobFailed) bench::JobFailed({what});
    }
    bench::PrintTargets();
    return 0;
}
