// Programming real EPROM families end to end on the simulated programmer: blank check, program
// with auto-verify, read back into an empty buffer, compare, blank check again; then a look at
// what the simulated chip holds.

#include <gtest/gtest.h>

#include <algorithm>

#include "algorithms/device_commands.h"
#include "support/sim_bench.h"

namespace {

using testing_support::RandomBytes;
using testing_support::SimBench;

struct EpromCase {
    const char* part;    // simulated part
    int device;          // DeviceNumber of its list row
    int family;          // what the row must select
    int32_t windowSize;  // 0: the whole chip; else that many bytes at the top of the chip (the
                         // high address lines in play, the run kept short)
};

// One part of every EPROM family of the list.
const EpromCase EpromCases[] = {
    {"2716", 1, 1, 0},           {"2732A", 6, 2, 0},          {"27C64", 12, 3, 0},
    {"27C256", 22, 4, 0},        {"27C512", 30, 5, 0x4000},   {"2532", 8, 6, 0},
    {"2564", 13, 7, 0},          {"68764", 14, 8, 0},         {"CY7C291", 4, 9, 0},
    {"27513", 34, 10, 0x4000},   {"NMC27C256", 27, 11, 0},    {"NMC27C512", 33, 12, 0x4000},
    {"CY27C128", 20, 13, 0},     {"27C100", 42, 15, 0x4000},  {"27SF256", 92, 16, 0},
    {"27SF512", 93, 17, 0x4000}, {"27SF010", 94, 18, 0x4000}, {"27C011", 45, 19, 0x4000},
    {"27C010", 36, 20, 0x4000},  {"27C210", 62, 20, 0x4000},  {"27C040", 51, 21, 0x4000},
    {"27C4002", 71, 21, 0x4000}, {"27C080", 57, 22, 0x4000},  {"27C400", 76, 23, 0x4000},
    {"27C322", 84, 24, 0x4000},
};

class EpromEndToEnd : public ::testing::TestWithParam<EpromCase> {};

TEST_P(EpromEndToEnd, ProgramsVerifiesReadsBackAndHoldsTheImage) {
    const auto& c = GetParam();
    SimBench bench(c.part);
    ASSERT_TRUE(bench.session);
    auto& s = *bench.session;
    ASSERT_GT(s.link.ProgrammerFound, 0);
    bench.select(c.device);
    ASSERT_EQ(engine::Code(s.device.FamilyCode), c.family);
    const uint8_t blank = s.device.BlankValue;

    auto& image = s.image;
    const int32_t top = image.DeviceTop;
    if (c.windowSize) image.DeviceStart = top - c.windowSize + 1;
    image.BufferStart = image.DeviceStart;
    const auto length = static_cast<size_t>(image.DeviceEnd - image.DeviceStart + 1);

    algorithms::BlankCheckCommand(s);
    EXPECT_EQ(bench.window.status(), "Device is Erased....");

    const auto data = RandomBytes(length, static_cast<unsigned>(c.device));
    std::copy(data.begin(), data.end(), image.Buffer.begin() + image.BufferStart);
    image.BufferLoaded = 1;
    algorithms::ProgramCommand(s);
    const auto& history = bench.window.statusHistory;
    EXPECT_NE(std::find(history.begin(), history.end(), "Device is Programmed...."), history.end());
    EXPECT_EQ(bench.window.status(), "Device Verified to Buffer....");
    EXPECT_EQ(s.link.FailureMarker, 0);

    // The chip holds the image in the window and nothing else. The paged parts' address layout
    // reaches the chip with A13 inverted (the page loader puts A13 on its latch bit unlike every
    // other layout), so each 16 KiB page lands with its 8 KiB halves swapped.
    const auto chip = bench.chip();
    ASSERT_GE(chip.size(), static_cast<size_t>(top) + 1);
    const uint32_t swap = (c.family == 10 || c.family == 19) ? 0x2000 : 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const uint32_t cell = (static_cast<uint32_t>(image.DeviceStart) + static_cast<uint32_t>(i)) ^ swap;
        if (chip[cell] != data[i]) {
            ADD_FAILURE() << c.part << ": chip cell " << cell << " holds " << int(chip[cell]) << ", not "
                          << int(data[i]);
            break;
        }
    }
    const auto programmed = std::count_if(chip.begin(), chip.end(), [&](uint8_t b) { return b != blank; });
    const auto expected = std::count_if(data.begin(), data.end(), [&](uint8_t b) { return b != blank; });
    EXPECT_EQ(programmed, expected) << "no cell outside the window was touched";

    std::fill(image.Buffer.begin(), image.Buffer.end(), 0x5C);
    algorithms::MoveCommand(s);
    EXPECT_EQ(bench.window.statusHistory.end()[-1], "Device Has Been Moved to Buffer....");
    EXPECT_TRUE(std::equal(data.begin(), data.end(), image.Buffer.begin() + image.BufferStart));

    algorithms::CompareCommand(s);
    EXPECT_EQ(bench.window.status(), "Device Can be Reprogrammed....");
    algorithms::BlankCheckCommand(s);
    EXPECT_EQ(bench.window.status(), "Device is NOT Erased....");
}

INSTANTIATE_TEST_SUITE_P(EveryEpromFamily, EpromEndToEnd, ::testing::ValuesIn(EpromCases),
                         [](const auto& info) {
                             return "Family" + std::to_string(info.param.family) + "_" +
                                    std::to_string(info.param.device);
                         });

}  // namespace
