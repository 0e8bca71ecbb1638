// EPROM-class chips seen from the chip's side: the latch values below are the device states,
// address loads and strobes of the programmer's protocol, written out by hand.

#include <gtest/gtest.h>

#include "pc_side.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

using namespace sim_test;

std::unique_ptr<sim::Simulator> make(const std::string& part, std::vector<std::string> faults = {}) {
    sim::Config c;
    c.part = part;
    c.faults = std::move(faults);
    std::string error;
    auto s = sim::MakeSimulator(c, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

// 27C256 (FamilyCode 4) at VppCode 6 (VppLatch2 BF, VppLatch3 B0).
struct C256 {
    explicit C256(std::vector<std::string> faults = {})
        : sim(make("27C256", std::move(faults))), pc(sim->port()) {
        pc.safeState();
    }
    void readMode() {
        for (auto [code, v] :
             {std::pair{L9, 0xFF}, {L9, 0xFF}, {L11, 0xA0}, {L1, 0x60}, {L2, 0x3F}, {L3, 0xB0}})
            pc.writeLatch(code, uint8_t(v));
        sim->clock().sleepMs(100);
    }
    void programMode(uint8_t vppLatch2 = 0xBF, uint8_t vppLatch3 = 0xB0) {
        pc.writeLatch(L3, vppLatch3);
        pc.writeLatch(L2, vppLatch2);
        stateLatch2 = uint8_t(vppLatch2 & 0xF5);
        latch3 = vppLatch3;
        for (auto [code, v] : {std::pair{L9, 0xFF}, {L9, 0xFF}, {L11, 0xA0}, {L1, 0xF0}})
            pc.writeLatch(code, uint8_t(v));
        pc.writeLatch(L2, stateLatch2);
        pc.writeLatch(L3, vppLatch3);
        sim->clock().sleepMs(100);
    }
    // Class J at 0x1234 in either state: Latch11 = 0xA0 | page 0x12, Latch1 = state, Latch3, Latch9.
    void load1234(uint8_t latch1) {
        pc.writeLatch(L11, 0xB2);
        pc.writeLatch(L1, latch1);
        pc.writeLatch(L3, latch3);
        pc.writeLatch(L9, 0x34);
    }
    // S4 with a pulse of `reads` control reads, then the verify read.
    uint8_t pulse(int reads) {
        pc.writeLatch(L1, 0xF0);
        pc.writeLatch(L2, stateLatch2);
        pc.writeLatch(L1, 0x70);  // /CE low
        pc.wait(reads);
        pc.writeLatch(L1, 0xF0);
        pc.wait(10);
        pc.writeLatch(L2, uint8_t(stateLatch2 | 0x08));
        pc.writeLatch(L1, 0xE0);  // /OE low with VPP: program verify
        return pc.readStatusByte();
    }
    uint8_t& cell() { return sim->contents()[0x1234]; }

    std::unique_ptr<sim::Simulator> sim;
    PcSide pc;
    uint8_t stateLatch2 = 0;
    uint8_t latch3 = 0xB0;  // VppLatch3
};

TEST(Eprom, ReadsBytesInTheReadState) {
    C256 chip;
    chip.sim->contents()[0x1234] = 0x5A;
    chip.sim->contents()[0x6ABC] = 0xC3;
    chip.readMode();
    chip.load1234(0x60);
    EXPECT_EQ(chip.pc.readStatusByte(), 0x5A);
    // 0x6ABC has A13 set: the gated merge clears Latch11 bit 5, and s28 is inverted.
    chip.pc.writeLatch(L11, 0xCA);
    chip.pc.writeLatch(L1, 0x60);
    chip.pc.writeLatch(L3, 0xB0);
    chip.pc.writeLatch(L9, 0xBC);
    EXPECT_EQ(chip.pc.readStatusByte(), 0xC3);
}

TEST(Eprom, OnePulseAtTheRightLevelsProgramsAndOnlyClearsBits) {
    C256 chip;
    chip.cell() = 0xF0;
    chip.programMode();
    chip.load1234(0xF0);
    chip.pc.writeLatch(L10, 0x3C);
    EXPECT_EQ(chip.pulse(160), 0x30);  // 1 to 0 only: the 0 bits asked to become 1 stay 0
    EXPECT_EQ(chip.cell(), 0x30);
}

struct WrongLevel {
    const char* what;
    uint8_t vppLatch2, vppLatch3;
};

class EpromWrongLevels : public ::testing::TestWithParam<WrongLevel> {};

TEST_P(EpromWrongLevels, PulseLeavesTheCellUnchanged) {
    C256 chip;
    chip.programMode(GetParam().vppLatch2, GetParam().vppLatch3);
    chip.load1234(0xF0);
    chip.pc.writeLatch(L10, 0x00);
    chip.pulse(160 * 8);
    EXPECT_EQ(chip.cell(), 0xFF) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Levels, EpromWrongLevels,
                         ::testing::Values(WrongLevel{"25 V (VppCode 1)", 0x0F, 0xB0},
                                           WrongLevel{"21 V (VppCode 2)", 0x1F, 0xB0},
                                           WrongLevel{"generator off (VppCode 10)", 0x3F, 0x00},
                                           WrongLevel{"VPP right but the supply at 3.3 V", 0xBF, 0xA0}));

TEST(Eprom, ProgrammingNeedsTheProgramPinCondition) {
    C256 chip;
    chip.programMode();
    chip.load1234(0xF0);
    chip.pc.writeLatch(L10, 0x00);
    // VPP on, /CE low but /OE low too: a verify, not a program.
    chip.pc.writeLatch(L1, 0x60);
    chip.pc.wait(2000);
    chip.pc.writeLatch(L1, 0xF0);
    EXPECT_EQ(chip.cell(), 0xFF);
}

TEST(Eprom, WeakCellNeedsTheLongerPulse) {
    C256 chip({"weak=1234"});
    chip.programMode();
    chip.load1234(0xF0);
    chip.pc.writeLatch(L10, 0x00);
    EXPECT_EQ(chip.pulse(160), 0xFF);
    EXPECT_EQ(chip.pulse(320), 0xFF);
    EXPECT_EQ(chip.pulse(640), 0x00);  // 8 x 100 µs reached on the third pulse
}

TEST(Eprom, DeadCellNeverProgramsAndStuckBitsSurviveErase) {
    C256 dead({"dead=1234"});
    dead.programMode();
    dead.load1234(0xF0);
    dead.pc.writeLatch(L10, 0x00);
    EXPECT_EQ(dead.pulse(160 * 128), 0xFF);

    C256 stuck({"stuck=1234:81"});
    EXPECT_TRUE(stuck.sim->uvErase());
    stuck.readMode();
    stuck.load1234(0x60);
    EXPECT_EQ(stuck.pc.readStatusByte(), 0x7E);
}

TEST(Eprom, UvEraseBlanksTheArray) {
    C256 chip;
    chip.cell() = 0x00;
    EXPECT_TRUE(chip.sim->uvErase());
    EXPECT_EQ(chip.cell(), 0xFF);
}

// Identification: Latch11 02, Latch1 60, Latch2 3B, Latch3 VppLatch3 OR 60 (A9 at VH).
TEST(Eprom, IdentificationModeGivesTheSignature) {
    C256 chip;
    chip.pc.writeLatch(L11, 0x02);
    chip.pc.writeLatch(L1, 0x60);
    chip.pc.writeLatch(L2, 0x3B);
    chip.pc.writeLatch(L3, 0xF0);
    chip.pc.writeLatch(L9, 0x00);
    EXPECT_EQ(chip.pc.readStatusByte(), 0x89);
    chip.pc.writeLatch(L9, 0x01);
    EXPECT_EQ(chip.pc.readStatusByte(), 0x8C);
}

// The socket check: read state, /CE and /OE high, drive 5A then A5, release the bus, read.
uint8_t socketCheck(PcSide& pc, uint8_t testByte) {
    for (auto [code, v] : {std::pair{L9, 0xFF}, {L9, 0xFF}, {L11, 0xA0}, {L1, 0x60}, {L2, 0x3F}, {L3, 0xB0}})
        pc.writeLatch(code, uint8_t(v));
    pc.writeLatch(L1, 0xF0);
    pc.writeLatch(L2, 0x37);
    pc.writeLatch(L10, testByte);
    pc.writeLatch(L2, 0x3F);
    return pc.readStatusByte();
}

TEST(Eprom, BackwardsPartDisturbsTheBusOnlyOncePowered) {
    auto normal = make("27C256");
    PcSide pcNormal(normal->port());
    EXPECT_EQ(socketCheck(pcNormal, 0x5A), 0x5A);
    EXPECT_EQ(socketCheck(pcNormal, 0xA5), 0xA5);

    auto backwards = make("27C256", {"backwards"});
    PcSide pc(backwards->port());
    EXPECT_EQ(pc.loopback(0xA5), 0xA5);  // the search still finds the programmer
    EXPECT_NE(socketCheck(pc, 0x5A), 0x5A);
    EXPECT_NE(socketCheck(pc, 0xA5), 0xA5);
}

TEST(Eprom, EmptySocketReadsWhatTheBusLastHeld) {
    auto s = make("27C256", {"empty"});
    EXPECT_EQ(s->part(), nullptr);
    PcSide pc(s->port());
    EXPECT_EQ(socketCheck(pc, 0xA5), 0xA5);
    pc.writeLatch(L9, 0x00);
    EXPECT_EQ(pc.readStatusByte(), 0xA5);  // not the blank 0xFF a chip would give
}

// The part table: size, blank value, and a read in the family's read state at the last byte.
struct PartCase {
    const char* name;
    size_t size;
    uint8_t blank;
    // Read state (StateLatch11, StateLatch1, StateLatch2 for VppCode 6 where it applies) and the
    // class J or K load of the last address: Latch11, Latch1, Latch9.
    uint8_t l11, l1, l2, load11, load1;
};

class EpromParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(EpromParts, ReadTheLastByteInTheFamilysReadState) {
    const PartCase& p = GetParam();
    auto s = make(p.name);
    ASSERT_EQ(s->contents().size(), p.size);
    EXPECT_EQ(s->contents()[0], p.blank);
    s->contents()[p.size - 1] = 0x6D;
    PcSide pc(s->port());
    pc.safeState();
    for (auto [code, v] : {std::pair{L9, 0xFF}, {L11, p.l11}, {L1, p.l1}, {L2, p.l2}, {L3, 0xB0}})
        pc.writeLatch(code, uint8_t(v));
    pc.writeLatch(L11, p.load11);
    pc.writeLatch(L1, p.load1);
    pc.writeLatch(L9, 0xFF);
    EXPECT_EQ(pc.readStatusByte(), 0x6D);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, EpromParts,
    ::testing::Values(
        // 24-pin: s28 is the supply (Latch11 bit 5 clear).
        PartCase{"2716", 0x800, 0xFF, 0x08, 0x62, 0x3F, 0x0F, 0x62},
        PartCase{"2732A", 0x1000, 0xFF, 0x00, 0x62, 0x3F, 0x0F, 0x62},
        PartCase{"2532", 0x1000, 0xFF, 0x08, 0x62, 0x3F, 0x0F, 0xE2},    // class B: A11 on Latch1 bit 7
        PartCase{"68764", 0x2000, 0xFF, 0x00, 0x62, 0x3F, 0x8F, 0xE2},   // class C with A12
        PartCase{"CY7C291", 0x800, 0x00, 0x04, 0xE2, 0x3F, 0x0F, 0xE2},  // class D: A10 on Latch11 bit 3
        // 28-pin: s30 is the supply (Latch1 bit 1 clear).
        PartCase{"2764", 0x2000, 0xFF, 0xE0, 0x60, 0x3F, 0xFF, 0x60},
        PartCase{"27C128", 0x4000, 0xFF, 0xE0, 0x60, 0x3F, 0xDF, 0x60},
        PartCase{"cy27c256", 0x8000, 0x00, 0xA0, 0x60, 0x3F, 0xDF, 0x60},
        PartCase{"27C512", 0x10000, 0xFF, 0x20, 0x60, 0x3F, 0xDF, 0x60},
        // 32-pin: s32 switched by Latch2 bit 2.
        PartCase{"27C010", 0x20000, 0xFF, 0x20, 0x6E, 0x3B, 0xDF, 0x6F},
        PartCase{"27C100", 0x20000, 0xFF, 0x20, 0x6E, 0x3B, 0xDF, 0x7E},  // class K: A16 on Latch1 bit 4
        PartCase{"27C040", 0x80000, 0xFF, 0x20, 0x6A, 0x3B, 0xDF, 0x6D},
        PartCase{"27C4001", 0x80000, 0xFF, 0x20, 0x6A, 0x3B, 0xDF, 0x6D},
        PartCase{"27C080", 0x100000, 0xFF, 0x20, 0x62, 0x3B, 0xDF, 0x6D},
        PartCase{"27SF020", 0x40000, 0xFF, 0x20, 0x6E, 0x3B, 0xDF, 0x6D}));

}  // namespace
