// The 1-Wire parts as the programs get them: by name from the simulator's options, with a
// serial number, contents and faults.

#include <gtest/gtest.h>

#include "sim/config.h"
#include "sim/simulator.h"
#include "wire/ds250x_commands.h"
#include "wire/wire_frame.h"
#include "wire_rig.h"

namespace {

struct OptionRig {
    // Every option is parsed into the one Config before the simulator is made from it; a rejected
    // option fails the test without stopping the rest from being applied.
    explicit OptionRig(const std::vector<std::pair<const char*, const char*>>& options) {
        sim::Config config;
        for (auto [name, value] : options) {
            auto bad = sim::ParseOption(config, name, value);
            // ParseOption hands back a message only when it rejects an option, and the message is
            // streamed only when the check fails, which is just when there is one.
            EXPECT_FALSE(bad) << *bad;
        }
        std::string error;
        simulator = sim::MakeSimulator(config, &error);
        EXPECT_TRUE(simulator) << error;
        link = std::make_unique<qlink::Link>(simulator->port(), simulator->clock(), view, priority,
                                             qlink::Variant::Wire);
        session = std::make_unique<wire::WireSession>(*link, image, view);
        // FormCreate and then Startup, in that order, leave the session where the window's first
        // activation leaves it, so a test can run commands at once.
        wire::FormCreate(*session);
        wire::Startup(*session);
    }

    std::unique_ptr<sim::Simulator> simulator;
    wire_test::WireRecorder view;
    platform::NullPriority priority;
    std::unique_ptr<qlink::Link> link;
    image::Image image{image::WireBufferSize};
    std::unique_ptr<wire::WireSession> session;
};

TEST(WireParts, TheSimulatorBuildsEachPartOnTheHookupWithItsSerialNumber) {
    OptionRig rig({{"--sim-part", "ds2505"}, {"--sim-serial", "0A0B0C0D0E0F"}});
    ASSERT_TRUE(rig.simulator);
    EXPECT_EQ(rig.simulator->part()->name(), "DS2505");
    EXPECT_EQ(rig.simulator->contents().size(), 2048u);
    wire::DeviceTypeClick(*rig.session, 1);
    wire::SerialNumClick(*rig.session);
    EXPECT_EQ(rig.view.status(), "Status Bytes have been Moved to Buffer...");
    EXPECT_EQ(rig.session->state.WireTimer, 1000);  // the default port access of 1 µs
    // Seven bytes from 0x940: 0x0B, then the serial's six bytes from its lowest, so 0A0B0C0D0E0F
    // reads back as 0F 0E 0D 0C 0B 0A.
    const std::vector<uint8_t> rom(rig.image.Buffer.begin() + 0x940, rig.image.Buffer.begin() + 0x947);
    EXPECT_EQ(rom, (std::vector<uint8_t>{0x0B, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A}));
}

// Each case builds its own rig, so a fault never carries over into the next case.
TEST(WireParts, FaultOptionsReachThePart) {
    {
        OptionRig rig({{"--sim-part", "DS2502"}, {"--sim-fault", "empty"}});
        wire::BlankCheckClick(*rig.session);
        EXPECT_EQ(rig.session->state.WireTimer, 1000);
        EXPECT_EQ(rig.view.shared.boxes.back().text, "*** Device Not Present... ***");
    }
    {
        OptionRig rig({{"--sim-part", "DS2502"}, {"--sim-fault", "noisy=1"}});
        wire::ProgramClick(*rig.session);
        EXPECT_EQ(rig.view.status(), "*** ERROR *** Invalid Read..");  // no status memory proven
    }
    {
        // The presence check and two of the four pages answered.
        OptionRig rig({{"--sim-part", "DS2502"}, {"--sim-fault", "removed=3"}});
        wire::MoveClick(*rig.session);
        EXPECT_EQ(rig.view.status(), "*** Device Not Present... ***");
    }
    // A noisy count of zero, a count that is not a number and a missing count are all refused.
    for (const char* bad : {"noisy=0", "removed=x", "removed"}) {
        sim::Config c;
        EXPECT_TRUE(sim::ParseOption(c, "--sim-fault", bad)) << bad;
    }
    sim::Config c;
    // The serial holds six bytes, 48 bits, so thirteen hex digits are refused.
    EXPECT_TRUE(sim::ParseOption(c, "--sim-serial", "1000000000000"));  // 49 bits
}

}  // namespace
