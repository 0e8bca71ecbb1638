// Every command end to end on the simulated DS2502, DS2505 and DS2506, each with the data
// sheets' timing: what the window shows and what the simulated part holds afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "wire/ds250x_commands.h"
#include "wire/wire_frame.h"
#include "wire_rig.h"

namespace {

using platform::Control;
using wire_test::SimRig;

struct PartCase {
    const char* name;
    int32_t deviceEnd;
    int32_t bufferTop;
};

class EveryPart : public ::testing::TestWithParam<PartCase> {};

// A pattern with every bit value in use, different at each address.
void fillPattern(image::Image& image, int32_t end) {
    for (int32_t a = 0; a <= end; ++a)
        image.Buffer[static_cast<size_t>(a)] = static_cast<uint8_t>((a * 37 + 11) ^ (a >> 8));
}

TEST_P(EveryPart, CalibratesAgainstTheClockAndFindsThePart) {
    SimRig rig(GetParam().name);
    wire::BlankCheckClick(rig.session);
    EXPECT_EQ(rig.session.state.WireTimer, 1000);  // port reads per ms at 1 µs an access
    EXPECT_EQ(rig.view.texts[wire::WireText::TimerLabel], "Timer=1000");
    EXPECT_EQ(rig.status(), "Device is Erased....");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Lime);
    EXPECT_EQ(rig.view.shared.visible(Control::Log), false);
}

TEST_P(EveryPart, ProgramsVerifiesMovesAndComparesTheDataMemory) {
    const PartCase& part = GetParam();
    SimRig rig(part.name);
    fillPattern(rig.image, part.deviceEnd);
    const std::vector<uint8_t> wanted(rig.image.Buffer.begin(),
                                      rig.image.Buffer.begin() + part.deviceEnd + 1);

    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Programmed O.K...");
    EXPECT_EQ(rig.data(), wanted);
    // One pulse a byte to burn; the FFs of the image need none.
    EXPECT_EQ(rig.slave->programPulses(),
              static_cast<uint32_t>(
                  std::count_if(wanted.begin(), wanted.end(), [](uint8_t b) { return b != 0xFF; })));

    wire::VerifyClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Verify to Buffer....");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Lime);

    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    wire::MoveClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Moved to Buffer...");
    EXPECT_EQ(rig.view.texts[wire::WireText::MoveLine], "Device Moved to Buffer...");
    EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), rig.image.Buffer.begin()));
    EXPECT_EQ(rig.image.Buffer[static_cast<size_t>(part.deviceEnd) + 1], 0x00);  // nothing past the data

    // Every programmed byte can still take its own value, and fewer 1s; not more 1s.
    wire::CompareClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Can be Reprogrammed....");
    rig.image.Buffer[5] = 0xFF;
    wire::CompareClick(rig.session);
    EXPECT_EQ(rig.status(), "Device CAN NOT be Reprogrammed....");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
}

TEST_P(EveryPart, ReadsTheStatusMemoryAndTheRomIntoTheirBufferPlaces) {
    const PartCase& part = GetParam();
    SimRig rig(part.name);
    auto status = rig.slave->status();
    status[0] = 0xF7;  // page 3 write-protected
    status[status.size() - 1] = 0x5A;
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);

    wire::StatusClick(rig.session);
    EXPECT_EQ(rig.status(), "Status Bytes have been Moved to Buffer...");
    const size_t first = static_cast<size_t>(part.deviceEnd) + 1;
    const size_t last = static_cast<size_t>(part.bufferTop) - 8;
    EXPECT_EQ(last - first + 1, status.size());
    EXPECT_TRUE(
        std::equal(status.begin(), status.end(), rig.image.Buffer.begin() + static_cast<long>(first)));
    EXPECT_EQ(rig.image.Buffer[last + 1], 0x00);

    wire::SerialNumClick(rig.session);
    EXPECT_EQ(rig.status(), "Status Bytes have been Moved to Buffer...");
    const auto& rom = rig.slave->rom();
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), rig.image.Buffer.begin() + part.bufferTop - 7));
}

// Every command, on a CRC8 and a CRC-16 part, at a quarter, one and two microseconds a port
// access, on direct I/O and on ppdev (a ControlPort read a fifth of the rest): the timing the
// calibration builds from the measured costs serves them all alike.
TEST(EveryPortSpeed, EveryCommandWorksOnDirectIoAndOnPpdev) {
    for (const char* name : {"DS2502", "DS2505"})
        for (sim::PortCost port : {sim::PortCost::Direct, sim::PortCost::Ppdev})
            for (uint32_t tickNs : {250u, 1000u, 2000u}) {
                SCOPED_TRACE(std::string(name) + (port == sim::PortCost::Ppdev ? " ppdev " : " direct ") +
                             std::to_string(tickNs) + " ns");
                SimRig rig(name, {}, true, tickNs, port);
                const int32_t end = rig.image.DeviceEnd;
                wire::BlankCheckClick(rig.session);
                EXPECT_EQ(rig.status(), "Device is Erased....");
                fillPattern(rig.image, end);
                const std::vector<uint8_t> wanted(rig.image.Buffer.begin(),
                                                  rig.image.Buffer.begin() + end + 1);
                wire::CompareClick(rig.session);
                EXPECT_EQ(rig.status(), "Device Can be Reprogrammed....");
                wire::ProgramClick(rig.session);
                EXPECT_EQ(rig.status(), "Device Programmed O.K...");
                EXPECT_EQ(rig.data(), wanted);
                wire::VerifyClick(rig.session);
                EXPECT_EQ(rig.status(), "Device Verify to Buffer....");
                std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
                wire::MoveClick(rig.session);
                EXPECT_EQ(rig.status(), "Device Moved to Buffer...");
                EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), rig.image.Buffer.begin()));
                wire::StatusClick(rig.session);
                EXPECT_EQ(rig.status(), "Status Bytes have been Moved to Buffer...");
                wire::SerialNumClick(rig.session);
                EXPECT_EQ(rig.status(), "Status Bytes have been Moved to Buffer...");
                EXPECT_EQ(rig.view.colour, wire::StatusColour::Lime);
            }
}

INSTANTIATE_TEST_SUITE_P(Ds250x, EveryPart,
                         ::testing::Values(PartCase{"DS2502", 0x7F, 0x8F}, PartCase{"DS2505", 0x7FF, 0x947},
                                           PartCase{"DS2506", 0x1FFF, 0x2207}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
