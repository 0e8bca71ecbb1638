// One program pulse per pin style, from the chip's side: program state, address load and write
// strobe exactly as the programmer's protocol sends them, then the verify read.

#include <gtest/gtest.h>

#include <vector>

#include "pc_side.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

using namespace sim_test;

constexpr uint8_t kPulse = 0;  // in a sequence: wait `pulseReads` control reads

struct Write {
    uint8_t code;
    uint8_t value;
};

// 2716, VppCode 1: S1 pulses CE/PGM high with VPP on pin 21 and /OE high.
const std::vector<Write> k2716Pulse = {{L3, 0xB0}, {L2, 0x0F},  {L9, 0xFF},  {L9, 0xFF},  {L11, 0x08},
                                       {L1, 0x52}, {L2, 0x07},  {L3, 0xB0},  {L11, 0x09}, {L1, 0x52},
                                       {L3, 0xB0}, {L9, 0x23},  {L10, 0x5A}, {L1, 0x52},  {L2, 0x07},
                                       {L1, 0xD2}, {kPulse, 0}, {L1, 0x52},  {L2, 0x0F},  {L1, 0x42}};

struct StrobeCase {
    const char* part;
    int pulseReads;
    std::vector<Write> sequence;  // ApplyVpp, SetProgramMode, LoadAddress 0x123, Latch10, strobe
};

void run(PcSide& pc, const std::vector<Write>& sequence, int pulseReads) {
    pc.safeState();
    for (const Write& w : sequence) {
        if (w.code == kPulse) {
            pc.wait(pulseReads);
        } else {
            pc.writeLatch(w.code, w.value);
        }
    }
}

class StrobeStyles : public ::testing::TestWithParam<StrobeCase> {};

TEST_P(StrobeStyles, OnePulseProgramsAndTheFinishReadsItBack) {
    const StrobeCase& c = GetParam();
    sim::Config config;
    config.part = c.part;
    std::string error;
    auto s = sim::MakeSimulator(config, &error);
    ASSERT_TRUE(s) << error;
    PcSide pc(s->port());
    run(pc, c.sequence, c.pulseReads);
    EXPECT_EQ(pc.readStatusByte(), 0x5A);
    EXPECT_EQ(s->contents()[0x123], 0x5A);
    EXPECT_EQ(s->contents()[0x122], s->part()->blankValue());
}

INSTANTIATE_TEST_SUITE_P(
    Styles, StrobeStyles,
    ::testing::Values(
        StrobeCase{"2716", 640, k2716Pulse},
        // 2732, VppCode 1: S2 puts VPP on /OE-VPP, then pulses /CE low.
        // clang-format off
        StrobeCase{"2732", 640,
                   {{L3, 0xB0}, {L2, 0x0F}, {L9, 0xFF}, {L9, 0xFF}, {L11, 0x00}, {L1, 0xF2}, {L2, 0x07}, {L3, 0xB0},
                    {L11, 0x01}, {L1, 0xF2}, {L3, 0xB0}, {L9, 0x23}, {L10, 0x5A},
                    {L1, 0xF2}, {L2, 0x07}, {L1, 0xB2}, {L1, 0x32}, {kPulse, 0}, {L1, 0xB2}, {L1, 0xF2}, {L2, 0x0F},
                    {L1, 0x62}}},
        // 2532, VppCode 1: S8 closes VPP onto pin 21 and pulls PD/PGM low; one 4-unit pulse.
        StrobeCase{"2532", 640,
                   {{L3, 0xB0}, {L2, 0x0F}, {L9, 0xFF}, {L9, 0xFF}, {L11, 0x08}, {L1, 0x72}, {L2, 0x07}, {L3, 0xB0},
                    {L11, 0x09}, {L1, 0x72}, {L9, 0x23}, {L10, 0x5A},
                    {L1, 0x72}, {L2, 0x07}, {L1, 0x42}, {kPulse, 0}, {L1, 0x72}, {L2, 0x0F}, {L1, 0x62}}},
        // 68764, VppCode 1: S10 puts VPP on /E-VPP for the pulse.
        StrobeCase{"68764", 640,
                   {{L3, 0xB0}, {L2, 0x0F}, {L9, 0xFF}, {L9, 0xFF}, {L11, 0x00}, {L1, 0x72}, {L2, 0x07}, {L3, 0xB0},
                    {L11, 0x81}, {L1, 0x72}, {L9, 0x23}, {L10, 0x5A},
                    {L1, 0x72}, {L2, 0x07}, {L1, 0x32}, {kPulse, 0}, {L1, 0x72}, {L2, 0x0F}, {L1, 0x62}}},
        // CY7C291, VppCode 6: S11, VPP on /CS1, CS3-PGM low; verify with CS2-VFY low. Blank is 00.
        StrobeCase{"CY7C291", 160,
                   {{L3, 0xB0}, {L2, 0xBF}, {L9, 0xFF}, {L9, 0xFF}, {L11, 0x04}, {L1, 0xF2}, {L2, 0xB7}, {L3, 0xB0},
                    {L11, 0x05}, {L1, 0xF2}, {L9, 0x23}, {L10, 0x5A},
                    {L2, 0xB7}, {L11, 0x05}, {L1, 0xF2}, {L1, 0xB2}, {L1, 0x32}, {kPulse, 0}, {L1, 0xB2}, {L1, 0xF2},
                    {L11, 0x01}, {L2, 0x3F}, {L1, 0xB2}}},
        // 27C100, VppCode 6: S7 pulses /PGM (pin 31) low; the finish drops /OE (pin 2) for the verify.
        StrobeCase{"27C100", 100,
                   {{L3, 0xB0}, {L2, 0xBF}, {L9, 0xFF}, {L11, 0x20}, {L1, 0x6F}, {L2, 0xB2}, {L3, 0xB0},
                    {L11, 0x21}, {L1, 0x6F}, {L9, 0x23}, {L10, 0x5A},
                    {L1, 0x6F}, {L2, 0xB2}, {L1, 0x6B}, {kPulse, 0}, {L1, 0x6F}, {L2, 0xBA}, {L1, 0x6E}}}));
