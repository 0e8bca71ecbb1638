#pragma once
// The command-line options every program of the suite takes (after the window toolkit has
// removed its own):
//   --port sim|ppdev|direct|auto  which programmer to drive (default: the simulated one);
//                             ppdev=DEVICE and direct=ADDR name the port the search tries first
//   --trace FILE              record every port access and sleep
//   --sim-part NAME, --sim-image FILE, --sim-base ADDR, --sim-revision II|IIA,
//   --sim-fault LIST, --sim-list  the simulated programmer (checked by the simulator itself)
//   --list-devices            print the device list and exit
//   --help

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class PortKind { Sim, Ppdev, Direct };

struct ProgramOptions {
    PortKind port = PortKind::Sim;
    std::string portDevice;               // --port ppdev=DEVICE: /dev/parportN (or a link to it)
    std::optional<uint16_t> portAddress;  // --port direct=ADDR: the I/O base, hexadecimal
    // --port auto: a real port, ppdev where the kernel lists one, else direct I/O where this
    // process may use it (port is Ppdev until the start-up decides).
    bool portAuto = false;
    std::string tracePath;
    // --sim-… options by name without the dashes ("sim-part"), in the order given.
    std::vector<std::pair<std::string, std::string>> sim;
    bool simList = false;
    bool listDevices = false;
    bool help = false;
};

struct ParsedOptions {
    ProgramOptions options;
    std::optional<std::string> error;  // a message for the user; the program exits with status 2
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string OptionsHelp(std::string_view program);

}  // namespace platform
