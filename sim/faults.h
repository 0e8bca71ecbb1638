#pragma once
// The faults a user can inject into a simulated run (--sim-fault).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/part.h"

namespace sim {

// A fault that strikes at a moment of the run rather than at a place of the chip: at=N:KIND, N
// counting the run's port accesses and sleeps from 1, one each, as the lines of a --trace file.
enum class TimedKind {
    PowerOff,  // the power pack is lost from N on: nothing answers
    Flip,      // the read at N (or the first read after it) returns bit `bit` inverted
    Lost,      // the latch write at N (or the first one after it) does not reach its latch
    Stuck,     // data line D`bit` of the socket is held at `level` from N on
    Gone,      // the port device fails from N on, as a ppdev port whose device went away
};

struct TimedFault {
    uint64_t at = 1;
    TimedKind kind = TimedKind::PowerOff;
    uint8_t bit = 0;     // flip, stuck: the data bit
    bool level = false;  // stuck: the level the line is held at
};

struct FaultSet {
    bool powerOff = false;   // power-off: the power pack is unplugged
    bool backwards = false;  // backwards: the chip is turned round in the socket
    bool empty = false;      // empty: nothing in the socket
    CellFaults cells;        // stuck=ADDR:MASK, dead=ADDR, weak=ADDR[:FACTOR] (hex addresses and masks);
                             // electrically written parts: no-erase, time-out, program-error,
                             // protected, locked=ADDR (cells.chip)
    // 1-Wire parts: noisy[=N] spoils one byte in N that the part sends (DefaultNoisyEvery without
    // N); removed=N: the part stops answering after N resets (pulled out mid-run).
    uint32_t noisyEvery = 0;
    uint32_t answersResets = 0;
    std::vector<TimedFault> timed;  // at=N:KIND, in the order given
};

inline constexpr uint32_t DefaultWeakFactor = 8;
// A master reads a 1-Wire part a page at a time, 34 to 37 bytes with the CRCs: one spoiled byte in
// 120 spoils about one page read in three, so a plain `noisy` shows bad reads being caught and read
// again; an interval shorter than a page would leave no page readable at all.
inline constexpr uint32_t DefaultNoisyEvery = 120;

// Adds one fault (a single item of the comma-separated list). Returns the error text.
std::optional<std::string> AddFault(FaultSet& faults, std::string_view item);

}  // namespace sim
