// What the device commands tell their window, as data: the progress of each pass with its
// address, each difference, and how the command ended (a stop with the address it reached).

#include <gtest/gtest.h>

#include <algorithm>

#include "algorithms/device_commands.h"
#include "engine/command_frame.h"
#include "support/sim_bench.h"

namespace {

using platform::Phase;
using platform::StatusKind;
using testing_support::SimBench;

struct Bench27C256 : SimBench {
    Bench27C256() : SimBench("27C256") {
        select(22);
        session->image.DeviceEnd = 0x0FFF;  // a short window keeps the run quick
    }
};

TEST(CommandEvents, ProgramWithAutoVerifyIsOneRunOfTwoPassesThatNeverFallsBack) {
    Bench27C256 bench;
    auto& s = *bench.session;
    const auto data = testing_support::RandomBytes(0x1000, 7);
    std::copy(data.begin(), data.end(), s.image.Buffer.begin());
    s.image.BufferLoaded = 1;
    s.options.AutoVerify = 1;
    algorithms::ProgramCommand(s);
    ASSERT_EQ(bench.window.status(), "Device Verified to Buffer....");

    uint64_t overall = 0;
    bool verified = false;
    for (const platform::Progress& p : bench.window.progressEvents) {
        if (p.passes != 2) continue;  // the frame's own start and end, outside the run
        ASSERT_EQ(p.total, 0x1000u);
        const uint64_t now = static_cast<uint64_t>(p.pass) * p.total + p.done;
        EXPECT_GE(now, overall) << "pass " << p.pass << " at " << p.address;
        overall = now;
        if (p.done == 0 || p.done == p.total) continue;  // a pass's frame opening or closing
        verified = verified || p.pass == 1;
        EXPECT_EQ(p.phase, p.pass == 1 ? Phase::Verify : Phase::Program) << p.address;
        EXPECT_EQ(p.address, static_cast<int64_t>(p.done));  // the window starts at 0
    }
    EXPECT_TRUE(verified);
    EXPECT_EQ(overall, 0x2000u);
}

TEST(CommandEvents, EveryDifferenceIsToldAsAddressExpectedAndFound) {
    Bench27C256 bench;
    auto& s = *bench.session;
    auto chip = bench.chip();
    std::fill(chip.begin(), chip.end(), 0xFF);
    chip[0x123] = 0x7E;
    chip[0xFFF] = 0x00;
    algorithms::BlankCheckCommand(s);
    ASSERT_EQ(bench.window.differences.size(), 2u);
    const auto& first = bench.window.differences[0];
    EXPECT_EQ(first.phase, Phase::Blank);
    EXPECT_EQ(first.address, 0x123);
    EXPECT_EQ(first.expected, 0xFF);
    EXPECT_EQ(first.found, 0x7E);
    EXPECT_FALSE(first.position);
    EXPECT_EQ(bench.window.differences[1].address, 0xFFF);
    EXPECT_EQ(bench.window.statusKinds.back(), StatusKind::Failed);
    EXPECT_EQ(bench.window.outcomes.back().kind, StatusKind::Failed);
    EXPECT_EQ(bench.window.outcomes.back().reason, "Device is NOT Erased....");

    bench.window.differences.clear();
    std::fill(s.image.Buffer.begin(), s.image.Buffer.begin() + 0x1000, 0xFF);
    s.image.Buffer[0x200] = 0x41;
    algorithms::VerifyCommand(s);
    std::vector<std::tuple<int64_t, int, int>> told;
    for (const auto& d : bench.window.differences) told.emplace_back(d.address, d.expected, d.found);
    const std::vector<std::tuple<int64_t, int, int>> expected{
        {0x123, 0xFF, 0x7E}, {0x200, 0x41, 0xFF}, {0xFFF, 0xFF, 0x00}};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(bench.window.differences[0].phase, Phase::Verify);
}

// A stop in the middle of each scan: the status says where, the outcome carries the address,
// and no verdict on the part not read is shown.
TEST(CommandEvents, AStoppedScanEndsAsStoppedAtTheAddressItReached) {
    const std::pair<const char*, void (*)(engine::Session&)> commands[] = {
        {"blank check", algorithms::BlankCheckCommand},
        {"verify", algorithms::VerifyCommand},
        {"move", algorithms::MoveCommand},
        {"compare", algorithms::CompareCommand},
    };
    for (const auto& [name, command] : commands) {
        Bench27C256 bench;
        auto& s = *bench.session;
        std::fill(bench.chip().begin(), bench.chip().end(), 0xFF);
        std::fill(s.image.Buffer.begin(), s.image.Buffer.begin() + 0x1000, 0xFF);
        s.image.BufferLoaded = 1;
        int32_t seen = -1;
        bench.window.onMessages = [&] {
            // The third address page: stop there.
            if (seen < 0 && s.image.CurrentAddress >= 0x300 && s.image.CurrentAddress < 0x1000) {
                seen = s.image.CurrentAddress;
                engine::StopCommand(s);
            }
        };
        command(s);
        ASSERT_GE(seen, 0) << name;
        ASSERT_FALSE(bench.window.outcomes.empty()) << name;
        const platform::Outcome& end = bench.window.outcomes.back();
        EXPECT_EQ(end.kind, StatusKind::Stopped) << name;
        ASSERT_TRUE(end.stoppedAt) << name;
        EXPECT_GE(*end.stoppedAt, seen - 1) << name;
        EXPECT_LE(*end.stoppedAt, seen + 1) << name;
        EXPECT_EQ(bench.window.status(), engine::StoppedText(static_cast<int32_t>(*end.stoppedAt))) << name;
        EXPECT_EQ(bench.window.statusKinds.back(), StatusKind::Stopped) << name;
    }
}

}  // namespace
