// quarn's write of a whole 27C4001 with verify, on the simulated programmer, beside the same
// job in process (program_bench's): the command line should cost no more than 10 % over the
// core's own work - a process start, the programmer search, a file read and the checks.
// Counters: in_process_s and quarn_s (wall time of each), ratio (quarn / in process) and
// target_met (1 when both wrote the chip and the ratio is 1.10 or less). Both run in one
// iteration, one after the other.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_job.h"

extern char** environ;

namespace {

constexpr const char* Part = "27C4001";
constexpr int DeviceNumber = 56;
constexpr int32_t Bytes = 0x80000;
constexpr double Target = 1.10;

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Runs quarn to its end with its output thrown away; its exit status.
int RunQuarn(std::vector<std::string> args) {
    args.insert(args.begin(), QUARN_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void QuarnWriteAgainstInProcess(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("quarn_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto image = folder / "image.bin";
    const auto chip = folder / "chip.bin";
    {
        const auto data = bench::ProgramJob::Data(DeviceNumber, Bytes);
        std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), Bytes);
    }
    for (auto _ : state) {
        state.PauseTiming();
        bench::ProgramJob job(Part, DeviceNumber, Bytes);
        std::filesystem::remove(chip);
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        job.run();
        const double inProcess = Seconds(start);
        start = std::chrono::steady_clock::now();
        const int status = RunQuarn(
            {"write", "-q", "-d", Part, "--sim-part", Part, "--sim-image", chip.string(), image.string()});
        const double quarn = Seconds(start);

        state.PauseTiming();
        std::ifstream written(chip, std::ios::binary);
        const std::string chipBytes((std::istreambuf_iterator<char>(written)),
                                    std::istreambuf_iterator<char>());
        const auto data = bench::ProgramJob::Data(DeviceNumber, Bytes);
        const bool inProcessWrote = job.chipHoldsImage();
        const bool quarnWrote = status == 0 && chipBytes == std::string(data.begin(), data.end());
        // A job that did not write the chip meets no target, however fast it failed.
        const bool met = inProcessWrote && quarnWrote && quarn / inProcess <= Target;
        state.counters["in_process_s"] = inProcess;
        state.counters["quarn_s"] = quarn;
        state.counters["ratio"] = quarn / inProcess;
        state.counters["target_met"] = met ? 1 : 0;
        std::printf("quarn write / in process: %.3f s / %.3f s = %.3f (target %.2f: %s)\n", quarn, inProcess,
                    quarn / inProcess, Target, met ? "met" : "NOT met");
        const char* const target = "quarn write 27C4001 + verify: times the in-process job";
        bench::AtMost(target, quarn / inProcess, Target, "x");
        if (!inProcessWrote || !quarnWrote) {
            // The run ends here: timing cannot resume after an error.
            state.SkipWithError(!inProcessWrote ? "in process: the chip does not hold the image"
                                                : "quarn did not write the chip");
            bench::JobFailed({target});
            break;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(QuarnWriteAgainstInProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunAndReport(argc, argv); }
