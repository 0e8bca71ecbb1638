#pragma once

#include "platform/clock.h"

namespace platform {

// The system's clock: local time of day, real sleeps, and a spin the optimiser cannot remove.
class RealClock final : public Clock {
public:
    LocalTime now() override;
    void sleepMs(uint32_t ms) override;
    void spin(uint32_t iterations) override;
    uint64_t monotonicNs() override;
};

}  // namespace platform
