// EEPROMs and battery-backed RAMs seen from the chip's side: class G address loads, the S16
// byte strobe with data polling, the page writer's loads, the protection sequences written
// with the EEPROM command cycle, and the identification row with A9 at VH.

#include <cstdint>
#include <utility>

#include "flash_side.h"

namespace {

using namespace sim_test;

// The six-cycle sequence that lifts software data protection.
constexpr std::pair<uint32_t, uint8_t> DisableProtection[] = {{0x5555, 0xAA}, {0xAAAA, 0x55}, {0x5555, 0x80},
                                                              {0x5555, 0xAA}, {0xAAAA, 0x55}, {0x5555, 0x20}};

// FamilyCode 31 and 37 at VppCode 5: program state 60/70/37, AfterPulseLatch2 3F.
struct Eeprom28 : ChipDriver {
    explicit Eeprom28(const std::string& part, std::vector<std::string> faults = {})
        : ChipDriver(makeSim(part, std::move(faults))) {}
    void programMode() { state(0x60, 0x70, 0x37, 0x30); }
    void readMode() { state(0x60, 0x60, 0x3F, 0x30); }
    // S16 with pulses of `reads` port reads, then the driver off and /CE, /OE low.
    void byteWrite(uint32_t a, uint8_t data, int reads = 2) {
        loadG(a);
        pc.writeLatch(L10, data);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L2, stateL2);
        pc.writeLatch(L11, uint8_t(l11 & 0xBF));
        pc.wait(reads);
        pc.writeLatch(L11, l11);
        pc.wait(reads);
        pc.writeLatch(L10, 0x00);
        pc.writeLatch(L2, 0x3F);
        pc.writeLatch(L1, uint8_t(l1 & 0x6F));
    }
    // WriteEepromCommand: forced address load, then the /WE (Latch11 bit 6) pulse.
    void command(uint32_t a, uint8_t data) {
        pc.writeLatch(L10, data);
        loadG(a);
        pc.writeLatch(L2, stateL2);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L11, uint8_t(l11 & 0xBF));
        pc.writeLatch(L11, l11);
    }
    // The page writer: 32 loads back to back, then read state on the last byte.
    void pageWrite(uint32_t start, uint8_t first) {
        pc.writeLatch(L1, stateL1);
        pc.writeLatch(L2, stateL2);
        for (uint32_t i = 0; i < 32; ++i) {
            loadG(start + i);
            pc.writeLatch(L10, uint8_t(first + i));
            pc.writeLatch(L11, uint8_t(l11 & 0xBF));
            pc.writeLatch(L11, l11);
        }
        pc.writeLatch(L2, 0x3F);
        pc.writeLatch(L1, uint8_t(l1 & 0x6F));
    }
    uint8_t readAt(uint32_t a) {
        loadG(a);
        return pc.readStatusByte();
    }
};

TEST(ByteEeprom, WritesAByteAndDataPollsOnDq7) {
    Eeprom28 chip("28C64");
    chip.programMode();
    chip.byteWrite(0x1ABC, 0x3C);
    EXPECT_EQ(chip.pc.readStatusByte() & 0x80, 0x80);  // busy: NOT bit 7 of 3C
    const int polls = chip.pollFor(0x3C, 1000);
    EXPECT_GT(polls, 10);  // about 1 ms of polling
    chip.readMode();
    EXPECT_EQ(chip.readAt(0x1ABC), 0x3C);
    // A byte write sets exact data, ones included.
    chip.programMode();
    chip.byteWrite(0x1ABC, 0xC3);
    EXPECT_GT(chip.pollFor(0xC3, 1000), 0);
    EXPECT_EQ(chip.sim->contents()[0x1ABC], 0xC3);
}

TEST(ByteEeprom, DeadByteNeverPollsBack) {
    Eeprom28 chip("28C64", {"dead=20"});
    chip.programMode();
    chip.byteWrite(0x20, 0x00);
    EXPECT_EQ(chip.pollFor(0x00, 2000), -1);
}

