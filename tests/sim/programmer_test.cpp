// The programmer board itself: registers, loopback, return path, revision echo, power pack.

#include <gtest/gtest.h>

#include "pc_side.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

using namespace sim_test;

// Records a non-fatal failure with the error text and still returns the possibly null simulator.
std::unique_ptr<sim::Simulator> makeProgrammer(sim::Config config) {
    std::string error;
    auto s = sim::MakeSimulator(config, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

// A default config with exactly one fault string added.
sim::Config withFault(const char* fault) {
    sim::Config c;
    c.faults.push_back(fault);
    return c;
}

// PcSide defaults to base 0x378, the same base the default config answers at; each loopback starts
// again from the safe state.
TEST(Programmer, LoopbackReturnsBothTestBytesAtTheDefaultBase) {
    auto s = makeProgrammer({});
    PcSide pc(s->port());
    EXPECT_EQ(pc.loopback(0xA5), 0xA5);
    EXPECT_EQ(pc.loopback(0x5A), 0x5A);
    EXPECT_EQ(pc.loopback(0x00), 0x00);
    EXPECT_EQ(pc.loopback(0xFF), 0xFF);
}

TEST(Programmer, NothingAnswersAtOtherPorts) {
    auto s = makeProgrammer({});
    PcSide elsewhere(s->port(), 0x278);
    // An idle port: inputs floating high, bit 7 inverted, so the loopback reads FF.
    EXPECT_EQ(s->port().in(0x279), 0x7F);
    // Each nibble read has bit 7 of the status inverted back, so an idle 0x7F status turns into FF
    // for the whole loopback.
    EXPECT_EQ(elsewhere.loopback(0xA5), 0xFF);
    EXPECT_EQ(elsewhere.loopback(0x5A), 0xFF);
}

TEST(Programmer, AnswersAtAChosenBase) {
    sim::Config c;
    c.base = 0x3BC;
    auto s = makeProgrammer(c);
    EXPECT_EQ(PcSide(s->port(), 0x3BC).loopback(0x5A), 0x5A);
    // Once the base is 0x3BC, the old default 0x378 behaves like an idle port and reads FF.
    EXPECT_EQ(PcSide(s->port(), 0x378).loopback(0x5A), 0xFF);
}

TEST(Programmer, PowerPackOffReadsFloatingInputs) {
    auto s = makeProgrammer(withFault("power-off"));
    PcSide pc(s->port());
    EXPECT_EQ(pc.loopback(0xA5), 0xFF);
    EXPECT_EQ(pc.loopback(0x5A), 0xFF);
    // Powering the board back on while the simulator runs restores the loopback, with no need to
    // rebuild it.
    s->programmer().setPowered(true);
    EXPECT_EQ(pc.loopback(0x5A), 0x5A);
}

// After loopback(0x3C) the returned byte is 3C. With control bit 2 clear the status high nibble
// carries 3 (0x30 ^ 0x80 = 0xB0); with it set the nibble carries C (0xC0 ^ 0x80 = 0x40).
TEST(Programmer, StatusCarriesTheNibbleChosenByControlBit2WithBit7Inverted) {
    auto s = makeProgrammer({});
    PcSide pc(s->port());
    pc.loopback(0x3C);
    s->port().out(pc.control(), 0x00);
    EXPECT_EQ(s->port().in(pc.status()) & 0xF0, 0x30 ^ 0x80);
    s->port().out(pc.control(), 0x04);
    EXPECT_EQ(s->port().in(pc.status()) & 0xF0, 0xC0 ^ 0x80);
}

// Revision test: DataPort 0x40 then 0xBF without a strobe; IIA echoes data bit 6 on status bit 3.
struct RevisionCase {
    bool iia;
    bool bit3With40;
    bool bit3WithBF;
};

class Revision : public ::testing::TestWithParam<RevisionCase> {};

// On IIA, status bit 3 follows data bit 6: 0x40 has it set, so it reads 1, and 0xBF has it clear,
// so it reads 0. On the other revision bit 3 reads 1 both times.
TEST_P(Revision, StatusBit3) {
    sim::Config c;
    c.revisionIIA = GetParam().iia;
    auto s = makeProgrammer(c);
    PcSide pc(s->port());
    pc.safeState();
    s->port().out(pc.data(), 0x40);
    EXPECT_EQ((s->port().in(pc.status()) & 0x08) != 0, GetParam().bit3With40);
    s->port().out(pc.data(), 0xBF);
    EXPECT_EQ((s->port().in(pc.status()) & 0x08) != 0, GetParam().bit3WithBF);
    // Writing the data register alone latches nothing.
    EXPECT_EQ(s->programmer().circuit().latch(sim::L10), 0x00);
}

INSTANTIATE_TEST_SUITE_P(Boards, Revision,
                         ::testing::Values(RevisionCase{true, true, false}, RevisionCase{false, true, true}));

TEST(Programmer, LatchesTakeTheDataOnTheStrobeOnly) {
    auto s = makeProgrammer({});
    PcSide pc(s->port());
    pc.writeLatch(L9, 0x12);
    EXPECT_EQ(s->programmer().circuit().latch(sim::L9), 0x12);
    // Codes 0 and 8 address no latch.
    s->port().out(pc.data(), 0x99);
    // These writes strobe with codes 0 and 8, and no latch may take 0x99 from them.
    for (uint8_t c : {0x00, 0x04, 0x08, 0x0C, 0x00}) s->port().out(pc.control(), c);
    for (int i = 0; i < sim::LatchCount; ++i) EXPECT_NE(s->programmer().circuit().latch(i), 0x99) << i;
    // A repeated strobe level does not strobe again.
    s->port().out(pc.control(), 0x09);
    s->port().out(pc.control(), 0x0D);
    s->port().out(pc.data(), 0x34);
    s->port().out(pc.control(), 0x0D);
    EXPECT_EQ(s->programmer().circuit().latch(sim::L9), 0x99);
}

TEST(Programmer, ControlAndExtendedControlReadBack) {
    auto s = makeProgrammer({});
    s->port().out(0x37A, 0x0C);
    EXPECT_EQ(s->port().in(0x37A), 0x0C);
    // base + 0x402 is the extended control register; it is saved and written back so the test
    // leaves it as it found it.
    const uint8_t saved = s->port().in(0x378 + 0x402);
    s->port().out(0x378 + 0x402, 0x00);
    EXPECT_EQ(s->port().in(0x378 + 0x402), 0x00);
    s->port().out(0x378 + 0x402, saved);
    EXPECT_EQ(s->port().in(0x378 + 0x402), saved);
    EXPECT_FALSE(s->port().needsAccess());
}

// After the safe state every line that carries no data bit must be at 0 mV, and the driver must be
// disabled.
TEST(Programmer, SafeStateLeavesTheSocketDead) {
    auto s = makeProgrammer({});
    PcSide pc(s->port());
    pc.safeState();
    const auto& lines = s->programmer().circuit().lines();
    // Every line but the data bus, which the bus keeper holds.
    for (int line = 1; line < sim::LineCount; ++line)
        if (sim::DataBitOfLine(line) < 0) {
            EXPECT_EQ(lines.mv[line], 0) << "s" << line;
        }
    EXPECT_FALSE(s->programmer().circuit().driverEnabled());
}

}  // namespace
