// The EEPROM, battery-backed RAM and flash families end to end on the simulated programmer:
// erase, blank check, program a random image with auto-verify, read it back, and look at what the
// simulated chip holds; quarnbatch's erase and program on the same parts; Protect, after which a
// plain byte write must leave the chip alone.

#include <gtest/gtest.h>

#include <algorithm>

#include "algorithms/device_commands.h"
#include "algorithms/erase_device.h"
#include "algorithms/id_area.h"
#include "algorithms/program_device.h"
#include "algorithms/socket_check.h"
#include "engine/bus.h"
#include "engine/command_frame.h"
#include "sim/parts.h"
#include "support/sim_bench.h"

namespace {

using testing_support::RandomBytes;
using testing_support::SimBench;

struct FlashCase {
    const char* part;    // simulated part
    int device;          // DeviceNumber of its list row
    int family;          // what the row must select
    int32_t windowSize;  // bytes at the top of the chip that are programmed (0: the whole chip)
};

// One part of every electrically writable family of the list.
const FlashCase FlashCases[] = {
    {"28C16", 86, 30, 0},           {"28C64", 88, 31, 0},
    {"DS1220Y", 173, 33, 0},        {"DS1225Y", 174, 34, 0},
    {"DS1230Y", 175, 35, 0x2000},   {"DS1245Y", 176, 36, 0x2000},
    {"28C64B", 89, 37, 0},          {"28C010", 91, 38, 0x2000},
    {"Am29F040", 111, 40, 0x2000},  {"Am29F002", 112, 42, 0x2000},
    {"Am29F004", 113, 43, 0x2000},  {"M29F040", 210, 44, 0x2000},
    {"AT49F001", 125, 45, 0x2000},  {"AT29C256", 114, 60, 0},
    {"AT29C010", 117, 61, 0x2000},  {"SST49LF004", 165, 70, 0x2000},
    {"Am29F400", 107, 81, 0x2000},  {"SST28SF040", 156, 41, 0x2000},
    {"28F256", 99, 50, 0},          {"28F001BX", 103, 51, 0x2000},
    {"MX28F1000", 147, 52, 0x2000}, {"N82802AB", 189, 71, 0x2000},
    {"28F400", 105, 80, 0x2000},
};

// The top windowSize bytes (or the whole chip) as the address window, from the same buffer offset.
size_t SetWindow(engine::Session& s, int32_t windowSize) {
    auto& im = s.image;
    if (windowSize) im.DeviceStart = im.DeviceTop - windowSize + 1;
    im.BufferStart = im.DeviceStart;
    return static_cast<size_t>(im.DeviceEnd - im.DeviceStart + 1);
}

bool HasErase(int family) { return algorithms::EraseAlgorithmFor(engine::Family{family}).has_value(); }

bool Holds(std::span<uint8_t> chip, int32_t at, const std::vector<uint8_t>& data) {
    return chip.size() >= at + data.size() && std::equal(data.begin(), data.end(), chip.begin() + at);
}

class FlashEndToEnd : public ::testing::TestWithParam<FlashCase> {};

TEST_P(FlashEndToEnd, ErasesProgramsVerifiesAndReadsBack) {
    const auto& c = GetParam();
    SimBench bench(c.part);
    ASSERT_TRUE(bench.session);
    auto& s = *bench.session;
    bench.select(c.device);
    ASSERT_EQ(engine::Code(s.device.FamilyCode), c.family);
    const size_t length = SetWindow(s, c.windowSize);

    // Start from a chip that holds something, so that the erase has work to do.
    std::fill(bench.chip().begin(), bench.chip().end(), 0x00);
    if (HasErase(c.family)) {
        algorithms::EraseCommand(s);
        EXPECT_EQ(bench.window.status(), "Device is Erased....");
        EXPECT_TRUE(
            std::all_of(bench.chip().begin(), bench.chip().end(), [](uint8_t b) { return b == 0xFF; }));
        algorithms::BlankCheckCommand(s);
        EXPECT_EQ(bench.window.status(), "Device is Erased....");
    }

    const auto data = RandomBytes(length, static_cast<unsigned>(c.device));
    std::copy(data.begin(), data.end(), s.image.Buffer.begin() + s.image.BufferStart);
    s.image.BufferLoaded = 1;
    algorithms::ProgramCommand(s);
    const auto& history = bench.window.statusHistory;
    EXPECT_NE(std::find(history.begin(), history.end(), "Device is Programmed...."), history.end());
    EXPECT_EQ(bench.window.status(), "Device Verified to Buffer....");
    EXPECT_EQ(s.link.FailureMarker, 0);
    EXPECT_TRUE(Holds(bench.chip(), s.image.DeviceStart, data)) << c.part;

    std::fill(s.image.Buffer.begin(), s.image.Buffer.end(), 0x5C);
    algorithms::MoveCommand(s);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), s.image.Buffer.begin() + s.image.BufferStart));
}