TEST(ByteEeprom, IdentificationRowWithA9AtVh) {
    Eeprom28 chip("28C64");
    chip.programMode();
    chip.latch3 = 0x70;  // VppLatch3 OR 60: A9 at 12 V
    chip.pc.writeLatch(L3, 0x70);
    chip.byteWrite(0x1FE5, 0x77);
    EXPECT_GT(chip.pollFor(0x77, 1000), 0);
    EXPECT_EQ(chip.sim->contents()[0x1FE5], 0xFF);  // the main array is untouched
    chip.readMode();
    EXPECT_EQ(chip.readAt(0x1FE5), 0xFF);
    chip.pc.writeLatch(L3, 0x70);
    EXPECT_EQ(chip.readAt(0x1FE5), 0x77);
}

TEST(PageEeprom, ProtectionOnIgnoresWritesAndTheDisableSequenceLiftsIt) {
    Eeprom28 chip("28C256");
    chip.programMode();
    for (auto [a, d] : {std::pair{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}})
        chip.command(uint32_t(a), uint8_t(d));
    chip.sim->clock().sleepMs(50);
    chip.pageWrite(0x4020, 0x10);
    chip.sim->clock().sleepMs(20);
    EXPECT_EQ(chip.pc.readStatusByte(), 0xFF);  // last byte of the page: still blank
    EXPECT_EQ(chip.sim->contents()[0x4020], 0xFF);

    for (auto [a, d] : DisableProtection) chip.command(a, d);
    chip.sim->clock().sleepMs(50);
    chip.pageWrite(0x4020, 0x10);
    EXPECT_GT(chip.pollFor(0x10 + 31, 8192), 0);
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(chip.sim->contents()[0x4020 + i], 0x10 + i);
    EXPECT_EQ(chip.sim->contents()[0x5555], 0xFF);  // command bytes are not stored
}

TEST(PageEeprom, ProtectedFaultKeepsProtectionOn) {
    Eeprom28 chip("28C64B", {"protected"});
    chip.programMode();
    for (auto [a, d] : DisableProtection) chip.command(a, d);
    chip.sim->clock().sleepMs(50);
    chip.pageWrite(0x0000, 0x40);
    chip.sim->clock().sleepMs(20);
    EXPECT_EQ(chip.sim->contents()[0x0000], 0xFF);
}

// FamilyCode 36 (DS1245Y class): power-up with /CE high, S18 /WE on Latch11 bit 6, no wait.
TEST(BatteryRam, WritesTakeAtOnceAcrossTheAddressRange) {
    ChipDriver chip(makeSim("DS1250Y"));
    chip.state(0x60, 0xF2, 0x33, 0x30);
    chip.state(0x60, 0x72, 0x33, 0x30);
    for (uint32_t a : {0x00000u, 0x4ABCDu, 0x7FFFFu, 0x2C001u}) {
        chip.loadG(a);
        chip.pc.writeLatch(L10, uint8_t(a ^ (a >> 8)));
        chip.pc.writeLatch(L1, chip.l1);
        chip.pc.writeLatch(L2, 0x33);
        chip.pc.writeLatch(L11, uint8_t(chip.l11 & 0xBF));
        chip.pc.writeLatch(L11, chip.l11);
        chip.pc.writeLatch(L2, 0x3B);
        chip.pc.writeLatch(L1, uint8_t(chip.l1 & 0x6F));
        EXPECT_EQ(chip.pc.readStatusByte(), uint8_t(a ^ (a >> 8))) << std::hex << a;
        EXPECT_EQ(chip.sim->contents()[a], uint8_t(a ^ (a >> 8)));
    }
}

}  // namespace

namespace {

using namespace sim_test;

// The ID area of a page part written byte by byte as Program ID does it: S16, then at most 4096
// polls for each byte.
TEST(PageEeprom, IdentificationRowTakesBytesOneAtATime) {
    Eeprom28 chip("28C64B");
    chip.programMode();
    chip.latch3 = 0x70;
    chip.pc.writeLatch(L3, 0x70);
    for (uint32_t a = 0x1FC0; a < 0x1FC8; ++a) {
        chip.byteWrite(a, uint8_t(a * 7));
        EXPECT_GT(chip.pollFor(uint8_t(a * 7), 4096), 0) << std::hex << a;
    }
    chip.readMode();
    chip.pc.writeLatch(L3, 0x70);
    for (uint32_t a = 0x1FC0; a < 0x1FC8; ++a) EXPECT_EQ(chip.readAt(a), uint8_t(a * 7));
    EXPECT_EQ(chip.sim->contents()[0x1FC0], 0xFF);
}

}  // namespace