// clang-format on

// With the datasheets' timing a 2716 cell needs 50 ms in all: a 4-unit pulse leaves it blank.
TEST(DatasheetTiming, NmosCellNeedsItsFiftyMilliseconds) {
    sim::Config config;
    config.part = "2716";
    ASSERT_EQ(sim::ParseOption(config, "sim-timing", "datasheet"), std::nullopt);
    std::string error;
    auto s = sim::MakeSimulator(config, &error);
    ASSERT_TRUE(s) << error;
    PcSide pc(s->port());
    run(pc, k2716Pulse, 640);
    EXPECT_EQ(s->contents()[0x123], 0xFF);
    run(pc, k2716Pulse, 50'000);
    EXPECT_EQ(s->contents()[0x123], 0x5A);
}

// The programmer's driver reaches the chip through 470 Ω: an enabled chip output wins, which is
// what lets the verify read of a strobe that leaves the driver on see the chip.
TEST(Bus, EnabledChipOutputWinsOverTheDriver) {
    sim::Config config;
    std::string error;
    auto s = sim::MakeSimulator(config, &error);
    ASSERT_TRUE(s) << error;
    s->contents()[0x0123] = 0x3C;
    PcSide pc(s->port());
    pc.safeState();
    // clang-format off
    for (Write w : std::vector<Write>{{L9, 0xFF}, {L9, 0xFF}, {L11, 0xA0}, {L1, 0x60}, {L2, 0x37}, {L3, 0xB0},
                                      {L10, 0xC3}, {L11, 0xA1}, {L1, 0x60}, {L3, 0xB0}, {L9, 0x23}})
        pc.writeLatch(w.code, w.value);
    // clang-format on
    EXPECT_EQ(pc.readStatusByte(), 0x3C);
    pc.writeLatch(L1, 0x70);  // /OE high: now the driver shows
    EXPECT_EQ(pc.readStatusByte(), 0xC3);
}

// 87C257: pin 20 is ALE/CE. The address latch holds from the falling edge, so in a read state that
// keeps it low the chip answers for the address latched on entry, whatever comes later.
TEST(LatchedAddress, ReadStateHoldsTheAddressLatchedOnEntry) {
    sim::Config config;
    config.part = "87C257";
    std::string error;
    auto s = sim::MakeSimulator(config, &error);
    ASSERT_TRUE(s) << error;
    s->contents()[0x00FF] = 0x11;
    s->contents()[0x0123] = 0x22;
    PcSide pc(s->port());
    pc.safeState();
    // clang-format off
    for (Write w : std::vector<Write>{{L9, 0xFF}, {L11, 0xA0}, {L1, 0xE0}, {L2, 0x3F}, {L3, 0xB0}, {L1, 0x60},
                                      {L11, 0xA1}, {L1, 0x60}, {L3, 0xB0}, {L9, 0x23}})
        pc.writeLatch(w.code, w.value);
    // clang-format on
    EXPECT_EQ(pc.readStatusByte(), 0x11);  // still 0x00FF
    pc.writeLatch(L1, 0xE0);               // ALE/CE high: the latch follows 0x0123
    pc.writeLatch(L1, 0x60);
    EXPECT_EQ(pc.readStatusByte(), 0x22);
}

}  // namespace
