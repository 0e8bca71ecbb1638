#pragma once
// Stand-ins the benchmarks share: a port that only counts, a clock that never waits, and a
// window that shows nothing, so a benchmark measures the core and the simulator alone.

#include <cstdint>

#include "platform/clock.h"
#include "platform/port_io.h"
#include "platform/window.h"

namespace bench {

class CountingPort final : public platform::PortIo {
public:
    void out(uint16_t, uint8_t value) override {
        last_ = value;
        ++accesses;
    }
    uint8_t in(uint16_t) override {
        ++accesses;
        return last_;
    }
    uint64_t accesses = 0;

private:
    uint8_t last_ = 0;
};

class NullClock final : public platform::Clock {
public:
    platform::LocalTime now() override { return {}; }
    void sleepMs(uint32_t) override {}
    void spin(uint32_t) override {}
};

// A window that shows nothing, over platform::Window or a program's own window interface
// derived from it (which adds what that program shows besides).
template <typename Base = platform::Window>
class SilentWindow : public Base {
public:
    void processMessages() override {}
    void waitMs(unsigned) override {}
    void clearLog() override {}
    void addLog(std::string_view, platform::LogEnd) override {}
    void message(std::string_view, std::optional<platform::BoxPlace>) override {}
    bool confirm(std::string_view, std::optional<platform::BoxPlace>) override { return true; }
    void setCaption(platform::Control, std::string_view) override {}
};

using NullWindow = SilentWindow<>;

}  // namespace bench
