#include "wire/wire_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace wire {

namespace {

// Where each edge is aimed, in microseconds, inside the window every part guarantees.
constexpr double ResetLowUs = 700;       // 480 up to the recommended 960
constexpr double PresenceSampleUs = 67;  // 60..75 after the release: every part is low then
constexpr double ResetHighUs = 600;      // at least 480 from the release to the next slot
constexpr double ZeroLowUs = 80;         // 60..120
constexpr double OneLowUs = 7;           // 1..15: released before the part's earliest sample
constexpr double ReadLowUs = 2;          // at least 1
constexpr double ReadSampleUs = 12;      // under 15 after the fall, while a 0 is certain
constexpr double SlotUs = 90;            // fall to fall: a 60 µs slot and the part's release
constexpr double RecoveryUs = 10;        // at least 1 high between slots
constexpr double ProgramPulseUs = 1000;  // 480..5000 at 12 V
constexpr double VerifyDelayUs = 10;     // from the pulse's end to the read-back

constexpr uint32_t Edge = AccessesAfterEdge + AccessesToEdge;  // from one latch edge to the next

constexpr double Unbounded = std::numeric_limits<double>::infinity();

struct Window {
    const char* what;
    double LineTimes::*time;
    double min;  // from
    double max;  // up to, not included
};

// clang-format off
constexpr Window Windows[] = {
    {"reset low",                          &LineTimes::resetLow,       480, 960},
    {"presence sample after the release",  &LineTimes::presenceSample, 60,  75},
    {"reset high",                         &LineTimes::resetHigh,      480, Unbounded},
    {"write-0 low",                        &LineTimes::zeroLow,        60,  120},
    {"write-0 slot",                       &LineTimes::zeroSlot,       61,  Unbounded},
    {"write-1 low",                        &LineTimes::oneLow,         1,   15},
    {"write-1 slot",                       &LineTimes::oneSlot,        61,  Unbounded},
    {"read low",                           &LineTimes::readLow,        1,   15},
    {"read sample after the fall",         &LineTimes::readSample,     1,   15},
    {"read slot",                          &LineTimes::readSlot,       61,  Unbounded},
    {"program pulse",                      &LineTimes::programPulse,   480, 5000},
};
// clang-format on

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string s = text;
    if (s.ends_with(".0")) s.resize(s.size() - 2);
    return s;
}

}  // namespace

WireTiming DeriveTiming(int32_t readsPerMs) {
    const double rate = std::max(readsPerMs, 0);
    const auto accesses = [&](double us) { return static_cast<int64_t>(std::llround(us * rate / 1000.0)); };
    // The wait that makes `total` accesses when `spent` are taken already (none when they are).
    const auto rest = [](int64_t total, int64_t spent) {
        return static_cast<uint32_t>(std::max<int64_t>(total - spent, 0));
    };

    WireTiming t;
    t.resetLow = rest(accesses(ResetLowUs), Edge);
    t.presenceWait = rest(accesses(PresenceSampleUs), AccessesAfterEdge + AccessesToSample);
    t.resetHigh =
        rest(accesses(ResetHighUs), AccessesAfterEdge + t.presenceWait + AccessesToSample + AccessesToEdge);

    t.zeroLow = rest(accesses(ZeroLowUs), Edge);
    const int64_t zeroLow = Edge + t.zeroLow;
    t.zeroHigh = rest(std::max(accesses(SlotUs) - zeroLow, accesses(RecoveryUs)), Edge);

    t.oneLow = rest(accesses(OneLowUs), Edge);
    const int64_t oneLow = Edge + t.oneLow;
    t.oneHigh = rest(std::max(accesses(SlotUs) - oneLow, accesses(RecoveryUs)), Edge);

    t.readLow = rest(accesses(ReadLowUs), Edge);
    const int64_t readLow = Edge + t.readLow;
    t.readSample = rest(accesses(ReadSampleUs), readLow + AccessesAfterEdge + AccessesToSample);
    const int64_t sample = readLow + AccessesAfterEdge + t.readSample + AccessesToSample;
    t.readHigh = rest(std::max(accesses(SlotUs) - sample, accesses(RecoveryUs)), AccessesToEdge);

    t.programPulse = rest(accesses(ProgramPulseUs), Edge);
    t.programHigh = rest(accesses(VerifyDelayUs), Edge);
    return t;
}

