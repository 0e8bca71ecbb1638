// JEDEC flash seen from the chip's side: unlock cycles, data polling, erase, identification,
// written as the latch values of the device states, class F address loads and the S17 strobe.

#include <cstdint>
#include <utility>

#include "flash_side.h"
#include "sim/faults.h"

namespace {

using namespace sim_test;

// The six-cycle chip-erase command.
constexpr std::pair<uint32_t, uint8_t> ChipErase[] = {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80},
                                                      {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}};

// FamilyCode 40 at VppCode 5: program state 20/76/33, read state 20/66/3B, Latch3 30.
struct Jedec5555 : ChipDriver {
    explicit Jedec5555(const std::string& part, std::vector<std::string> faults = {})
        : ChipDriver(makeSim(part, std::move(faults))) {}
    void programMode() { state(0x20, 0x76, 0x33, 0x30); }
    void readMode() { state(0x20, 0x66, 0x3B, 0x30); }
    // Three command cycles (AA to 5555, 55 to 2AAA, A0 to 5555) and then the data written at its
    // own address. A wrong step drops the chip back to reading, as the test with 0x2AAB shows.
    void program(uint32_t a, uint8_t data) {
        writeF(0x5555, 0xAA);
        writeF(0x2AAA, 0x55);
        writeF(0x5555, 0xA0);
        writeF(a, data);
    }
    // Loads the address with a class F load, then takes the byte through the status-port nibble
    // read.
    uint8_t readAt(uint32_t a) {
        loadF(a);
        return pc.readStatusByte();
    }
};

// 0x5A has bit 7 clear, so while busy DQ7 reads as 1. pollFor must return a positive result within
// its limit of 100 before the byte itself is expected.
TEST(JedecFlash, ProgramsAByteAndDataPollsUntilDone) {
    Jedec5555 chip("AT49F040");
    chip.programMode();
    chip.program(0x41234, 0x5A);
    // Busy: DQ7 shows the complement of the byte's bit 7; then the byte itself.
    const uint8_t first = chip.pc.readStatusByte();
    EXPECT_EQ(first & 0x80, 0x80);
    EXPECT_GT(chip.pollFor(0x5A, 100), 0);
    chip.readMode();
    EXPECT_EQ(chip.readAt(0x41234), 0x5A);
    // 0x41234 and 0x01234 differ only in bit 18 (0x40000); reading FF at the lower address shows
    // the byte did not also land there.
    EXPECT_EQ(chip.readAt(0x01234), 0xFF);  // A18 really reached pin 1
    EXPECT_EQ(chip.sim->contents()[0x41234], 0x5A);
}

// The unlocked write at 0x0100 and the write after the broken sequence both leave the cell blank
// (FF).
TEST(JedecFlash, WritesWithoutTheUnlockCyclesChangeNothing) {
    Jedec5555 chip("SST39SF010");
    chip.programMode();
    chip.writeF(0x0100, 0x00);
    chip.writeF(0x5555, 0xAA);
    chip.writeF(0x2AAB, 0x55);  // wrong second address: back to reading
    chip.writeF(0x5555, 0xA0);
    chip.writeF(0x0100, 0x00);
    chip.readMode();
    EXPECT_EQ(chip.readAt(0x0100), 0xFF);
}

// The contents are zeroed first so the erase is visible. DQ7 is still 0 after 49 ms of simulated
// clock and the status is FF after 51, so for this part the erase finishes between the two.
TEST(JedecFlash, ChipEraseRunsUntilDq7ComesUp) {
    Jedec5555 chip("SST39SF020");
    std::fill(chip.sim->contents().begin(), chip.sim->contents().end(), uint8_t(0x00));
    chip.programMode();
    for (auto [a, d] : ChipErase) chip.writeF(a, d);
    EXPECT_EQ(chip.pc.readStatusByte() & 0x80, 0x00);  // erasing
    chip.sim->clock().sleepMs(49);
    EXPECT_EQ(chip.pc.readStatusByte() & 0x80, 0x00);
    chip.sim->clock().sleepMs(2);
    EXPECT_EQ(chip.pc.readStatusByte(), 0xFF);
    for (uint8_t b : chip.sim->contents()) ASSERT_EQ(b, 0xFF);
}

// With no-erase, DQ7 stays 0 even 5000 simulated milliseconds after the erase command.
TEST(JedecFlash, NoEraseFaultKeepsTheChipBusy) {
    Jedec5555 chip("SST39SF010", {"no-erase"});
    chip.programMode();
    for (auto [a, d] : ChipErase) chip.writeF(a, d);
    chip.sim->clock().sleepMs(5000);
    EXPECT_EQ(chip.pc.readStatusByte() & 0x80, 0x00);
}

// The fault "locked=1000" protects address 0x1000 and its neighbour 0x1001. Programming 0x1001 to
// 00 leaves it at FF, and the chip erase leaves 0x1000 at 00.
TEST(JedecFlash, LockedSectorIsNeitherProgrammedNorErased) {
    Jedec5555 chip("SST39SF010", {"locked=1000"});
    chip.sim->contents()[0x1000] = 0x00;
    chip.programMode();
    chip.program(0x1001, 0x00);
    chip.sim->clock().sleepMs(1);
    for (auto [a, d] : ChipErase) chip.writeF(a, d);
    chip.sim->clock().sleepMs(100);
    EXPECT_EQ(chip.sim->contents()[0x1000], 0x00);
    EXPECT_EQ(chip.sim->contents()[0x1001], 0xFF);
}

