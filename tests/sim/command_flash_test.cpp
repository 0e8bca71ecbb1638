// Command-register flash, the LPC parts and the x16 parts seen from the chip's side: class J,
// M and X address loads, WriteCommandCycle, WriteMuxCycle and the S17 strobe, written out by hand.

#include <cstdio>
#include <filesystem>

#include "flash_side.h"

namespace {

using namespace sim_test;

struct CommandChip : ChipDriver {
    explicit CommandChip(const std::string& part, std::vector<std::string> faults = {})
        : ChipDriver(makeSim(part, std::move(faults))) {}
    // WriteCommandCycle at the loaded address, with Latch1Image `img`.
    void command(uint8_t data, uint8_t img, uint8_t afterPulse) {
        pc.writeLatch(L10, data);
        pc.writeLatch(L2, stateL2);
        pc.writeLatch(L1, img);
        pc.writeLatch(L1, uint8_t(img & 0xFB));
        pc.writeLatch(L1, img);
        pc.writeLatch(L1, uint8_t(img | 0x80));
        pc.writeLatch(L2, afterPulse);
    }
    uint8_t readWith(uint8_t latch1) {
        pc.writeLatch(L1, latch1);
        return pc.readStatusByte();
    }
};

// FamilyCode 51 at VppCode 4: program state 20/7C/32, AfterPulseLatch2 3A; Latch1Image bit 6
// cleared puts 12 V on /OE while commands are written.
TEST(StatusFlash, ProgramsAndReportsReadyInTheStatusRegister) {
    CommandChip chip("28F001BX");
    chip.state(0x20, 0x7C, 0x32, 0x30);
    chip.loadJ(0x1F123);  // in the top boot block
    const uint8_t img = chip.l1 & 0xBF;
    chip.command(0x40, img, 0x3A);
    chip.command(0xA5, img, 0x3A);
    chip.sim->clock().sleepMs(1);
    EXPECT_EQ(chip.readWith(uint8_t((img & 0x6F) | 0x40)), 0x80);  // ready, no error bits
    EXPECT_EQ(chip.sim->contents()[0x1F123], 0xA5);
}

TEST(StatusFlash, BootBlockWithoutVhhReportsAProgramError) {
    CommandChip chip("28F001BX");
    chip.state(0x20, 0x7C, 0x32, 0x30);
    chip.loadJ(0x1F123);
    chip.command(0x40, chip.l1, 0x3A);  // bit 6 set: /OE at logic level only
    chip.command(0xA5, chip.l1, 0x3A);
    chip.sim->clock().sleepMs(1);
    EXPECT_EQ(chip.readWith(uint8_t((chip.l1 & 0x6F) | 0x40)) & 0x90, 0x90);
    EXPECT_EQ(chip.sim->contents()[0x1F123], 0xFF);
    // The main blocks need no VHH.
    chip.loadJ(0x00100);
    chip.command(0x50, chip.l1, 0x3A);
    chip.command(0x40, chip.l1, 0x3A);
    chip.command(0x00, chip.l1, 0x3A);
    chip.sim->clock().sleepMs(1);
    EXPECT_EQ(chip.readWith(uint8_t((chip.l1 & 0x6F) | 0x40)), 0x80);
}

TEST(StatusFlash, ProgramErrorFaultSetsBitFour) {
    CommandChip chip("MX28F1000", {"program-error"});
    chip.state(0x20, 0x7E, 0x32, 0x30);
    chip.loadJ(0x00010);
    chip.command(0x40, chip.l1 & 0xBF, 0x3A);
    chip.command(0x12, chip.l1 & 0xBF, 0x3A);
    chip.sim->clock().sleepMs(1);
    EXPECT_EQ(chip.readWith(uint8_t(chip.l1 & 0x6F)), 0x90);
}

// FamilyCode 50: 40 + data, C0 ends the pulse and verifies; 20 + 20 erase pulses, A0 verify.
TEST(QuickPulseFlash, ProgramsWithOnePulseAndErasesAfterThreePulses) {
    CommandChip chip("28F010");
    chip.state(0x20, 0x7E, 0x32, 0x30);
    chip.loadJ(0x12345);
    chip.command(0x40, chip.l1, 0x3A);
    chip.command(0x00, chip.l1, 0x3A);
    chip.pc.wait(20);
    chip.command(0xC0, chip.l1, 0x3A);
    EXPECT_EQ(chip.readWith(uint8_t(chip.l1 & 0x6F)), 0x00);

    int passes = 0;
    for (; passes < 10; ++passes) {
        chip.loadJ(0x12345);
        chip.command(0x20, chip.l1, 0x3A);
        chip.command(0x20, chip.l1, 0x3A);
        chip.sim->clock().sleepMs(10);
        chip.command(0xA0, chip.l1, 0x3A);
        if (chip.readWith(uint8_t(chip.l1 & 0x6F)) == 0xFF) break;
    }
    EXPECT_EQ(passes, 2);  // the third pulse erased it
    EXPECT_EQ(chip.sim->contents()[0x12345], 0xFF);
}

TEST(QuickPulseFlash, WithoutVppItIsARom) {
    CommandChip chip("28F010");
    chip.state(0x20, 0x6E, 0x3B, 0x30);  // read state: no VPP on pin 1
    chip.loadJ(0x00400);
    chip.command(0x40, chip.l1, 0x3B);
    chip.command(0x00, chip.l1, 0x3B);
    chip.pc.wait(20);
    chip.command(0xC0, chip.l1, 0x3B);
    EXPECT_EQ(chip.sim->contents()[0x00400], 0xFF);
}

// FamilyCode 41: protected after power-up; seven reads (class F with the /CE address strobe)
// unprotect it.
TEST(Sst28sf, ProgramsOnlyAfterTheUnprotectReads) {
    CommandChip chip("28SF040");
    const auto program = [&](uint32_t a, uint8_t d) {
        chip.state(0x20, 0x76, 0x33, 0x30);
        chip.writeF(a, 0x10);
        chip.writeF(a, d);
        chip.sim->clock().sleepMs(1);
    };
    program(0x4000, 0x11);
    EXPECT_EQ(chip.sim->contents()[0x4000], 0xFF);

    chip.state(0x20, 0x66, 0x3B, 0x30);
    for (uint32_t a : {0x1823u, 0x1820u, 0x1822u, 0x0418u, 0x041Bu, 0x0419u, 0x041Au}) {
        chip.loadF(a);
        chip.pc.writeLatch(L1, uint8_t(chip.l1 | 0x80));
        chip.pc.writeLatch(L1, chip.l1);
        (void)chip.pc.readStatusByte();
    }
    program(0x4000, 0x11);
    EXPECT_EQ(chip.sim->contents()[0x4000], 0x11);
}

// FamilyCode 70 at VppCode 10: program state 6C/77/33, Latch3 00 (3.3 V); class M puts the row
// half out and drops R/C# (Latch1 bit 2), then the column half and raises it; WE# is Latch11 bit 2.
struct Lpc : CommandChip {
    using CommandChip::CommandChip;
    void loadM(uint32_t a) {
        pc.writeLatch(L9, uint8_t(a));
        l1 = (a & 0x400) ? uint8_t(stateL1 & 0xFD) : stateL1;
        pc.writeLatch(L1, l1);
        l11 = uint8_t(stateL11 | ((a & 0x100) ? 0x10 : 0) | ((a & 0x200) ? 0x80 : 0));
        pc.writeLatch(L11, l11);
        pc.writeLatch(L1, uint8_t(l1 & 0xFB));
        const uint32_t c = a >> 11;
        pc.writeLatch(L9, uint8_t(c));
        l1 = uint8_t(stateL1 & 0xFB & ((c & 0x400) ? 0xFD : 0xFF));
        pc.writeLatch(L1, l1);
        l11 = uint8_t(stateL11 | ((c & 0x100) ? 0x10 : 0) | ((c & 0x200) ? 0x80 : 0));
        pc.writeLatch(L11, l11);
        l1 |= 0x04;
        pc.writeLatch(L1, l1);
    }
    void muxWrite(uint32_t a, uint8_t d) {
        pc.writeLatch(L10, d);
        loadM(a);
        pc.writeLatch(L11, uint8_t(l11 & 0xFB));
        pc.writeLatch(L11, l11);
    }
};

TEST(LpcFlash, MultiplexedProgramAndRead) {
    Lpc chip("49LF004");
    chip.state(0x6C, 0x77, 0x33, 0x00);
    for (auto [a, d] : {std::pair{0x5555u, 0xAA}, {0x2AAAu, 0x55}, {0x5555u, 0xA0}, {0x7A5C3u, 0x96}})
        chip.muxWrite(a, uint8_t(d));
    chip.pc.writeLatch(L2, 0x3B);
    chip.pc.writeLatch(L1, uint8_t(chip.l1 & 0xEF));
    EXPECT_GT(chip.pollFor(0x96, 100), 0);
    EXPECT_EQ(chip.sim->contents()[0x7A5C3], 0x96);
    chip.loadM(0x7A5C2);
    EXPECT_EQ(chip.readWith(uint8_t(chip.l1 & 0xEF)), 0xFF);
}

// FamilyCode 71: 12 V on VPP (Latch2 bit 0); 50, 40, data, then the status register.
TEST(LpcFlash, FirmwareHubReportsProgramStatus) {
    Lpc chip("N82802AB");
    chip.state(0x6C, 0x77, 0x32, 0x20);
    for (uint8_t d : {0x50, 0x40, 0x5A}) chip.muxWrite(0x30001, d);
    chip.pc.writeLatch(L2, 0x3A);
    chip.sim->clock().sleepMs(1);
    EXPECT_EQ(chip.readWith(uint8_t(chip.l1 & 0xEF)), 0x80);
    EXPECT_EQ(chip.sim->contents()[0x30001], 0x5A);
}

// FamilyCode 81 on the Fennel board, class X: word address W = A >> 1 on the latches, the
// byte lane on Latch3 bit 0 (Lo/Hi: odd addresses set it), A19 and up on Latch3 bits 1 to 3.
struct AmdX16 : CommandChip {
    using CommandChip::CommandChip;
    void loadX(uint32_t a) {
        const uint32_t w = a >> 1;
        l1 = gatedMerge(stateL1, uint8_t((w >> 16) & 0x0F), 1);
        l11 = gatedMerge(stateL11, uint8_t((w & 0xFFFF) >> 8), 5);
        pc.writeLatch(L11, l11);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L3, uint8_t(latch3 | ((a >> 18) & 0x0E) | (a & 1)));
        pc.writeLatch(L9, uint8_t(w));
    }
    void write(uint32_t a, uint8_t d) {
        pc.writeLatch(L10, d);
        loadX(a);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L2, stateL2);
        pc.writeLatch(L1, uint8_t(l1 & 0xFB));
        pc.writeLatch(L1, l1);
        pc.writeLatch(L2, 0x3B);
        pc.writeLatch(L1, uint8_t(l1 & 0x6F));
    }
};

