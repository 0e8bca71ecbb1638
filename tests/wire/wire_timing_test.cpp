// The timing derivation: from the measured port speed to waits that put every edge inside the
// window the parts guarantee, and a plain word when the port is too slow for one.

#include "wire/wire_timing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Ports from an ISA card's 1 µs an access to a fast PCIe card: every edge lands where the
// parts need it, with margin, at any of these speeds.
TEST(WireTiming, EveryEdgeLandsInsideItsWindowFromOneMicrosecondAnAccessOn) {
    for (int32_t readsPerMs : {1000, 1100, 1250, 2000, 3300, 10'000, 50'000}) {
        const wire::LineTimes t = wire::TimesOf(wire::DeriveTiming(readsPerMs), readsPerMs);
        SCOPED_TRACE(wire::TimingText(t, readsPerMs));
        EXPECT_TRUE(wire::MissedWindows(t).empty());
        EXPECT_GE(t.resetLow, 500);
        EXPECT_LE(t.resetLow, 900);
        EXPECT_GE(t.presenceSample, 62);
        EXPECT_LE(t.presenceSample, 72);
        EXPECT_GE(t.resetHigh, 500);
        EXPECT_GE(t.zeroLow, 70);
        EXPECT_LE(t.zeroLow, 110);
        EXPECT_GE(t.oneLow, 2);
        EXPECT_LE(t.oneLow, 12);
        EXPECT_GE(t.readSample, t.readLow + 1);  // after the line had time to rise
        EXPECT_LE(t.readSample, 13);
        EXPECT_GE(std::min({t.zeroSlot, t.oneSlot, t.readSlot}), 65);
        EXPECT_GE(t.programPulse, 600);
        EXPECT_LE(t.programPulse, 4000);
    }
}

// The read slot's two latch writes and the sample take twelve port accesses from the fall:
// from 1.25 µs an access the sample falls 15 µs or more after it. The log says so, by name.
TEST(WireTiming, APortTooSlowForTheReadSampleIsNamed) {
    for (auto [readsPerMs, missed] :
         {std::pair{800, "read sample after the fall 15 us, must be under 15 us"},
          std::pair{500, "read sample after the fall 24 us, must be under 15 us"}}) {
        const wire::LineTimes t = wire::TimesOf(wire::DeriveTiming(readsPerMs), readsPerMs);
        EXPECT_EQ(wire::MissedWindows(t), std::vector<std::string>{missed}) << readsPerMs;
    }
    EXPECT_GT(wire::MissedWindows(wire::TimesOf(wire::DeriveTiming(0), 0)).size(), 1u);  // nothing measured
}

TEST(WireTiming, TheLogLineSaysWhatTheTimingIs) {
    const wire::LineTimes t = wire::TimesOf(wire::DeriveTiming(1000), 1000);
    EXPECT_EQ(wire::TimingText(t, 1000),
              "1-Wire timing from 1000 port reads per ms: reset 700 us, presence sampled 67 us after it, "
              "write-0 80 us, write-1 7 us, read sampled 12 us after the fall, program pulse 1000 us");
}

}  // namespace