INSTANTIATE_TEST_SUITE_P(EveryWritableFamily, FlashEndToEnd, ::testing::ValuesIn(FlashCases),
                         [](const auto& info) {
                             return "Family" + std::to_string(info.param.family) + "_" +
                                    std::to_string(info.param.device);
                         });

// quarnbatch's table ends at number 201 (the M29F040 is not in it: the A29040 stands for its
// family). Two families are left out because quarnbatch's own latch values cannot write them:
// it enters FamilyCode 45's program state with Latch1 76, which holds the AT49F001/002's RESET#
// pin low, and its boot-block erase (FamilyCode 51) keeps Latch1 bit 6, so the 28F001BX's boot
// block never gets the high voltage on /OE it needs and that block erase reports the failure.
const FlashCase BatchCases[] = {
    {"28C16", 86, 30, 0},           {"DS1225Y", 174, 34, 0},
    {"28C64B", 89, 37, 0},          {"28C010", 91, 38, 0x2000},
    {"Am29F040", 111, 40, 0x2000},  {"Am29F004", 113, 43, 0x2000},
    {"A29040", 146, 44, 0x2000},    {"AT29C256", 114, 60, 0},
    {"AT29C010", 117, 61, 0x2000},  {"SST49LF004", 165, 70, 0x2000},
    {"Am29F400", 107, 81, 0x2000},  {"28F256", 99, 50, 0},
    {"MX28F1000", 147, 52, 0x2000}, {"N82802AB", 189, 71, 0x2000},
    {"28F400", 105, 80, 0x2000},
};

class BatchEndToEnd : public ::testing::TestWithParam<FlashCase> {};

TEST_P(BatchEndToEnd, ErasesAndProgramsThePart) {
    const auto& c = GetParam();
    SimBench bench(c.part, {}, qlink::Variant::Batch);
    ASSERT_TRUE(bench.session);
    auto& s = *bench.session;
    bench.select(c.device);
    ASSERT_EQ(engine::Code(s.device.FamilyCode), c.family);
    const size_t length = SetWindow(s, c.windowSize);
    std::fill(bench.chip().begin(), bench.chip().end(), 0x00);

    if (HasErase(c.family)) {
        algorithms::SocketCheck(s);
        ASSERT_EQ(s.engine.CheckPassed, 1);
        s.link.FailureMarker = 0;
        algorithms::EraseDevice(s);
        engine::ResetOperation(s);
        EXPECT_EQ(s.link.FailureMarker, 0);
        EXPECT_TRUE(
            std::all_of(bench.chip().begin(), bench.chip().end(), [](uint8_t b) { return b == 0xFF; }));
    }

    const auto data = RandomBytes(length, static_cast<unsigned>(c.device) + 1000);
    std::copy(data.begin(), data.end(), s.image.Buffer.begin() + s.image.BufferStart);
    algorithms::SocketCheck(s);
    ASSERT_EQ(s.engine.CheckPassed, 1);
    algorithms::ProgramDevice(s);
    ASSERT_FALSE(bench.window.log.empty());
    EXPECT_EQ(bench.window.log.front(), "Device is Programmed....");
    EXPECT_EQ(s.options.DevProgram, 1);
    EXPECT_TRUE(Holds(bench.chip(), s.image.DeviceStart, data)) << c.part;
}

INSTANTIATE_TEST_SUITE_P(Quarnbatch, BatchEndToEnd, ::testing::ValuesIn(BatchCases), [](const auto& info) {
    return "Family" + std::to_string(info.param.family) + "_" + std::to_string(info.param.device);
});