TEST(X16Flash, AmdPartProgramsBothByteLanesAndChipErases) {
    AmdX16 chip("Am29LV320");
    chip.state(0x20, 0x7E, 0x33, 0x00);
    for (uint32_t a : {0x12344u, 0x12345u, 0x3FFFFFu}) {
        for (auto [u, d] : {std::pair{0xAAAAu, 0xAA}, {0x5555u, 0x55}, {0xAAAAu, 0xA0}})
            chip.write(u, uint8_t(d));
        chip.write(a, uint8_t(a));
        EXPECT_GT(chip.pollFor(uint8_t(a), 100), 0) << std::hex << a;
        EXPECT_EQ(chip.sim->contents()[a], uint8_t(a)) << std::hex << a;
    }
    for (auto [u, d] : {std::pair{0xAAAu, 0xAA},
                        {0x555u, 0x55},
                        {0xAAAu, 0x80},
                        {0xAAAu, 0xAA},
                        {0x555u, 0x55},
                        {0xAAAu, 0x10}})
        chip.write(u, uint8_t(d));
    EXPECT_EQ(chip.pc.readStatusByte() & 0x80, 0x00);
    chip.sim->clock().sleepMs(60);
    EXPECT_EQ(chip.pc.readStatusByte(), 0xFF);
    EXPECT_EQ(chip.sim->contents()[0x12345], 0xFF);
}

