#include <sched.h>

#include "platform/priority.h"

namespace platform {

// SCHED_FIFO at the lowest real-time priority is enough to keep the busy-wait pulses from being
// pre-empted by ordinary processes, while leaving the kernel's own real-time threads above us.
bool LinuxPriority::setRealtime() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    return sched_setscheduler(0, SCHED_FIFO, &param) == 0;
}

bool LinuxPriority::setNormal() {
    sched_param param{};
    param.sched_priority = 0;
    return sched_setscheduler(0, SCHED_OTHER, &param) == 0;
}

}  // namespace platform
