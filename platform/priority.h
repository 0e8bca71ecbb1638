#pragma once
// Process scheduling around the busy-wait pulse timing.

namespace platform {

class Priority {
public:
    virtual ~Priority() = default;
    // Each returns false when the system refused the change.
    virtual bool setRealtime() = 0;
    virtual bool setNormal() = 0;
};

// For the simulator and tests: the virtual clock needs no protection from the scheduler.
class NullPriority final : public Priority {
public:
    bool setRealtime() override { return true; }
    bool setNormal() override { return true; }
};

// SCHED_FIFO and back to SCHED_OTHER for this process.
class LinuxPriority final : public Priority {
public:
    bool setRealtime() override;
    bool setNormal() override;
};

}  // namespace platform
