// A window that starts and ends inside sectors, on every sector-write device of the list, in
// quarndesk's and quarnbatch's program paths: the chip clears every byte of a sector it writes, so
// the sectors touched are written whole with the chip's own bytes outside the window.

#include <gtest/gtest.h>

#include <string>

#include "algorithms/program_device.h"
#include "catalogue/device_list.h"
#include "engine/command_frame.h"
#include "support/sim_bench.h"

namespace {

using testing_support::RandomBytes;
using testing_support::SimBench;

TEST(SectorPatch, APatchInsideSectorsKeepsTheRestOfEachSector) {
    int tried = 0;
    for (const auto& row : catalogue::DeviceList) {
        if (!row.isDevice() || row.SectorSize == 0) continue;
        const std::string part = testing_support::SimulatedPartFor(row);
        if (part.empty()) {
            ADD_FAILURE() << "no simulated part for device " << row.DeviceNumber;
            continue;
        }
        for (const auto variant : {qlink::Variant::Desk, qlink::Variant::Batch}) {
            if (!algorithms::ProgramAlgorithmFor(row.FamilyCode, variant)) continue;
            SCOPED_TRACE(part + (variant == qlink::Variant::Batch ? " (quarnbatch)" : " (quarndesk)"));
            SimBench bench(part, {}, variant);
            ASSERT_TRUE(bench.session);
            auto& s = *bench.session;
            bench.select(row.DeviceNumber);
            const int32_t size = row.SectorSize;
            // The chip holds data already; the patch runs from mid first sector into the second.
            const auto before =
                RandomBytes(static_cast<size_t>(3 * size), static_cast<unsigned>(row.DeviceNumber));
            auto chip = bench.chip();
            std::copy(before.begin(), before.end(), chip.begin());
            const int32_t start = size / 2 + 3, end = size + 5;
            const auto patch = RandomBytes(static_cast<size_t>(end - start + 1), 7);
            auto& im = s.image;
            im.DeviceStart = start;
            im.DeviceEnd = end;
            im.BufferStart = 0x100000;
            std::copy(patch.begin(), patch.end(), im.Buffer.begin() + im.BufferStart);
            im.BufferLoaded = 1;
            engine::ResetOperation(s);

            algorithms::ProgramDevice(s);
            EXPECT_EQ(s.engine.CheckPassed, 1);
            EXPECT_EQ(im.DeviceStart, start) << "the window stays as it was set";
            EXPECT_EQ(im.DeviceEnd, end);
            size_t wrong = 0;
            for (int32_t a = 0; a < 3 * size; ++a) {
                const bool inPatch = a >= start && a <= end;
                const uint8_t want =
                    inPatch ? patch[static_cast<size_t>(a - start)] : before[static_cast<size_t>(a)];
                if (chip[static_cast<size_t>(a)] != want && wrong++ == 0)
                    ADD_FAILURE() << "address " << a << " holds " << int(chip[static_cast<size_t>(a)])
                                  << ", not " << int(want);
            }
            EXPECT_EQ(wrong, 0u);
            ++tried;
        }
    }
    EXPECT_GT(tried, 0);
}

}  // namespace
