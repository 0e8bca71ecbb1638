/*
 * Answers the options that only print, before any window exists, and tells the caller whether to
 * exit. AnswerPrintOnly scans the arguments from left to right and answers the first of the four
 * it meets, so "--version --help" prints only the version. Any other argument, such as the
 * toolkit's own, is passed over. The help text is the shared options, then the program's own, then
 * the port explanation.
 */
#include "app/print_only.h"

#include <cstdio>

#include "app/backend.h"
#include "platform/options.h"
#include "quarnel/version.h"

namespace app {

namespace {

// What a new user needs to know first: nothing real is touched until a port is chosen.
constexpr const char* PortChoice =
    "\n"
    "Without --port the program drives the simulated programmer, the default: no real chip is\n"
    "touched, and the simulated chip's contents stay in --sim-image FILE between runs.\n"
    "To drive a real Quarnel on a parallel port, give --port ppdev (through /dev/parportN; a\n"
    "member of the lp group may use it), --port direct (direct port I/O, as root) or --port auto\n"
    "(ppdev, or direct I/O where no port is listed and it is allowed), as the menu entries do.\n";

void PrintLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines) std::printf("%s\n", line.c_str());
}

}  // namespace

std::string ProgramHelp(std::string_view program, std::string_view ownOptionsHelp) {
    return platform::OptionsHelp(program) + std::string(ownOptionsHelp) + PortChoice;
}

std::optional<int> AnswerPrintOnly(const PrintOnlyProgram& program, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(ProgramHelp(program.name, program.ownOptionsHelp).c_str(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("%.*s %s\n", static_cast<int>(program.name.size()), program.name.data(),
                        quarnel::Version);
            return 0;
        }
        if (arg == "--list-devices") {
            // A program that gave no device list prints nothing here, yet still exits with 0.
            if (program.deviceList) PrintLines(program.deviceList());
            return 0;
        }
        if (arg == "--sim-list") {
            PrintLines(SimulatedPartNames());
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace app
