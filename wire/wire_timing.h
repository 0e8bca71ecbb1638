#pragma once
// quarnwire's 1-Wire timing, taken from the clock and never from the part. The calibration
// counts ControlPort reads against the clock's milliseconds; every wait of the reset, the
// presence sample, the time slots and the program pulse is then a count of such reads, placed
// so that each edge of the line lands inside the window every DS250x part guarantees, with
// margin, whatever the part's own reset threshold.
//
// The counts allow for the port accesses of the latch writes themselves: the line changes at
// the third access of a latch write (the strobe's rising edge) and four more follow it; a line
// sample is one status read. Every access is taken to last as long as a ControlPort read.

#include <cstdint>
#include <string>
#include <vector>

#include "link/link.h"

namespace wire {

// Port accesses of a latch write up to and including the edge that changes the line, and after it.
inline constexpr uint32_t AccessesToEdge = 3;
inline constexpr uint32_t AccessesAfterEdge = 4;
// Port accesses of a line sample, the sampling read included.
inline constexpr uint32_t AccessesToSample = 1;

// The waits of the slots, each a count of ControlPort reads.
struct WireTiming {
    uint32_t resetLow = 0;      // the reset: low
    uint32_t presenceWait = 0;  // released, up to the presence sample
    uint32_t resetHigh = 0;     // after the sample, up to the next slot
    uint32_t zeroLow = 0;       // write-0 slot: low
    uint32_t zeroHigh = 0;      //   released, up to the next slot
    uint32_t oneLow = 0;        // write-1 slot: low
    uint32_t oneHigh = 0;
    uint32_t readLow = 0;       // read slot: low
    uint32_t readSample = 0;    //   released, up to the sample
    uint32_t readHigh = 0;      //   after the sample, up to the next slot
    uint32_t programPulse = 0;  // the 12 V pulse
    uint32_t programHigh = 0;   // after it, up to the read-back
};

// What the line does with those waits, in microseconds.
struct LineTimes {
    double resetLow = 0;
    double presenceSample = 0;         // after the reset's release
    double resetHigh = 0;              // from the release to the next fall
    double zeroLow = 0, zeroSlot = 0;  // slots: from their fall to the next fall
    double oneLow = 0, oneSlot = 0;
    double readLow = 0, readSample = 0, readSlot = 0;  // the sample after the fall
    double programPulse = 0;
};

// The waits for a port that takes readsPerMs ControlPort reads per millisecond (nothing but
// zeros for 0).
WireTiming DeriveTiming(int32_t readsPerMs);
LineTimes TimesOf(const WireTiming& timing, int32_t readsPerMs);
// Each window the times miss, in words; empty when every edge lands where the parts need it.
std::vector<std::string> MissedWindows(const LineTimes& times);
// The log line that says what the timing is.
std::string TimingText(const LineTimes& times, int32_t readsPerMs);

// One run of the calibration: ControlPort reads for 100 ms of the clock, from a millisecond
// edge. Returns reads per millisecond, 0 when the clock did not move within a bounded count.
int32_t CountReadsPerMs(qlink::Link& link);

}  // namespace wire
