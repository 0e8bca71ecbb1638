// The timing derivation: from the measured cost of each kind of port access to waits that put
// every edge inside the window the parts guarantee, and a plain word when the port is too slow.

#include "wire/wire_timing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A port of `accessNs` an access: direct I/O charges every kind alike; ppdev answers a
// ControlPort read from the kernel's copy, at a fifth of the rest.
wire::PortCosts costsOf(double accessNs, bool ppdev) {
    return {ppdev ? accessNs / 5 : accessNs, accessNs, accessNs};
}

// From a fast PCIe card to 2.5 µs an access, on either kind of port: every edge lands where the
// parts need it, with margin.
TEST(WireTiming, EveryEdgeLandsInsideItsWindowUpToTwoAndAHalfMicrosecondsAnAccess) {
    for (bool ppdev : {false, true})
        for (double accessNs : {20.0, 100.0, 250.0, 500.0, 800.0, 1000.0, 1250.0, 1500.0, 2000.0, 2500.0}) {
            const wire::PortCosts costs = costsOf(accessNs, ppdev);
            const wire::LineTimes t = wire::TimesOf(wire::DeriveTiming(costs), costs);
            SCOPED_TRACE(std::string(ppdev ? "ppdev " : "direct ") + wire::TimingText(t, costs, 0));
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
            EXPECT_LE(t.readSample, 14);
            EXPECT_GE(std::min({t.zeroSlot, t.oneSlot, t.readSlot}), 65);
            EXPECT_GE(t.programPulse, 600);
            EXPECT_LE(t.programPulse, 4000);
        }
}

// The read slot's fall, release and rest take four writes and its sample a status read: from
// 3 µs an access the sample cannot come before 15 µs, however cheap the waits. The window is
// named, and the refusal gives the measured costs and the limit.
TEST(WireTiming, APortTooSlowForTheReadSampleIsNamedWithItsCostsAndTheLimit) {
    for (bool ppdev : {false, true}) {
        const wire::PortCosts three = costsOf(3000, ppdev);
        EXPECT_EQ(wire::MissedWindows(wire::TimesOf(wire::DeriveTiming(three), three)),
                  std::vector<std::string>{"read sample after the fall 15 us, must be under 15 us"});
        EXPECT_EQ(wire::TooSlowText(three),
                  "the port is too slow for 1-Wire: a write takes 3 us and a status read 3 us; a read slot "
                  "needs its 4 writes and its sample within 15 us of the fall, under 3 us an access");
        const wire::PortCosts four = costsOf(4000, ppdev);
        EXPECT_FALSE(wire::MissedWindows(wire::TimesOf(wire::DeriveTiming(four), four)).empty());
    }
    // Slow status reads alone are enough.
    const wire::PortCosts slowSample{200, 1000, 12'000};
    EXPECT_EQ(wire::MissedWindows(wire::TimesOf(wire::DeriveTiming(slowSample), slowSample)),
              std::vector<std::string>{"read sample after the fall 16 us, must be under 15 us"});
    EXPECT_GT(wire::MissedWindows(wire::TimesOf(wire::DeriveTiming({}), {})).size(), 1u);  // nothing measured
}

TEST(WireTiming, TheLogLineSaysWhatTheTimingIsFromTheMeasuredCosts) {
    const wire::PortCosts ppdev = costsOf(1000, true);
    const wire::LineTimes t = wire::TimesOf(wire::DeriveTiming(ppdev), ppdev);
    EXPECT_EQ(
        wire::TimingText(t, ppdev, 5000),
        "1-Wire timing from 5000 port reads per ms, a write 1 us and a status read 1 us: reset 700 us, "
        "presence sampled 67 us after it, write-0 80 us, write-1 7 us, read sampled 12 us after the fall, "
        "program pulse 1000 us");
}

}  // namespace
