// The scans against the simulated programmer: the chip answers only what the latches really
// drive, so a wrong layout, state or voltage shows as wrong bytes.

#include <gtest/gtest.h>

#include <memory>

#include "engine/command_frame.h"
#include "engine/scans.h"
#include "engine/voltage.h"
#include "sim/config.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace engine_tests {
namespace {

using platform::Control;

// Device-list values of one part: SimBench copies them into the session's device and image, while
// the simulator sizes its chip from the part name alone, so deviceEnd must equal the chip size
// minus one.
struct PartCase {
    const char* part;
    int family;
    int32_t deviceEnd;
    int vppCode;
    bool addressStrobe;
    uint8_t blank = 0xFF;
    // The simulated board carries A13 of the paged parts uninverted on a line every other layout
    // inverts, so the chip sees each 16 KiB page with its 8 KiB halves swapped (reads, programs
    // and verifies agree; sim/README documents it).
    uint32_t chipAddressXor = 0;
    int32_t deviceStart = 0;  // the large parts read only their top, where the high address bits are set
};

// Device-list values of a few EPROMs of different layouts (J, B, C, E, T).
const PartCase parts[] = {
    {"2716", 1, 0x7FF, 1, false},     {"2532", 6, 0xFFF, 1, false},
    {"2564", 7, 0x1FFF, 1, false},    {"27C256", 4, 0x7FFF, 6, false},
    {"27C512", 5, 0xFFFF, 6, true},   {"27513", 10, 0xFFFF, 6, false, 0xFF, 0x2000},
    {"27C010", 20, 0x1FFFF, 6, true}, {"27C080", 22, 0xFFFFF, 6, false, 0xFF, 0, 0xF7F00},
};

// Builds a simulated programmer for one part and a desk-variant Session over its port and clock.
// The constructor only sets up the part; each scan needs begin() first, and a second scan on the
// same bench calls it again.
class SimBench {
public:
    explicit SimBench(const PartCase& p) : part(p) {
        sim::Config config;
        config.part = p.part;
        std::string error;
        simulator = sim::MakeSimulator(config, &error);
        // An unknown part name gives no simulator; throwing with its error text fails the test
        // instead of going on with a null pointer.
        if (!simulator) throw std::runtime_error(error);
        session = std::make_unique<engine::Session>(simulator->port(), simulator->clock(), window, priority,
                                                    qlink::Variant::Desk);
        auto& link = session->link;
        // The link's ports follow the simulator's config base: data at the base, status at base +
        // 1, control at base + 2.
        link.PortBase = link.DataPort = config.base;
        link.StatusPort = config.base + 1;
        link.ControlPort = config.base + 2;
        link.ProgrammerFound = qlink::RevisionIIA;
        link.DelayUnit = 160;
        auto& d = session->device;
        d.FamilyCode = engine::Family{p.family};
        d.VppCode = p.vppCode;
        d.AddressStrobe = p.addressStrobe;
        d.BlankValue = p.blank;
        session->image.DeviceEnd = session->image.DeviceTop = p.deviceEnd;
        // Runs after VppCode is set, because ApplyVpp reads the device values set above.
        engine::ApplyVpp(*session);
    }
    std::span<uint8_t> chip() { return simulator->contents(); }
    // Each byte mixes the low, middle and high bits of its address, so a wrong high address line
    // reads a different byte: at 0x123, (0x123 * 7) ^ 0x1 = 0x7F4, which keeps 0xF4.
    void fillPattern() {
        auto c = chip();
        for (size_t i = 0; i < c.size(); ++i) c[i] = static_cast<uint8_t>((i * 7) ^ (i >> 8) ^ (i >> 16));
    }
    void begin() { engine::BeginCommand(*session); }