LineTimes TimesOf(const WireTiming& t, int32_t readsPerMs) {
    const double us = readsPerMs > 0 ? 1000.0 / readsPerMs : 0;  // one port access
    LineTimes times;
    times.resetLow = (Edge + t.resetLow) * us;
    times.presenceSample = (AccessesAfterEdge + t.presenceWait + AccessesToSample) * us;
    times.resetHigh =
        (AccessesAfterEdge + t.presenceWait + AccessesToSample + t.resetHigh + AccessesToEdge) * us;
    times.zeroLow = (Edge + t.zeroLow) * us;
    times.zeroSlot = times.zeroLow + (Edge + t.zeroHigh) * us;
    times.oneLow = (Edge + t.oneLow) * us;
    times.oneSlot = times.oneLow + (Edge + t.oneHigh) * us;
    times.readLow = (Edge + t.readLow) * us;
    times.readSample = times.readLow + (AccessesAfterEdge + t.readSample + AccessesToSample) * us;
    times.readSlot = times.readSample + (t.readHigh + AccessesToEdge) * us;
    times.programPulse = (Edge + t.programPulse) * us;
    return times;
}

std::vector<std::string> MissedWindows(const LineTimes& times) {
    std::vector<std::string> missed;
    for (const Window& w : Windows) {
        const double value = times.*w.time;
        if (value >= w.min && value < w.max) continue;
        std::string text = std::string(w.what) + " " + number(value) + " us, must be ";
        if (value < w.min)
            text += "at least " + number(w.min) + " us";
        else
            text += "under " + number(w.max) + " us";
        missed.push_back(text);
    }
    return missed;
}

std::string TimingText(const LineTimes& times, int32_t readsPerMs) {
    return "1-Wire timing from " + std::to_string(readsPerMs) + " port reads per ms: reset " +
           number(times.resetLow) + " us, presence sampled " + number(times.presenceSample) +
           " us after it, write-0 " + number(times.zeroLow) + " us, write-1 " + number(times.oneLow) +
           " us, read sampled " + number(times.readSample) + " us after the fall, program pulse " +
           number(times.programPulse) + " us";
}

namespace {

constexpr int RunMs = 100;
constexpr uint32_t Chunk = 64;            // reads between two looks at the clock
constexpr uint32_t MaxReads = 5'000'000;  // per phase: 100 ms of even a very fast port

int msOfMinute(qlink::Link& link) {
    const platform::LocalTime t = link.clock.now();
    return t.second * 1000 + t.millisecond;
}

}  // namespace

int32_t CountReadsPerMs(qlink::Link& link) {
    // Start on a millisecond edge, read by read, so the count covers whole milliseconds.
    const int first = msOfMinute(link);
    int start = first;
    uint32_t reads = 0;
    while (start == first && reads < MaxReads) {
        qlink::ReadControlPort(link, 1);
        ++reads;
        start = msOfMinute(link);
    }
    if (start == first) return 0;

    // The local time wraps each minute.
    const auto elapsedMs = [&] { return (msOfMinute(link) - start + 60'000) % 60'000; };
    reads = 0;
    int elapsed = 0;
    while (elapsed < RunMs - 1 && reads < MaxReads) {
        qlink::ReadControlPort(link, Chunk);
        reads += Chunk;
        elapsed = elapsedMs();
    }
    // The last millisecond read by read again, to stop on its edge.
    while (elapsed < RunMs && reads < MaxReads) {
        qlink::ReadControlPort(link, 1);
        ++reads;
        elapsed = elapsedMs();
    }
    if (elapsed < RunMs) return 0;
    const auto ms = static_cast<uint32_t>(elapsed);
    return static_cast<int32_t>((reads + ms / 2) / ms);
}

}  // namespace wire
