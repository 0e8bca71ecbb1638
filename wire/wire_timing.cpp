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
constexpr double ReadWindowUs = 15;      // a part's 0 of a read slot holds this long after the fall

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
    {"read sample after the fall",         &LineTimes::readSample,     1,   ReadWindowUs},
    {"read slot",                          &LineTimes::readSlot,       61,  Unbounded},
    {"program pulse",                      &LineTimes::programPulse,   480, 5000},
};
// clang-format on

// A value with up to `decimals` decimals, trailing zeros dropped.
std::string number(double value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.ends_with('0')) s.pop_back();
        if (s.ends_with('.')) s.pop_back();
    }
    return s;
}

}  // namespace

PortCosts UniformCosts(int32_t readsPerMs) {
    const double ns = readsPerMs > 0 ? 1'000'000.0 / readsPerMs : 0;
    return {ns, ns, ns};
}

WireTiming DeriveTiming(const PortCosts& costs) {
    const double c = costs.controlReadNs / 1000.0, w = costs.writeNs / 1000.0,
                 r = costs.statusReadNs / 1000.0;
    // The ControlPort reads that make `total` µs when `spent` µs go by anyway (none when they do).
    const auto reads = [c](double total, double spent) {
        if (c <= 0 || total <= spent) return uint32_t{0};
        return static_cast<uint32_t>(std::llround((total - spent) / c));
    };
    const double edge = WritesToEdge * w;  // from the wait before an edge to the edge
    const double rest = WritesToRest * w;  // after a release edge
    const auto time = [c](uint32_t n) { return n * c; };

    WireTiming t;
    t.resetLow = reads(ResetLowUs, edge);
    t.presenceWait = reads(PresenceSampleUs, rest + r);
    const double presence = rest + time(t.presenceWait) + r;
    t.resetHigh = reads(ResetHighUs, presence + edge);

    const auto slot = [&](double lowUs, uint32_t& low, uint32_t& high) {
        low = reads(lowUs, edge);
        const double lowTime = edge + time(low);
        high = reads(std::max(SlotUs - lowTime, RecoveryUs), rest + edge);
    };
    slot(ZeroLowUs, t.zeroLow, t.zeroHigh);
    slot(OneLowUs, t.oneLow, t.oneHigh);

    t.readLow = reads(ReadLowUs, edge);
    const double readLow = edge + time(t.readLow);
    t.readSample = reads(ReadSampleUs, readLow + rest + r);
    const double sample = readLow + rest + time(t.readSample) + r;
    t.readHigh = reads(std::max(SlotUs - sample, RecoveryUs), edge);

    t.programPulse = reads(ProgramPulseUs, edge);
    t.programHigh = reads(VerifyDelayUs, rest);
    return t;
}

LineTimes TimesOf(const WireTiming& t, const PortCosts& costs) {
    const double c = costs.controlReadNs / 1000.0, w = costs.writeNs / 1000.0,
                 r = costs.statusReadNs / 1000.0;
    const double edge = WritesToEdge * w, rest = WritesToRest * w;
    LineTimes times;
    times.resetLow = edge + t.resetLow * c;
    times.presenceSample = rest + t.presenceWait * c + r;
    times.resetHigh = times.presenceSample + t.resetHigh * c + edge;
    times.zeroLow = edge + t.zeroLow * c;
    times.zeroSlot = times.zeroLow + rest + t.zeroHigh * c + edge;
    times.oneLow = edge + t.oneLow * c;
    times.oneSlot = times.oneLow + rest + t.oneHigh * c + edge;
    times.readLow = edge + t.readLow * c;
    times.readSample = times.readLow + rest + t.readSample * c + r;
    times.readSlot = times.readSample + t.readHigh * c + edge;
    times.programPulse = edge + t.programPulse * c;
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

std::string TimingText(const LineTimes& times, const PortCosts& costs, int32_t readsPerMs) {
    return "1-Wire timing from " + std::to_string(readsPerMs) + " port reads per ms, a write " +
           number(costs.writeNs / 1000.0, 2) + " us and a status read " +
           number(costs.statusReadNs / 1000.0, 2) + " us: reset " + number(times.resetLow) +
           " us, presence sampled " + number(times.presenceSample) + " us after it, write-0 " +
           number(times.zeroLow) + " us, write-1 " + number(times.oneLow) + " us, read sampled " +
           number(times.readSample) + " us after the fall, program pulse " + number(times.programPulse) +
           " us";
}

std::string TooSlowText(const PortCosts& costs) {
    // A read slot is sampled an edge, a rest and a status read after its fall, and a part holds
    // its 0 for no longer than the read window: no wait can make those accesses shorter.
    const double limit = ReadWindowUs / (WritesToEdge + WritesToRest + 1);
    return "the port is too slow for 1-Wire: a write takes " + number(costs.writeNs / 1000.0, 2) +
           " us and a status read " + number(costs.statusReadNs / 1000.0, 2) + " us; a read slot needs its " +
           std::to_string(WritesToEdge + WritesToRest) + " writes and its sample within " +
           number(ReadWindowUs) + " us of the fall, under " + number(limit, 2) + " us an access";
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

double TimeAccesses(qlink::Link& link, uint32_t accesses, void (*step)(qlink::Link&)) {
    constexpr uint64_t RunNs = 20'000'000;
    constexpr uint32_t Steps = 16;            // steps between two looks at the clock
    constexpr uint32_t MaxSteps = 1'000'000;  // 20 ms of even a very fast port
    const uint64_t start = link.clock.monotonicNs();
    uint64_t elapsed = 0;
    uint32_t steps = 0;
    while (elapsed < RunNs && steps < MaxSteps) {
        for (uint32_t i = 0; i < Steps; ++i) step(link);
        steps += Steps;
        const uint64_t now = link.clock.monotonicNs();
        if (now < start) return 0;  // a clock that wrapped: this run counts for nothing
        elapsed = now - start;
    }
    if (elapsed == 0) return 0;
    return static_cast<double>(elapsed) / (static_cast<double>(steps) * accesses);
}

}  // namespace wire