// FamilyCode 42 (commands at 555/2AA): an AMD part reports programming a 0 back to 1 on DQ5.
TEST(JedecFlash, AmdPartRaisesDq5WhenAOneCannotBeProgrammed) {
    // Programming 0x80 onto 0x00 needs bit 7 to go from 0 to 1, which programming cannot do. DQ7
    // stays at the complement (0), DQ5 comes up, and s & 0xA0 is 0x20. F0 then returns the chip to
    // reading, and the cell still holds 00.
    Jedec5555 chip("Am29F002");
    chip.sim->contents()[0x0200] = 0x00;
    chip.programMode();
    chip.writeF(0x555, 0xAA);
    chip.writeF(0x2AA, 0x55);
    chip.writeF(0x555, 0xA0);
    chip.writeF(0x0200, 0x80);
    chip.sim->clock().sleepMs(1);
    const uint8_t s = chip.pc.readStatusByte();
    EXPECT_EQ(s & 0xA0, 0x20);  // DQ7 still inverted, DQ5 set
    chip.writeF(0x0000, 0xF0);  // reset: reads the array again
    EXPECT_EQ(chip.readAt(0x0200), 0x00);
}

// With the time-out fault a program ends with DQ5 set after 1 ms, and the cell is left
// unprogrammed at FF.
TEST(JedecFlash, DqFiveFaultEndsEveryOperationInTheTimeLimit) {
    Jedec5555 chip("Am29F040", {"time-out"});
    chip.programMode();
    chip.program(0x10, 0x12);
    chip.sim->clock().sleepMs(1);
    EXPECT_EQ(chip.pc.readStatusByte() & 0x20, 0x20);
    EXPECT_EQ(chip.sim->contents()[0x10], 0xFF);
}

// After the 90 command, addresses 0 and 1 read the manufacturer and device codes. F0 returns to
// the array, so address 1 then reads FF from the blank chip.
TEST(JedecFlash, AutoselectCommandGivesTheIds) {
    Jedec5555 chip("Am29F040");
    chip.programMode();
    chip.writeF(0x5555, 0xAA);
    chip.writeF(0x2AAA, 0x55);
    chip.writeF(0x5555, 0x90);
    chip.readMode();
    EXPECT_EQ(chip.readAt(0x0000), 0x01);
    EXPECT_EQ(chip.readAt(0x0001), 0xA4);
    chip.programMode();
    chip.writeF(0x0000, 0xF0);
    chip.readMode();
    EXPECT_EQ(chip.readAt(0x0001), 0xFF);
}

// The identification set-up with A9 at VH (Latch1 6E, Latch11 A2) on parts across the makers.
TEST(JedecFlash, HardwareIdentification) {
    const struct {
        const char* part;
        uint8_t mfg, dev;
    } cases[] = {
        {"Am29F010", 0x01, 0x20},   {"Am29F040", 0x01, 0xA4}, {"SST39SF010", 0xBF, 0xB5},
        {"SST39VF040", 0xBF, 0xD7}, {"AT49F002", 0x1F, 0x07}, {"AT49F040", 0x1F, 0x13},
        {"MX29F002", 0xC2, 0x34},   {"A29040", 0x37, 0x86},   {"W49F020", 0xDA, 0x8C},
        {"Am29F004", 0x01, 0x7B},   {"28F010", 0x89, 0xB4},   {"28SF040", 0xBF, 0x04},
        {"MX28F1000", 0xC2, 0x1A},  {"M29W040", 0x20, 0xE3},
    };
    // Each part gets a fresh chip, and hardwareId() returns the manufacturer and device bytes as a
    // pair.
    for (const auto& c : cases) {
        Jedec5555 chip(c.part);
        const auto [m, d] = chip.hardwareId();
        EXPECT_EQ(m, c.mfg) << c.part;
        EXPECT_EQ(d, c.dev) << c.part;
    }
}

}  // namespace

namespace {

// AddFault returns nothing on success and an error otherwise; every good item goes into the same
// FaultSet. Addresses are read as hex with or without "0x", so "1F000" gives 0x1F000 and "0x20"
// gives 0x20. A range, non-hex text, a missing value and a misspelt name are each refused.
TEST(FlashFaults, ParseIntoTheChipFaults) {
    sim::FaultSet f;
    for (const char* item :
         {"no-erase", "time-out", "program-error", "protected", "locked=1F000", "locked=0x20"})
        EXPECT_FALSE(sim::AddFault(f, item)) << item;
    EXPECT_TRUE(f.cells.chip.noErase && f.cells.chip.timeOut && f.cells.chip.programError &&
                f.cells.chip.protectionOn);
    EXPECT_EQ(f.cells.chip.locked, (std::vector<uint32_t>{0x1F000, 0x20}));
    for (const char* bad : {"locked=1:2", "locked=xyz", "locked", "noerase"})
        EXPECT_TRUE(sim::AddFault(f, bad)) << bad;
}

}  // namespace
