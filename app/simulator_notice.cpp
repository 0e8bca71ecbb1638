#include "app/simulator_notice.h"

#include "app/backend.h"
#include "sim/part.h"
#include "sim/simulator.h"

namespace app {

std::optional<std::string> SimulatorNotice(Backend& backend) {
    sim::Simulator* simulator = backend.simulator();
    if (simulator == nullptr) return std::nullopt;
    const sim::Part* part = simulator->part();
    const std::string socket = part != nullptr ? part->name() + " in the socket" : "an empty socket";
    return "Simulated programmer: " + socket + ", no real chip is touched";
}

}  // namespace app
