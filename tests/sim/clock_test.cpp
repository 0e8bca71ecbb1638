// Virtual time: port accesses, sleeps, waits and spins cost time without taking it.

#include <gtest/gtest.h>

#include <chrono>

#include "sim/config.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace {

int msOfMinute(platform::LocalTime t) { return t.second * 1000 + t.millisecond; }

TEST(VirtualClock, CalibrationLoopMeasuresProgramPulse160) {
    std::string error;
    auto s = sim::MakeSimulator({}, &error);
    ASSERT_TRUE(s) << error;
    const int start = msOfMinute(s->clock().now());
    for (int i = 0; i < 500'000; ++i) (void)s->port().in(0x37A);
    const int end = msOfMinute(s->clock().now());
    ASSERT_GT(end, start);
    EXPECT_EQ(80000 / (end - start), 160);
}

TEST(VirtualClock, SleepsWaitsAndSpinsAdvanceWithoutWaiting) {
    sim::ClockSettings settings;
    settings.spinNs = 7;
    sim::VirtualClock clock(settings);
    testing_support::RecorderWindow window;
    const auto realStart = std::chrono::steady_clock::now();
    clock.sleepMs(16'000);
    clock.waitMs(500, window);
    clock.spin(1000);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(1));
    EXPECT_EQ(clock.elapsed(), std::chrono::milliseconds(16'500) + std::chrono::nanoseconds(7000));
    EXPECT_EQ(window.messagePasses, 1);  // the wait lets the window take a Quit click
}

TEST(VirtualClock, LocalTimeStartsWhereToldAndWrapsAtTheMinute) {
    sim::ClockSettings settings;
    settings.start = {59, 900};
    sim::VirtualClock clock(settings);
    EXPECT_EQ(msOfMinute(clock.now()), 59'900);
    clock.sleepMs(400);
    EXPECT_EQ(msOfMinute(clock.now()), 300);
}

TEST(VirtualClock, EveryPortAccessCostsOneTick) {
    sim::Config c;
    c.clock.tickNs = 250;
    std::string error;
    auto s = sim::MakeSimulator(c, &error);
    ASSERT_TRUE(s) << error;
    const auto before = s->virtualClock().elapsed();
    s->port().out(0x378, 1);
    (void)s->port().in(0x379);
    (void)s->port().in(0x279);  // a port nobody answers still takes the bus cycle
    EXPECT_EQ(s->virtualClock().elapsed() - before, std::chrono::nanoseconds(750));
}

}  // namespace
