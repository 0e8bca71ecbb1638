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
#include <iterator>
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

// quarn's write of what changed: a 4 MiB Am29LV320 that holds an image is written with one
// that differs in 1 % of its bytes (bits cleared only, so no erase is needed), then, from the
// same chip, with --all. Both verify the whole chip. Counters: changed_s and all_s (wall time
// of each), ratio (changed / all) and target_met (1 when both left the new image in the chip
// and the ratio is RewriteTarget or less).
constexpr const char* RewritePart = "Am29LV320";
constexpr size_t RewriteBytes = 0x400000;
constexpr double RewriteTarget = 0.60;

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void QuarnRewriteOfOnePercent(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("quarn_rewrite_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto chip = folder / "chip.bin";
    std::string old(RewriteBytes, '\0');
    uint32_t seed = 12345;
    for (char& b : old) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>((seed >> 16) % 0xFF);  // never 0xFF: every byte is written
    }
    std::string changed = old;
    for (size_t i = 0; i < changed.size(); i += 100) changed[i] = '\0';  // 1 %, bits cleared only
    WriteBytes(folder / "old.bin", old);
    WriteBytes(folder / "new.bin", changed);
    const auto write = [&](const char* file, bool all) {
        std::vector<std::string> args{"write", "-q", "-d", RewritePart, "--sim-image", chip.string(), file};
        if (all) args.push_back("--all");
        return RunQuarn(args);
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(chip);
        const bool ready = write((folder / "old.bin").c_str(), true) == 0;
        const std::string holdingOld = ReadBytes(chip);
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        const int changedStatus = write((folder / "new.bin").c_str(), false);
        const double changedSeconds = Seconds(start);
        state.PauseTiming();
        const bool changedWrote = ready && changedStatus == 0 && ReadBytes(chip) == changed;
        WriteBytes(chip, holdingOld);
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        const int allStatus = write((folder / "new.bin").c_str(), true);
        const double allSeconds = Seconds(start);

        state.PauseTiming();
        const bool allWrote = ready && allStatus == 0 && ReadBytes(chip) == changed;
        const double ratio = changedSeconds / allSeconds;
        const bool met = changedWrote && allWrote && ratio <= RewriteTarget;
        state.counters["changed_s"] = changedSeconds;
        state.counters["all_s"] = allSeconds;
        state.counters["ratio"] = ratio;
        state.counters["target_met"] = met ? 1 : 0;
        std::printf(
            "quarn write of a 1 %% change / --all, 4 MiB %s: %.3f s / %.3f s = %.3f (target %.2f: %s)\n",
            RewritePart, changedSeconds, allSeconds, ratio, RewriteTarget, met ? "met" : "NOT met");
        const char* const target = "quarn write 1 % changed, 4 MiB Am29LV320: times --all";
        bench::AtMost(target, ratio, RewriteTarget, "x");
        if (!changedWrote || !allWrote) {
            state.SkipWithError(!changedWrote ? "the write of what changed did not leave the new image"
                                              : "the write with --all did not leave the new image");
            bench::JobFailed({target});
            break;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(QuarnRewriteOfOnePercent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunAndReport(argc, argv); }
