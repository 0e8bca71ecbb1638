/*
 * Default Clock behaviour: the timed wait goes to the window, and nanoseconds come from now().
 */
#include "platform/clock.h"

#include "platform/window.h"

namespace platform {

void Clock::waitMs(uint32_t ms, Window& window) { window.waitMs(ms); }

uint64_t Clock::monotonicNs() {
    const LocalTime t = now();
    // Example: second 5, millisecond 250 gives 5250 ms, that is 5,250,000,000 ns.
    return (uint64_t(t.second) * 1000 + uint64_t(t.millisecond)) * 1'000'000;
}

}  // namespace platform
