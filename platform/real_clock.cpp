/*
 * Answers the clock's questions from the system: local time of day as seconds plus milliseconds, a
 * monotonic nanosecond count, real sleeps, and a busy loop whose length the caller chooses.
 */
#include "platform/real_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

LocalTime RealClock::now() {
    const auto point = std::chrono::system_clock::now();
    const auto since = point.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from the same time point as the seconds, so the two parts describe one instant.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    return {local.tm_sec, static_cast<int>(ms)};
}

uint64_t RealClock::monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Both fields are widened to 64 bits before the multiply, so the sum does not wrap after a few
    // seconds as 32 bits would.
    return uint64_t(t.tv_sec) * 1'000'000'000 + uint64_t(t.tv_nsec);
}

void RealClock::sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void RealClock::spin(uint32_t iterations) {
    // The 1-Wire slots are timed by this loop's length: a volatile counter keeps every iteration.
    volatile uint32_t counter = 0;
    for (uint32_t i = 0; i < iterations; ++i) counter = i;
    (void)counter;
}

}  // namespace platform
