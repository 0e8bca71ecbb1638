#pragma once
// The line with which every program says that it runs on the simulated programmer, so that no
// one takes a simulated "programmed" for a real chip: the first log line, on stderr too, and
// the reason window titles say "simulated".

#include <optional>
#include <string>

namespace app {

class Backend;

// "Simulated programmer: 27C256 in the socket, no real chip is touched", or none on a real port.
std::optional<std::string> SimulatorNotice(Backend& backend);

// The suffix window titles take on the simulator: " - simulated".
inline constexpr const char* SimulatedTitleSuffix = " - simulated";

}  // namespace app
