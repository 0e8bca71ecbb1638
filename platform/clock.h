#pragma once
// Time as the programs need it: the local time of day to the millisecond (calibration),
// a plain sleep that processes no window messages, a window-friendly timed wait,
// and the empty-loop spin that times the 1-Wire slots.

#include <cstdint>

namespace platform {

class Window;

struct LocalTime {
    int second = 0;       // 0..59, within the current minute
    int millisecond = 0;  // 0..999
};

class Clock {
public:
    virtual ~Clock() = default;

    virtual LocalTime now() = 0;
    // A plain sleep: the window is not serviced meanwhile.
    virtual void sleepMs(uint32_t ms) = 0;
    // A wait of about ms milliseconds that keeps the window alive. The real clock hands
    // it to the window's timer; the simulator's virtual clock advances and returns.
    virtual void waitMs(uint32_t ms, Window& window);
    // n empty loop iterations, for the 1-Wire slot timing.
    virtual void spin(uint32_t iterations) = 0;
    // A steady count of nanoseconds (CLOCK_MONOTONIC on the real clock) that times short runs of
    // port accesses. The default derives it from now(), to the millisecond, wrapping each minute.
    virtual uint64_t monotonicNs();
};

}  // namespace platform
