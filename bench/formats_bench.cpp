// Loading and saving a 4 MiB image as Intel hex and as S-records, from and to real files, and the
// same conversions by srec_cat for comparison. Target: at least ten times as fast as srec_cat on
// each of the four. After the Google Benchmark runs, main times both sides on the same files
// (best of five) and prints the ratios; srec_cat is skipped when it is not installed. A save
// here is a durable one (written, flushed to the disk, renamed into place), srec_cat's is not.
//
//   formats_bench [benchmark flags]

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "bench_support.h"
#include "image/image_files.h"

namespace {

namespace fs = std::filesystem;

using QuietWindow = bench::NullWindow;

// Shared inputs for every benchmark and for the srec_cat comparison: a scratch folder, and a
// random source image that has also been written there as binary, Intel hex and S-record files.
struct Workspace {
    fs::path folder;
    image::Image source;

    // The process id in the folder name keeps two runs at once from sharing files. Seeding the
    // generator with 1 gives the same bytes, and so the same files, on every run.
    Workspace() {
        folder = fs::temp_directory_path() / ("quarnel-formats-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::mt19937 gen(1);
        for (auto& b : source.Buffer) b = static_cast<uint8_t>(gen());
        // Setting DeviceEnd, DeviceTop and HexFileEnd to the last index makes the saves cover the
        // whole buffer. For a 4 MiB buffer that index is 4,194,303.
        source.DeviceEnd = static_cast<int32_t>(source.size() - 1);
        source.DeviceTop = source.DeviceEnd;
        source.HexFileEnd = source.DeviceEnd;
        QuietWindow window;
        image::SaveBinaryFile(source, window, folder / "image.bin");
        image::SaveHexFile(source, window, folder / "image.hex",
                           {image::FileVariant::Desk, image::FileType::IntelHex});
        image::SaveHexFile(source, window, folder / "image.s28",
                           {image::FileVariant::Desk, image::FileType::MotorolaHex});
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor at program
    // exit.
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path hexFile(image::FileType type) const {
        return folder / (type == image::FileType::IntelHex ? "image.hex" : "image.s28");
    }
};

// A function-local static: the files are written on the first call, and that cost falls outside
// the timed loops. The folder then lasts until exit, through every benchmark and the srec_cat
// comparison.
Workspace& workspace() {
    static Workspace w;
    return w;
}

// One side of a conversion in this suite: hex file to binary file (a load), or binary file to
// hex file (a save), as srec_cat does them.
void hexToBinary(image::FileType type) {
    QuietWindow window;
    // A fresh copy of the source each call, so the load starts from the same image every time. The
    // copy counts inside bestOfFive's timing.
    image::Image img = workspace().source;
    image::LoadHexFile(img, window, workspace().hexFile(type), {image::FileVariant::Desk, type});
    image::SaveBinaryFile(img, window, workspace().folder / "ours.bin");
}

void binaryToHex(image::FileType type) {
    QuietWindow window;
    image::Image img = workspace().source;
    image::LoadBinaryFile(img, window, workspace().folder / "image.bin");
    image::SaveHexFile(img, window, workspace().folder / "ours.out", {image::FileVariant::Desk, type});
}

void BM_LoadIntel4MiB(benchmark::State& state) {
    QuietWindow window;
    // The copy is made once, outside the loop. Each iteration loads into the same image, so only
    // the load and parse are timed.
    image::Image img = workspace().source;
    for (auto _ : state)
        image::LoadHexFile(img, window, workspace().hexFile(image::FileType::IntelHex),
                           {image::FileVariant::Desk, image::FileType::IntelHex});
    // Bytes processed counts the image size, not the hex file size, so loads and saves report
    // comparable rates.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * img.size());
}
BENCHMARK(BM_LoadIntel4MiB)->Unit(benchmark::kMillisecond);

void BM_LoadSRecords4MiB(benchmark::State& state) {
    QuietWindow window;
    image::Image img = workspace().source;
    for (auto _ : state)
        image::LoadHexFile(img, window, workspace().hexFile(image::FileType::MotorolaHex),
                           {image::FileVariant::Desk, image::FileType::MotorolaHex});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * img.size());
}
BENCHMARK(BM_LoadSRecords4MiB)->Unit(benchmark::kMillisecond);

void BM_SaveIntel4MiB(benchmark::State& state) {
    QuietWindow window;
    for (auto _ : state)
        image::SaveHexFile(workspace().source, window, workspace().folder / "save.hex",
                           {image::FileVariant::Desk, image::FileType::IntelHex});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * workspace().source.size());
}
BENCHMARK(BM_SaveIntel4MiB)->Unit(benchmark::kMillisecond);

void BM_SaveSRecords4MiB(benchmark::State& state) {
    QuietWindow window;
    for (auto _ : state)
        image::SaveHexFile(workspace().source, window, workspace().folder / "save.s28",
                           {image::FileVariant::Desk, image::FileType::MotorolaHex});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * workspace().source.size());
}
BENCHMARK(BM_SaveSRecords4MiB)->Unit(benchmark::kMillisecond);

