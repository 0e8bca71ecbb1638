#include "platform/clock.h"

#include "platform/window.h"

namespace platform {

void Clock::waitMs(uint32_t ms, Window& window) { window.waitMs(ms); }

}  // namespace platform
