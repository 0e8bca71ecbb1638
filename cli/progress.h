#pragma once
// Progress of a device command on standard error. The core shows the address in work on its
// progress control every 256 addresses and names each phase on the status line ("Programming
// Device from Buffer....", then "Verifying Device to Buffer...."); the meter turns the address
// against the command's address window into a share of the phase. On a terminal it redraws one
// line: the phase, a bar, the percentage, bytes per second and the time left. Elsewhere (a log
// file, a CI job) it writes one plain line each time the phase passes another tenth.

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

    Console& console_;
    bool enabled_ = true;
    bool active_ = false;
    int64_t first_ = 0;
    int64_t total_ = 1;
    std::string label_;
    int decile_ = 0;        // the last tenth written as a line
    int percent_ = -1;      // the last percentage drawn
    bool started_ = false;  // the phase has had its first address
    Clock::time_point phaseStart_{};
    Clock::time_point lastDraw_{};
};

}  // namespace cli
