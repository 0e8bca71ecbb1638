// Virtual time: port accesses, sleeps, waits and spins cost time without taking it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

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

// --sim-port ppdev: a control-register read, which the kernel answers from its own copy, costs
// a fifth of the tick; data, status and ECR reads and every write the whole tick, one by one or
// in runs. --sim-port direct charges every access alike.
TEST(VirtualClock, EachKindOfAccessCostsWhatThePortKindCharges) {
    for (const char* kind : {"direct", "ppdev"})
        for (const char* tick : {"250", "1000", "2000"}) {
            sim::Config config;
            ASSERT_EQ(sim::ParseOption(config, "sim-port", kind), std::nullopt);
            ASSERT_EQ(sim::ParseOption(config, "sim-tick-ns", tick), std::nullopt);
            std::string error;
            auto s = sim::MakeSimulator(config, &error);
            ASSERT_TRUE(s) << error;
            const uint64_t tickNs = std::stoul(tick);
            const uint64_t controlNs = std::string(kind) == "ppdev" ? tickNs / 5 : tickNs;
            auto& port = s->port();
            const auto costOf = [&](auto access) {
                const uint64_t before = s->virtualClock().nowNs();
                access();
                return s->virtualClock().nowNs() - before;
            };
            SCOPED_TRACE(std::string(kind) + " " + tick);
            EXPECT_EQ(costOf([&] { (void)port.in(0x37A); }), controlNs);
            EXPECT_EQ(costOf([&] { (void)port.inRepeated(0x37A, 10); }), 10 * controlNs);
            EXPECT_EQ(costOf([&] { (void)port.in(0x379); }), tickNs);
            EXPECT_EQ(costOf([&] { (void)port.inRepeated(0x379, 10); }), 10 * tickNs);
            EXPECT_EQ(costOf([&] { (void)port.in(0x378); }), tickNs);
            EXPECT_EQ(costOf([&] { port.out(0x37A, 0x00); }), tickNs);
            EXPECT_EQ(costOf([&] { port.out(0x378, 0x55); }), tickNs);
        }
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
