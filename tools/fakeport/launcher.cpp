// quarn-fakeport: runs one of our programs with --port ppdev against the simulated programmer,
// standing in for the kernel's parallel-port interface (see preload.cpp):
//   quarn-fakeport [--base ADDR] [--device /dev/parportN] [--fault gone=N,busy,denied]
//                  [--log FILE] [--sim-part NAME --sim-image FILE …] -- PROGRAM [ARGS…]
// It checks the options and the chip image, then sets LD_PRELOAD and the configuration and
// executes the program in its own place, so signals and the exit status are the program's.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quarnel/version.h"
#include "sim/simulator.h"
#include "tools/fakeport/fake_config.h"

namespace {

constexpr const char* LibraryName = "libquarn-fakeport.so";

const char* Help =
    "Usage: quarn-fakeport [options] -- PROGRAM [ARGS...]\n"
    "Runs PROGRAM (quarndesk, quarnbatch or quarnwire with --port ppdev) against the simulated\n"
    "programmer, which answers the kernel's parallel-port calls in place of real hardware.\n"
    "  --base ADDR          the port's base address (hexadecimal, default 378)\n"
    "  --device PATH        the device node the port appears as (default /dev/parport0)\n"
    "  --fault LIST         driver faults, comma-separated: gone=N (the device goes away after N\n"
    "                       register accesses: ENODEV), busy (PPCLAIM refused: EBUSY),\n"
    "                       denied (open refused: EACCES)\n"
    "  --log FILE           record every driver call (open, claim, modes, release) in FILE\n"
    "  --sim-part NAME, --sim-image FILE, --sim-fault LIST, ...\n"
    "                       the simulated programmer and chip, as the programs take them\n"
    "  --help, --version    print this text or the version and exit\n";

int usage(const std::string& error) {
    std::fprintf(stderr, "quarn-fakeport: %s\n%s", error.c_str(), Help);
    return 2;
}

// The sanitizer runtimes this launcher runs with must come first in the program's preload
// list too, the address sanitizer's first of all (a sanitized program refuses to start
// otherwise), then the library.
std::string sanitizerRuntimes() {
    std::ifstream maps("/proc/self/maps");
    std::string line, asan, ubsan;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        const std::string name = std::filesystem::path(path).filename().string();
        if (name.rfind("libasan.so", 0) == 0) asan = path + ":";
        if (name.rfind("libubsan.so", 0) == 0) ubsan = path + ":";
    }
    return asan + ubsan;
}

std::string findLibrary() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    for (const auto& candidate : {self / LibraryName, self / ".." / "lib" / "quarnel" / LibraryName})
        if (std::filesystem::exists(candidate, ec)) return candidate.string();
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    fakeport::Options options;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help") {
            std::fputs(Help, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("quarn-fakeport %s\n", quarnel::Version);
            return 0;
        }
        if (arg.rfind("--", 0) != 0)
            return usage("unexpected argument '" + arg + "' (the program follows --)");
        std::string name = arg.substr(2), value;
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return usage("option --" + name + " needs a value");
        }
        options.emplace_back(name, value);
    }
    if (i >= argc) return usage("no program to run (give it after --)");

    fakeport::Config config;
    for (const auto& [name, value] : options)
        if (auto error = fakeport::Apply(config, name, value)) return usage(*error);
    // The chip image is checked (and a missing one created blank) before the program starts.
    std::string error;
    if (!sim::MakeSimulator(config.sim, &error)) {
        std::fprintf(stderr, "quarn-fakeport: %s\n", error.c_str());
        return 2;
    }
    const std::string library = findLibrary();
    if (library.empty()) {
        std::fprintf(stderr, "quarn-fakeport: %s is not installed beside the program\n", LibraryName);
        return 2;
    }

    std::string preload = sanitizerRuntimes() + library;
    if (const char* before = std::getenv("LD_PRELOAD"); before && *before)
        preload += std::string(":") + before;
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::setenv(fakeport::EnvironmentVariable, fakeport::Encode(options).c_str(), 1);
    ::execvp(argv[i], argv + i);
    std::perror(("quarn-fakeport: " + std::string(argv[i])).c_str());
    return 127;
}