// With the datasheets' chip-erase times (8 to 11 s) the erase polls must keep going past their
// counts of millisecond waits: 600 polls of 1 ms would give up after 0.6 s.
TEST(FlashEndToEndTiming, AChipTakingItsDatasheetEraseTimeIsErased) {
    for (const FlashCase& c : {FlashCase{"Am29F040", 111, 40, 0}, FlashCase{"AT49F040", 124, 40, 0},
                               FlashCase{"Am29F400", 107, 81, 0}}) {
        SimBench bench(c.part, {{"sim-timing", "datasheet"}});
        ASSERT_TRUE(bench.session);
        bench.select(c.device);
        std::fill(bench.chip().begin(), bench.chip().end(), 0x00);
        algorithms::EraseCommand(*bench.session);
        EXPECT_EQ(bench.window.status(), "Device is Erased....") << c.part;
        EXPECT_TRUE(std::all_of(bench.chip().begin(), bench.chip().end(), [](uint8_t b) {
            return b == 0xFF;
        })) << c.part;
    }
}

// Program ID writes the identification row with A9 at the high voltage and leaves the main array
// alone, on the byte-wide layout (28C16, whose address loader rewrites Latch3) as on the RAM
// layout (28C64B).
TEST(FlashEndToEndIdArea, WritesTheIdRowAndLeavesTheArrayAlone) {
    for (const FlashCase& c : {FlashCase{"28C16", 86, 30, 0}, FlashCase{"28C64B", 89, 37, 0}}) {
        SimBench bench(c.part);
        ASSERT_TRUE(bench.session);
        auto& s = *bench.session;
        bench.select(c.device);
        const auto data = RandomBytes(static_cast<size_t>(s.image.DeviceTop) + 1, 11);
        std::copy(data.begin(), data.end(), bench.chip().begin());
        const auto id = RandomBytes(static_cast<size_t>(s.device.IdTop) + 1, 12);
        std::copy(id.begin(), id.end(), s.image.Buffer.begin() + s.image.DeviceTop + 1);
        algorithms::ProgramIdArea(s);
        EXPECT_EQ(bench.window.status(), "ID is Programmed....") << c.part;
        EXPECT_EQ(s.link.FailureMarker, 0);
        EXPECT_TRUE(Holds(bench.chip(), 0, data)) << c.part << ": the main array changed";
    }
}

// Protect switches the software data protection on: a plain byte write is then ignored, and the
// next Program (whose program state lifts the protection) writes the chip again.
class ProtectEndToEnd : public ::testing::TestWithParam<FlashCase> {};

TEST_P(ProtectEndToEnd, APlainWriteAfterProtectLeavesTheChipAlone) {
    const auto& c = GetParam();
    SimBench bench(c.part);
    ASSERT_TRUE(bench.session);
    auto& s = *bench.session;
    bench.select(c.device);
    const size_t length = SetWindow(s, c.windowSize);
    auto data = RandomBytes(length, 7);
    std::copy(data.begin(), data.end(), s.image.Buffer.begin() + s.image.BufferStart);
    s.image.BufferLoaded = 1;
    algorithms::ProgramCommand(s);
    ASSERT_EQ(bench.window.status(), "Device Verified to Buffer....");

    algorithms::ProtectDevice(s);
    EXPECT_EQ(bench.window.status(), "Device is Protected");
    s.image.CurrentAddress = s.image.DeviceStart;
    s.link.LatchByte = static_cast<uint8_t>(~data[0]);
    engine::WriteEepromCommand(s);
    qlink::SleepMs(s.link, 20);
    engine::ResetOperation(s);
    EXPECT_EQ(bench.chip()[static_cast<size_t>(s.image.DeviceStart)], data[0]);

    data[0] = static_cast<uint8_t>(~data[0]);
    s.image.Buffer[static_cast<size_t>(s.image.BufferStart)] = data[0];
    algorithms::ProgramCommand(s);
    EXPECT_EQ(bench.window.status(), "Device Verified to Buffer....");
    EXPECT_TRUE(Holds(bench.chip(), s.image.DeviceStart, data));
}

const FlashCase ProtectCases[] = {
    {"28C64B", 89, 37, 0}, {"28C256", 90, 37, 0x2000}, {"28C010", 91, 38, 0x2000}};

INSTANTIATE_TEST_SUITE_P(ProtectableEeproms, ProtectEndToEnd, ::testing::ValuesIn(ProtectCases),
                         [](const auto& info) { return "Device" + std::to_string(info.param.device); });

}  // namespace
