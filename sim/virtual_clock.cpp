/*
 * Gives the virtual clock a time of day within the minute and window waits that count as a step.
 */
#include "sim/virtual_clock.h"

#include "platform/window.h"

namespace sim {

platform::LocalTime VirtualClock::now() {
    const uint64_t startMs = static_cast<uint64_t>(settings_.start.second) * 1000 +
                             static_cast<uint64_t>(settings_.start.millisecond);
    // Example: a start of 59 s 500 ms and 1.2 s elapsed gives (59,500 + 1,200) % 60,000 = 700, so
    // 0 s 700 ms.
    const uint64_t ms = (startMs + nowNs_ / 1'000'000) % 60'000;
    return platform::LocalTime{static_cast<int>(ms / 1000), static_cast<int>(ms % 1000)};
}

void VirtualClock::waitMs(uint32_t ms, platform::Window& window) {
    step();
    window.processMessages();
    advanceNs(uint64_t{ms} * 1'000'000);
}

}  // namespace sim