// Formatting alone, without the file system.
void BM_FormatIntel4MiB(benchmark::State& state) {
    // The buffer and its last index are passed directly, with no file around them. DoNotOptimize
    // keeps the unused formatted result from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(image::FormatHexImage(
            workspace().source.Buffer, workspace().source.size() - 1, image::FileType::IntelHex));
}
BENCHMARK(BM_FormatIntel4MiB)->Unit(benchmark::kMillisecond);

// Returns milliseconds. The start value of 1e30 ensures that the first run always replaces it.
// Taking the minimum discards runs slowed by other load on the machine.
double bestOfFive(const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

void compareWithSrecCat() {
    // `command -v` exits non-zero when srec_cat is not on the PATH. The whole comparison is then
    // skipped, and no srec_cat targets are recorded.
    if (std::system("command -v srec_cat >/dev/null 2>&1") != 0) {
        std::printf("\nsrec_cat is not installed: no comparison (scripts/setup installs srecord)\n");
        return;
    }
    const Workspace& w = workspace();
    // Builds a closure that holds its own copy of the command, so it can be called later from the
    // table. Its output is discarded. A failing run is reported but still timed.
    auto srecCat = [&](const std::string& args) {
        std::string command = "srec_cat " + args + " >/dev/null 2>&1";
        return [command] {
            if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
        };
    };
    // Single quotes make the shell take each path as one argument even if the temporary folder's
    // path has spaces.
    const std::string bin = "'" + (w.folder / "image.bin").string() + "'";
    const std::string hex = "'" + (w.folder / "image.hex").string() + "'";
    const std::string s28 = "'" + (w.folder / "image.s28").string() + "'";
    const std::string out = "'" + (w.folder / "theirs.out").string() + "'";

    struct Row {
        const char* name;
        std::function<void()> ours;
        std::function<void()> theirs;
    };
    // Each row pairs the same conversion done by this suite and by srec_cat, reading the same
    // input files.
    const Row rows[] = {
        {"Intel hex -> binary (load)", [] { hexToBinary(image::FileType::IntelHex); },
         srecCat(hex + " -intel -o " + out + " -binary")},
        {"S-records -> binary (load)", [] { hexToBinary(image::FileType::MotorolaHex); },
         srecCat(s28 + " -motorola -o " + out + " -binary")},
        {"binary -> Intel hex (save)", [] { binaryToHex(image::FileType::IntelHex); },
         srecCat(bin + " -binary -o " + out + " -intel -obs 16")},
        {"binary -> S-records (save)", [] { binaryToHex(image::FileType::MotorolaHex); },
         srecCat(bin + " -binary -o " + out + " -motorola -obs 16")},
    };
    std::printf("\n4 MiB image, best of five      suite ms  srec_cat ms  srec_cat/suite\n");
    for (const Row& row : rows) {
        double ours = bestOfFive(row.ours);
        double theirs = bestOfFive(row.theirs);
        // A ratio above 1 means this suite was faster. For example, 500 ms for srec_cat against 40
        // ms here prints 12.50x, which meets the 10x target.
        std::printf("%-30s %9.1f %12.1f %14.2fx\n", row.name, ours, theirs, theirs / ours);
        bench::AtLeast(std::string(row.name) + ", 4 MiB: times as fast as srec_cat", theirs / ours, 10, "x");
    }
    std::printf("target: at least 10x\n");
}

}  // namespace

// Google Benchmark runs first, then the srec_cat comparison, then PrintTargets lists every target
// recorded by AtLeast. The exit code is 0 whether or not the targets were met.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compareWithSrecCat();
    bench::PrintTargets();
    return 0;
}
