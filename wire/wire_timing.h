#pragma once
// quarnwire's 1-Wire timing, taken from the clock and never from the part. The calibration
// measures what each kind of port access costs: ControlPort reads (the unit of every wait)
// counted against the clock's milliseconds, and the writes of the slot edges and the StatusPort
// reads of the line samples timed against its steady clock. They differ: Linux ppdev answers a
// ControlPort read from the kernel's copy of the register, without touching the port, while
// every write and status read goes out to it. Every wait of the reset, the presence sample, the
// time slots and the program pulse is then a count of ControlPort reads, placed so that each
// edge of the line lands inside the window every DS250x part guarantees, with margin, whatever
// the part's own reset threshold.
//
// The counts allow for the accesses of the edges themselves: an edge (qlink::LatchEdge) is
// three writes, the line changing at the third; after a release the control register goes back
// to 0 (one write) before anything is sampled; a line sample is one status read.

#include <cstdint>
#include <string>
#include <vector>

#include "link/link.h"

namespace wire {

// Writes of an edge up to and including the one that changes the line.
inline constexpr uint32_t WritesToEdge = 3;
// Writes after a release edge: the control register back to 0.
inline constexpr uint32_t WritesToRest = 1;

// What one port access costs, by its kind, in nanoseconds.
struct PortCosts {
    double controlReadNs = 0;  // a ControlPort read: the unit of every wait
    double writeNs = 0;        // a DataPort or ControlPort write: the edges
    double statusReadNs = 0;   // a StatusPort read: the line samples
};

// Every access alike (what a port of `readsPerMs` ControlPort reads per ms costs when only
// those could be timed); nothing but zeros for 0.
PortCosts UniformCosts(int32_t readsPerMs);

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

// The waits for a port of these costs (nothing but zeros when ControlPort reads cost nothing).
WireTiming DeriveTiming(const PortCosts& costs);
LineTimes TimesOf(const WireTiming& timing, const PortCosts& costs);
// Each window the times miss, in words; empty when every edge lands where the parts need it.
std::vector<std::string> MissedWindows(const LineTimes& times);
// The log line that says what the timing is.
std::string TimingText(const LineTimes& times, const PortCosts& costs, int32_t readsPerMs);
// Why a port whose slots miss their windows is refused: the measured costs and the limit.
std::string TooSlowText(const PortCosts& costs);

// One run of the calibration: ControlPort reads for 100 ms of the clock, from a millisecond
// edge. Returns reads per millisecond, 0 when the clock did not move within a bounded count.
int32_t CountReadsPerMs(qlink::Link& link);
// ns per access of a run of `step`s, each `accesses` accesses long, timed against the clock's
// steady time for about 20 ms; 0 when the clock did not move within a bounded count.
double TimeAccesses(qlink::Link& link, uint32_t accesses, void (*step)(qlink::Link&));

}  // namespace wire
