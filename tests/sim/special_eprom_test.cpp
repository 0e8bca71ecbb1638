// The EPROMs with something extra: x16 parts on their adapters, the paged parts, and the
// electrically erasable 27SF/27E parts.

#include <gtest/gtest.h>

#include "pc_side.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

using namespace sim_test;

std::unique_ptr<sim::Simulator> makeSpecial(const std::string& part) {
    sim::Config c;
    c.part = part;
    std::string error;
    auto s = sim::MakeSimulator(c, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

void put(PcSide& pc, std::initializer_list<std::pair<Code, int>> writes) {
    for (auto [code, v] : writes) pc.writeLatch(code, uint8_t(v));
}

// Device address A0 picks the byte lane, so the image is the chip's words low byte first.
TEST(X16Eprom, TallowGivesEachWordLowByteFirst) {
    auto s = makeSpecial("27C400");
    ASSERT_EQ(s->contents().size(), 0x80000u);
    s->contents()[0x7FFFE] = 0x11;
    s->contents()[0x7FFFF] = 0x22;
    PcSide pc(s->port());
    pc.safeState();
    // Read state FamilyCode 23, VppCode 6; class T at 0x7FFFE: Latch1 merges A16..A18, Latch3 A19.
    put(pc, {{L9, 0xFF}, {L11, 0x20}, {L1, 0x6A}, {L2, 0x3B}, {L3, 0xB0}});
    put(pc, {{L11, 0xDF}, {L1, 0x6D}, {L3, 0xB0}, {L9, 0xFE}});
    EXPECT_EQ(pc.readStatusByte(), 0x11);
    pc.writeLatch(L9, 0xFF);
    EXPECT_EQ(pc.readStatusByte(), 0x22);
}

TEST(X16Eprom, BriskProgramsOneLaneAndLeavesTheOtherBlank) {
    auto s = makeSpecial("27C210");
    PcSide pc(s->port());
    pc.safeState();
    // ApplyVpp 6, program state FamilyCode 20 (StateLatch2 = BF AND F2 = B2), class J at 0x0003.
    put(pc, {{L3, 0xB0}, {L2, 0xBF}, {L9, 0xFF}, {L11, 0x20}, {L1, 0x7E}, {L2, 0xB2}, {L3, 0xB0}});
    put(pc, {{L11, 0x20}, {L1, 0x7E}, {L3, 0xB0}, {L9, 0x03}, {L10, 0x5A}});
    // S5: /PGM (chip pin 39 via s31) low for 100 units of one port read each, then verify.
    put(pc, {{L1, 0x7E}, {L2, 0xB2}, {L1, 0x7A}});
    pc.wait(100);
    put(pc, {{L1, 0x7E}});
    pc.wait(10);
    put(pc, {{L2, 0xBA}, {L1, 0x6E}});
    EXPECT_EQ(pc.readStatusByte(), 0x5A);
    EXPECT_EQ(s->contents()[3], 0x5A);
    EXPECT_EQ(s->contents()[2], 0xFF);
}

TEST(PagedEprom, PageRegisterSelectsThe16KBank) {
    auto s = makeSpecial("27C011");
    ASSERT_EQ(s->contents().size(), 0x20000u);
    s->contents()[0x14000 + 0x0123] = 0x77;  // page 5
    PcSide pc(s->port());
    pc.safeState();
    // Read state FamilyCode 19; class E page write for page 5 (A = 0x14123), then Latch9.
    put(pc, {{L9, 0xFF}, {L11, 0xE0}, {L1, 0x60}, {L2, 0x3F}, {L3, 0xB0}});
    // clang-format off
    put(pc, {{L1, 0x70}, {L2, 0x37}, {L10, 0x05}, {L11, 0x81}, {L11, 0xC1}, {L1, 0xF0}, {L2, 0x3F}, {L11, 0xC1},
             {L1, 0x60}, {L9, 0x23}});
    // clang-format on
    // Latch11 C1 puts A13 = 0 on the uninverted bit 5, so s28 (chip A13) is high: the chip
    // reads bank offset 0x2123, not 0x0123.
    s->contents()[0x14000 + 0x2123] = 0x99;
    pc.writeLatch(L9, 0x22);
    pc.writeLatch(L9, 0x23);
    EXPECT_EQ(pc.readStatusByte(), 0x99);
}

struct EraseCase {
    const char* part;
    int familyCode;
    uint8_t vppLatch3;  // after HighVoltageErase's own adjustment
    bool erases;
};

class HighVoltageErase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(HighVoltageErase, HalfSecondAtVppAndVhOnA9) {
    const EraseCase& e = GetParam();
    auto s = makeSpecial(e.part);
    std::fill(s->contents().begin(), s->contents().end(), 0x00);
    EXPECT_FALSE(s->uvErase());  // no window
    PcSide pc(s->port());
    pc.safeState();
    const uint8_t v2 = 0x3F;
    uint8_t stateLatch1 = 0, stateLatch2 = 0;
    switch (e.familyCode) {
        // clang-format off
        case 16: stateLatch1 = 0x78, stateLatch2 = v2 & 0xF4; break;
        case 17: stateLatch1 = 0x38, stateLatch2 = v2 & 0xF6; break;
        default: stateLatch1 = 0x7C, stateLatch2 = v2 & 0xF2; break;
            // clang-format on
    }
    put(pc, {{L10, 0xFF},
             {L9, 0x00},
             {L11, 0x20},
             {L1, stateLatch1 | 0x80},
             {L3, e.vppLatch3 | 0x40},
             {L2, stateLatch2},
             {L1, stateLatch1}});
    if (e.familyCode == 18) pc.writeLatch(L1, 0x78);
    s->clock().sleepMs(500);
    if (e.familyCode == 18) pc.writeLatch(L1, 0x7C);
    pc.writeLatch(L1, stateLatch1 | 0x80);
    s->clock().sleepMs(50);
    pc.safeState();
    const uint8_t expected = e.erases ? 0xFF : 0x00;
    EXPECT_EQ(s->contents()[0], expected);
    EXPECT_EQ(s->contents()[s->contents().size() - 1], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, HighVoltageErase,
    ::testing::Values(EraseCase{"27SF256", 16, 0x30, true}, EraseCase{"27SF512", 17, 0x30, true},
                      EraseCase{"27SF010", 18, 0x30, true}, EraseCase{"27SF020", 18, 0x30, true},
                      EraseCase{"27E257", 16, 0xB0, true},
                      EraseCase{"27E257", 16, 0x30, false},  // 12.0 V is too low for Winbond
                      EraseCase{"27E010", 18, 0xB0, true}));

}  // namespace
