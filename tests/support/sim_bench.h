#pragma once
// A whole stack on the simulated programmer: the simulator with one part in the socket, a
// quarndesk or quarnbatch session found and calibrated on it, and a recorder for the window.
// End-to-end tests drive commands through it and then look at what the simulated chip holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/device_row.h"
#include "engine/session.h"
#include "sim/config.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace testing_support {

struct SimBench {
    // `part` is a simulated part name; `options` further --sim-… options (name, value).
    explicit SimBench(const std::string& part, std::vector<std::pair<std::string, std::string>> options = {},
                      qlink::Variant variant = qlink::Variant::Desk);

    // Select a device row by DeviceNumber (quarndesk's SelectDevice; quarnbatch's table in batch).
    void select(int deviceNumber);

    std::unique_ptr<sim::Simulator> simulator;
    RecorderWindow window;
    platform::NullPriority priority;
    std::unique_ptr<engine::Session> session;

    std::span<uint8_t> chip() { return simulator->contents(); }
};

// The simulated part for a device row: its caption, else the first word of its list text, where
// the simulator has a part of that name; empty where it has none.
std::string SimulatedPartFor(const catalogue::DeviceRow& row);

// `n` bytes from a generator seeded with `seed`: the same data on every run.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed);

}  // namespace testing_support
