// Whether a chip answers in the socket, asked over every device of the list: its own simulated part
// answers in the device's read state, and an empty socket never does.

#include <gtest/gtest.h>

#include <string>

#include "algorithms/socket_check.h"
#include "catalogue/device_list.h"
#include "engine/command_frame.h"
#include "support/sim_bench.h"

namespace {

using testing_support::SimBench;

TEST(ChipAnswers, EveryDevicesOwnPartAnswersAndAnEmptySocketNever) {
    for (const auto& row : catalogue::DeviceList) {
        if (!row.isDevice()) continue;
        const std::string part = testing_support::SimulatedPartFor(row);
        if (part.empty()) continue;  // the catalogue sweep names the devices without a part
        SCOPED_TRACE(part + " as device " + std::to_string(row.DeviceNumber));
        for (const bool empty : {false, true}) {
            SimBench bench(part,
                           empty ? std::vector<std::pair<std::string, std::string>>{{"sim-fault", "empty"}}
                                 : std::vector<std::pair<std::string, std::string>>{});
            ASSERT_TRUE(bench.session);
            bench.select(row.DeviceNumber);
            engine::ResetOperation(*bench.session);
            EXPECT_EQ(algorithms::AChipAnswers(*bench.session), !empty) << (empty ? "empty socket" : "chip");
        }
    }
}

}  // namespace