    PartCase part;
    std::unique_ptr<sim::Simulator> simulator;
    testing_support::RecorderWindow window;
    platform::NullPriority priority;
    std::unique_ptr<engine::Session> session;
};

TEST(SimScans, ReadIntoBufferCopiesEveryLayoutsChip) {
    for (const auto& p : parts) {
        SCOPED_TRACE(p.part);
        SimBench bench(p);
        bench.fillPattern();
        bench.session->image.DeviceStart = p.deviceStart;
        bench.begin();
        engine::ReadIntoBuffer(*bench.session);
        const auto chip = bench.chip();
        // Catches a PartCase whose deviceEnd disagrees with the simulated part, which would make
        // the loop below read past the chip.
        ASSERT_EQ(chip.size(), static_cast<size_t>(p.deviceEnd) + 1);
        const auto& buffer = bench.session->image.Buffer;
        // Buffer position 0 holds DeviceStart's byte; the chip index is XORed to follow the
        // board's swapped halves, so for the 27513 address 0 is compared with chip[0x2000].
        for (size_t a = static_cast<size_t>(p.deviceStart); a < chip.size(); ++a)
            ASSERT_EQ(buffer[a - static_cast<size_t>(p.deviceStart)], chip[a ^ p.chipAddressXor]) << a;
        EXPECT_EQ(bench.window.status(), "Device Has Been Moved to Buffer....");
        EXPECT_EQ(bench.session->link.FailureMarker, 0);
    }
}

// Mode 1 puts chip byte k at 2k and mode 2 at 2k + 1; the 0xEE fill shows that the other lane
// stays untouched.
TEST(SimScans, ReadIntoTheWordLanes) {
    const PartCase p{"27C256", 4, 0x7FFF, 6, false};
    for (int mode : {1, 2}) {
        SimBench bench(p);
        bench.fillPattern();
        auto& im = bench.session->image;
        std::fill(im.Buffer.begin(), im.Buffer.end(), 0xEE);
        im.SplitMode = mode;
        bench.begin();
        engine::ReadIntoBuffer(*bench.session);
        const auto chip = bench.chip();
        for (size_t k = 0; k < chip.size(); ++k) {
            ASSERT_EQ(im.Buffer[2 * k + (mode == 2 ? 1 : 0)], chip[k]) << mode << " at " << k;
            ASSERT_EQ(im.Buffer[2 * k + (mode == 2 ? 0 : 1)], 0xEE) << mode << " at " << k;
        }
    }
}

TEST(SimScans, BlankCheckFindsTheProgrammedBytesNewestFirst) {
    // The 2716, 2564 and 27C512: all reach 0x0700, the highest address set below.
    for (const auto& p : {parts[0], parts[2], parts[4]}) {
        SCOPED_TRACE(p.part);
        SimBench bench(p);
        auto chip = bench.chip();
        std::fill(chip.begin(), chip.end(), 0xFF);
        bench.begin();
        engine::BlankCheckScan(*bench.session);
        EXPECT_EQ(bench.window.status(), "Device is Erased....");
        EXPECT_TRUE(bench.window.log.empty());

        chip[0x0010] = 0x7E;
        chip[0x0700] = 0x00;
        bench.begin();
        engine::BlankCheckScan(*bench.session);
        EXPECT_EQ(bench.window.status(), "Device is NOT Erased....");
        // Two mismatches, newest first; the simulated chip gives no count line here.
        EXPECT_EQ(bench.window.log,
                  (std::vector<std::string>{"0700  EXPECTED-FF FOUND-00", "0010  EXPECTED-FF FOUND-7E"}));
    }
}

TEST(SimScans, BlankValueZeroPartPassesWhenAllZero) {
    // The part's blank value is 0x00, so an all-zero chip must count as erased.
    SimBench bench({"CY27C256", 4, 0x7FFF, 6, false, 0x00});
    auto chip = bench.chip();
    std::fill(chip.begin(), chip.end(), 0x00);
    bench.begin();
    engine::BlankCheckScan(*bench.session);
    EXPECT_EQ(bench.window.status(), "Device is Erased....");
}

TEST(SimScans, CompareJudgesWhetherTheChipCanTakeTheBuffer) {
    SimBench bench(parts[3]);
    auto chip = bench.chip();
    std::fill(chip.begin(), chip.end(), 0x3F);
    auto& im = bench.session->image;
    // 0x0F over 0x3F only clears bits, so each byte can be programmed.
    std::fill(im.Buffer.begin(), im.Buffer.begin() + 0x8000, 0x0F);
    bench.begin();
    engine::CompareForReprogram(*bench.session);
    EXPECT_EQ(bench.window.status(), "Device Can be Reprogrammed....");

    // 0x10 over 0x0F needs bit 4 raised from 0, which the comparison rejects.
    im.Buffer[0x1234] = 0x10;  // wants bit 4 over a cleared bit
    chip[0x1234] = 0x0F;
    bench.begin();
    engine::CompareForReprogram(*bench.session);
    EXPECT_EQ(bench.window.status(), "Device CAN NOT be Reprogrammed....");
    // One past 0x1234: the scan stops right after the failing address.
    EXPECT_EQ(bench.session->image.CurrentAddress, 0x1235);  // stopped after that address
}

}  // namespace
}  // namespace engine_tests
