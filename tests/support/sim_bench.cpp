/*
 * Builds the stack in order: options into a config, the simulator from it, a session on the
 * simulator's port and clock with the recorder window, then programmer discovery with Vpp applied.
 * Problems are reported as test failures, not exceptions.
 */
#include "support/sim_bench.h"

#include <random>

#include "catalogue/batch_table.h"
#include "catalogue/select_device.h"
#include "engine/voltage.h"
#include "link/link.h"
#include "sim/parts.h"

namespace testing_support {

SimBench::SimBench(const std::string& part, std::vector<std::pair<std::string, std::string>> options,
                   qlink::Variant variant) {
    sim::Config config;
    config.part = part;
    for (const auto& [name, value] : options) {
        auto error = sim::ParseOption(config, name, value);
        // A bad option is a non-fatal failure, and construction goes on without it.
        EXPECT_FALSE(error) << *error;
    }
    std::string error;
    simulator = sim::MakeSimulator(config, &error);
    // On this return `session` stays null, so `select` and `chip` must not be called afterwards.
    if (!simulator) {
        ADD_FAILURE() << "simulator for " << part << ": " << error;
        return;
    }
    session =
        std::make_unique<engine::Session>(simulator->port(), simulator->clock(), window, priority, variant);
    qlink::FindProgrammer(session->link, [this] { engine::ApplyVpp(*session); });
}

void SimBench::select(int deviceNumber) {
    session->device.DeviceNumber = deviceNumber;
    if (session->isBatch())
        catalogue::SelectBatchDevice(*session);
    else
        catalogue::SelectDevice(*session);
}

std::string SimulatedPartFor(const catalogue::DeviceRow& row) {
    // A list text with no space makes `find` return npos, so the whole text is tried as the name.
    if (sim::FindPartModel(row.Caption)) return std::string(row.Caption);
    const std::string_view text = row.RowText;
    const std::string first(text.substr(0, text.find(' ')));
    return sim::FindPartModel(first) ? first : std::string();
}

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
    // mt19937 is fully specified, so each byte, the low 8 bits of one output, is the same on every
    // platform.
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

}  // namespace testing_support
