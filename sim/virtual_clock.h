#pragma once
// Virtual time for the simulated programmer. Nothing here really waits: every port access
// costs one tick, sleeps and window waits jump ahead, and the 1-Wire empty loops cost a fixed
// time per iteration. The elapsed virtual time tells a user how long a job would take on a
// real programmer at the modelled port speed.

#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace sim {

// What an access costs by its kind. Direct I/O reaches the port with every access. Linux ppdev
// answers a control-register read from the kernel's own copy of the register, without touching
// the port: it costs a fifth of the others, which all reach the port.
enum class PortCost : uint8_t { Direct, Ppdev };

struct ClockSettings {
    // One port access. 1 µs makes the calibration's 500,000 reads last 500 ms, ProgramPulse 160.
    uint32_t tickNs = 1000;
    PortCost port = PortCost::Direct;
    // One empty-loop iteration of spin(). (quarnwire times its slots with port reads now.)
    uint32_t spinNs = 10;
    // Local time of day at the start, within the minute (only seconds and ms are ever read).
    platform::LocalTime start{};
};

// Told when the run's step count reaches the moment it asked for (a fault timed to strike then).
class StepAlarm {
public:
    virtual void ring() = 0;

protected:
    ~StepAlarm() = default;
};

class VirtualClock : public platform::Clock {
public:
    explicit VirtualClock(ClockSettings settings = {}) : settings_(settings) {}

    platform::LocalTime now() override;
    void sleepMs(uint32_t ms) override {
        step();
        advanceNs(uint64_t{ms} * 1'000'000);
    }
    // Lets the window take its messages once (where a Quit click lands), then jumps ahead.
    void waitMs(uint32_t ms, platform::Window& window) override;
    void spin(uint32_t iterations) override { advanceNs(uint64_t{iterations} * settings_.spinNs); }
    uint64_t monotonicNs() override { return nowNs_; }

    // One port access; inline because the programmer calls it on every access.
    void tick() {
        nowNs_ += settings_.tickNs;
        ++steps_;
    }
    // n port accesses in a row.
    void ticks(uint64_t n) {
        nowNs_ += n * settings_.tickNs;
        steps_ += n;
    }
    // n reads of the control register in a row.
    void controlReads(uint64_t n) {
        nowNs_ += n * controlReadNs();
        steps_ += n;
    }
    uint32_t controlReadNs() const {
        return settings_.port == PortCost::Ppdev ? settings_.tickNs / 5 : settings_.tickNs;
    }
    void advanceNs(uint64_t ns) { nowNs_ += ns; }

    // The run's steps so far: every port access and every sleep or wait counts one, as each is
    // one line of a trace, so a fault timed by a trace's line number strikes at that line.
    uint64_t steps() const { return steps_; }
    // A sleep or wait that reaches step `at` rings `alarm` before time moves on (port accesses
    // are watched by the programmer itself, which knows which access is which).
    void setAlarm(StepAlarm* alarm, uint64_t at) {
        alarm_ = alarm;
        alarmAt_ = at;
    }

    uint64_t nowNs() const { return nowNs_; }
    std::chrono::nanoseconds elapsed() const { return std::chrono::nanoseconds(nowNs_); }
    const ClockSettings& settings() const { return settings_; }

private:
    void step() {
        if (++steps_ >= alarmAt_) [[unlikely]]
            alarm_->ring();
    }

    ClockSettings settings_;
    uint64_t nowNs_ = 0;
    uint64_t steps_ = 0;
    StepAlarm* alarm_ = nullptr;
    uint64_t alarmAt_ = UINT64_MAX;
};

}  // namespace sim
