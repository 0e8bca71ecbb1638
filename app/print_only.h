#pragma once
// The options that only print and exit (--help, --version, --list-devices, --sim-list), answered the same
// way by every program before its window toolkit starts, so they work where no display is.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct PrintOnlyProgram {
    std::string_view name;  // "quarndesk"
    // --list-devices: the program's device list, one line each.
    std::function<std::vector<std::string>()> deviceList;
    // Lines of the program's own options, added to the shared ones in --help.
    std::string_view ownOptionsHelp = {};
};

// The usage text: every option, and how the simulated programmer (the default) and a real port
// are chosen.
std::string ProgramHelp(std::string_view program, std::string_view ownOptionsHelp = {});

// Looks through the command line for a print-only option and prints its answer on stdout. The
// exit status when one was answered, none when the program should go on and start. The
// toolkit's own options may stand anywhere on the line.
std::optional<int> AnswerPrintOnly(const PrintOnlyProgram& program, int argc, const char* const* argv);

}  // namespace app
