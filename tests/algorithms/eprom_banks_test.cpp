// Sparse images into every EPROM of the list above 64 KiB, in quarndesk's and quarnbatch's program
// paths (quarn runs quarndesk's): the algorithm skips blank bytes without loading their address,
// so the first byte after a gap that crosses a 64 KiB boundary meets the address latches still
// holding the old bank. It must land in its own bank.

#include <gtest/gtest.h>

#include <string>

#include "algorithms/program_device.h"
#include "catalogue/device_list.h"
#include "support/sim_bench.h"

namespace {

using testing_support::RandomBytes;
using testing_support::SimBench;

bool IsEprom(const catalogue::DeviceRow& row) {
    const int family = engine::Code(row.FamilyCode);
    return family >= engine::Code(engine::Family::Eprom2716) &&
           family <= engine::Code(engine::Family::LatchedEprom87C257);
}

// Windows of the image: the chip's first bytes, bytes past the first bank at a page offset that
// the gap before them also ends on (0x40), and the chip's last bytes.
struct Window {
    int32_t start;
    int32_t length;
};

TEST(EpromBanks, BytesAfterAGapAcrossABankBoundaryLandInTheirOwnBank) {
    int tried = 0;
    for (const auto& row : catalogue::DeviceList) {
        if (!row.isDevice() || !IsEprom(row) || row.DeviceEnd < 0x10000) continue;
        const std::string part = testing_support::SimulatedPartFor(row);
        if (part.empty()) {
            ADD_FAILURE() << "no simulated part for device " << row.DeviceNumber;
            continue;
        }
        for (const auto variant : {qlink::Variant::Desk, qlink::Variant::Batch}) {
            if (!algorithms::ProgramAlgorithmFor(row.FamilyCode, variant)) continue;
            SCOPED_TRACE(part + " (device " + std::to_string(row.DeviceNumber) +
                         (variant == qlink::Variant::Batch ? ", quarnbatch)" : ", quarndesk)"));
            SimBench bench(part, {}, variant);
            ASSERT_TRUE(bench.session);
            auto& s = *bench.session;
            bench.select(row.DeviceNumber);
            auto& image = s.image;
            const int32_t top = image.DeviceTop;
            std::fill(image.Buffer.begin(), image.Buffer.begin() + top + 1, s.device.BlankValue);
            const Window windows[] = {{0, 0x40}, {0x10040, 0x100}, {top - 0x3F, 0x40}};
            const auto data = RandomBytes(0x40 + 0x100 + 0x40, static_cast<unsigned>(row.DeviceNumber));
            size_t next = 0;
            for (const auto& w : windows)
                for (int32_t i = 0; i < w.length; ++i)
                    image.Buffer[static_cast<size_t>(w.start + i)] = data[next++];
            image.BufferLoaded = 1;

            algorithms::ProgramDevice(s);
            EXPECT_EQ(s.engine.CheckPassed, 1);

            // The paged parts see A13 inverted (their page loader puts it on its latch so), which
            // swaps the 8 KiB halves of each 16 KiB page in the chip.
            const int family = engine::Code(row.FamilyCode);
            const uint32_t swap = (family == 10 || family == 19) ? 0x2000 : 0;
            const auto chip = bench.chip();
            ASSERT_GE(chip.size(), static_cast<size_t>(top) + 1);
            size_t wrong = 0;
            for (uint32_t a = 0; a <= static_cast<uint32_t>(top); ++a) {
                if (chip[a ^ swap] == image.Buffer[a]) continue;
                if (wrong++ == 0)
                    ADD_FAILURE() << "chip address " << std::hex << a << " holds " << int(chip[a ^ swap])
                                  << ", the image " << int(image.Buffer[a]);
            }
            EXPECT_EQ(wrong, 0u);
            ++tried;
        }
    }
    EXPECT_GT(tried, 0);
}

}  // namespace
