#pragma once
// Progress of a device command on standard error. The core shows the address in work on its
// progress control every 256 addresses and names each phase on the status line ("Programming
// Device from Buffer....", then "Verifying Device to Buffer...."); the meter turns the address
// against the command's address window into a share of the phase. On a terminal it redraws one
// line: the phase, a bar, the percentage, bytes per second and the time left. Elsewhere (a log
// file, a CI job) it writes one plain line each time the phase passes another tenth. A phase
// that ran through ends at 100 % (the core tells it by a verdict text whose address is past
// the window: "Device Verified to Buffer....", the next phase, or the end, after its last
// report); one that was stopped ends where it was.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/console.h"

namespace cli {

class ProgressMeter {
public:
    explicit ProgressMeter(Console& console) : console_(console) {}

    void setEnabled(bool enabled) { enabled_ = enabled; }

    // A device command is about to walk the addresses first..last; end() when it is over.
    void begin(int64_t first, int64_t last);
    void end();

    // The address the command last showed (also with the meter off), for a stop's message.
    // A new status text: a new phase, counted from nothing.
    void phase(std::string_view label);
    // The address in work.
    void address(int64_t address);

    // "12.3 KiB/s"
    static std::string Rate(double bytesPerSecond);
    // "1:05"
    static std::string Duration(double seconds);

private:
    using Clock = std::chrono::steady_clock;

    void draw(int64_t done);
    // Whether the phase in work has reached its last report: the core reports every
    // ReportStep addresses, so one that ran through has come within a step of its end.
    bool ranThrough() const;
    // A phase that ran through is shown at 100 %.
    void complete(const std::string& label);

    Console& console_;
    bool enabled_ = true;
    bool active_ = false;
    int64_t first_ = 0;
    int64_t total_ = 1;
    std::string label_;
    int decile_ = 0;          // the last tenth written as a line
    int percent_ = -1;        // the last percentage drawn
    bool started_ = false;    // the phase has had its first address
    bool settled_ = false;    // the phase is a verdict after the loop: nothing more to draw
    std::string unfinished_;  // the phase before this one, where it ran through short of 100 %
    int64_t lastDone_ = 0;    // the addresses done at the phase's last report
    Clock::time_point phaseStart_{};
    Clock::time_point lastDraw_{};
};

}  // namespace cli