// FamilyCode 80: 12 V on VPP and RP# from s1; 40 + data and the status register.
TEST(X16Flash, IntelPartProgramsTheBootBlockWithRpAtVhh) {
    AmdX16 chip("28F400");
    chip.state(0x20, 0x7E, 0x32, 0x30);
    chip.loadX(0x7FFF1);  // top boot block
    chip.command(0x40, chip.l1, 0x3A);
    chip.command(0x3C, chip.l1, 0x3A);
    chip.sim->clock().sleepMs(1);
    EXPECT_EQ(chip.readWith(uint8_t(chip.l1 & 0x6F)), 0x80);
    EXPECT_EQ(chip.sim->contents()[0x7FFF1], 0x3C);
}

TEST(FlashContents, SurviveSaveAndLoad) {
    const std::string path = (std::filesystem::temp_directory_path() / "flash_sim_save_test.bin").string();
    std::filesystem::remove(path);
    {
        ChipDriver chip(makeSim("SST39SF010", {}, path));
        chip.state(0x20, 0x76, 0x33, 0x30);
        for (auto [a, d] : {std::pair{0x5555u, 0xAA}, {0x2AAAu, 0x55}, {0x5555u, 0xA0}, {0x1ABCDu, 0x42}})
            chip.writeF(a, uint8_t(d));
        chip.sim->clock().sleepMs(1);
    }
    {
        ChipDriver chip(makeSim("SST39SF010", {}, path));
        EXPECT_EQ(chip.sim->contents().size(), 0x20000u);
        EXPECT_EQ(chip.sim->contents()[0x1ABCD], 0x42);
        chip.state(0x20, 0x66, 0x3B, 0x30);
        chip.loadF(0x1ABCD);
        EXPECT_EQ(chip.pc.readStatusByte(), 0x42);
    }
    std::filesystem::remove(path);
}

}  // namespace

