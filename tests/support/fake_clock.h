#pragma once
// A clock for tests: a scripted local time, and a record of every sleep, wait and spin.

#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/window.h"

namespace testing_support {

class FakeClock : public platform::Clock {
public:
    platform::LocalTime now() override {
        if (times.empty()) return {};
        auto t = times.front();
        if (times.size() > 1) times.pop_front();
        return t;
    }
    void sleepMs(uint32_t ms) override { sleeps.push_back(ms); }
    void waitMs(uint32_t ms, platform::Window& window) override {
        waits.push_back(ms);
        window.processMessages();
    }
    void spin(uint32_t iterations) override { spins.push_back(iterations); }

    std::deque<platform::LocalTime> times;  // answers of now(), the last one repeats
    std::vector<uint32_t> sleeps, waits, spins;
};

}  // namespace testing_support
