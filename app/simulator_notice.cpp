/*
 * Builds the notice from the socket's part and the 1-Wire line parts, counted from 1 up to the
 * first empty place.
 */
#include "app/simulator_notice.h"

#include "app/backend.h"
#include "sim/part.h"
#include "sim/simulator.h"

namespace app {

std::optional<std::string> SimulatorNotice(Backend& backend) {
    sim::Simulator* simulator = backend.simulator();
    if (simulator == nullptr) return std::nullopt;
    const sim::Part* part = simulator->part();
    std::string socket = part != nullptr ? part->name() : "an empty socket";
    // Several 1-Wire parts share the hook-up's line.
    for (size_t n = 1; simulator->linePart(n) != nullptr; ++n)
        socket += ", " + simulator->linePart(n)->name();
    // Socket part A with line parts B and C gives "A, B, C on the 1-Wire line". An empty socket
    // gets no suffix.
    if (part != nullptr)
        socket += simulator->linePart(1) != nullptr ? " on the 1-Wire line" : " in the socket";
    return "Simulated programmer: " + socket + ", no real chip is touched";
}

}  // namespace app