namespace {

using namespace sim_test;

// FamilyCode 61: program state 20/76/33, class F, the bare S20 strobe (/WE on Latch1 bit 2).
struct SectorChip : ChipDriver {
    explicit SectorChip(const std::string& part) : ChipDriver(makeSim(part)) {
        state(0x20, 0x76, 0x33, 0x30);
    }
    void load(uint32_t a, uint8_t d) {
        pc.writeLatch(L10, d);
        loadF(a);
        pc.writeLatch(L1, uint8_t(l1 & 0xFB));
        pc.writeLatch(L1, l1);
    }
    void toRead() {
        pc.writeLatch(L2, 0x3B);
        pc.writeLatch(L1, uint8_t(l1 & 0x6F));
    }
};

TEST(SectorWriteFlash, WritesAWholeSectorAndClearsWhatWasNotLoaded) {
    SectorChip chip("AT29C010");
    std::fill(chip.sim->contents().begin(), chip.sim->contents().begin() + 0x200, uint8_t(0x00));
    for (uint32_t i = 0; i < 100; ++i) chip.load(0x100 + i, uint8_t(i));
    chip.toRead();
    EXPECT_EQ(chip.pc.readStatusByte() & 0x80, 0x00);  // window still open: the old 00
    chip.sim->clock().sleepMs(1);
    EXPECT_EQ(chip.pc.readStatusByte() & 0x80, 0x80);  // writing: NOT bit 7 of 0x63
    EXPECT_GT(chip.pollFor(99, 2000), 0);
    EXPECT_EQ(chip.sim->contents()[0x100 + 42], 42);
    EXPECT_EQ(chip.sim->contents()[0x100 + 127], 0xFF);  // in the sector, not loaded
    EXPECT_EQ(chip.sim->contents()[0x180], 0x00);        // next sector untouched
}

// The datasheets give two ways to the IDs: the software entry AA/55/90 (left with AA/55/F0) and
// A9 at 12 V in the read state.
TEST(SectorWriteFlash, IdentifiesByTheSoftwareCommandAndWithA9AtTwelveVolts) {
    const struct {
        const char* part;
        uint8_t mfg, dev;
    } cases[] = {{"W29EE011", 0xDA, 0xC1}, {"AT29C020", 0x1F, 0xDA}, {"SST29EE020", 0xBF, 0x10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        SectorChip chip(c.part);
        chip.sim->contents()[0] = 0x12;
        chip.sim->contents()[1] = 0x34;
        const auto command = [&](uint8_t code) {
            chip.state(0x20, 0x76, 0x33, 0x30);
            for (auto [a, d] : {std::pair{0x5555u, 0xAA}, {0x2AAAu, 0x55}, {0x5555u, unsigned(code)}})
                chip.load(a, uint8_t(d));
            chip.sim->clock().sleepMs(1);
            chip.state(0x20, 0x66, 0x3B, 0x30);
        };
        const auto readAt = [&](uint32_t a) {
            chip.loadF(a);
            return chip.pc.readStatusByte();
        };
        command(0x90);
        EXPECT_EQ(readAt(0), c.mfg);
        EXPECT_EQ(readAt(1), c.dev);
        command(0xF0);
        EXPECT_EQ(readAt(0), 0x12);
        EXPECT_EQ(readAt(1), 0x34);
        EXPECT_EQ(chip.hardwareId(), std::make_pair(c.mfg, c.dev));
    }
}

}  // namespace
