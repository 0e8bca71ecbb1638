#pragma once
// The faults a user can inject into a simulated run (--sim-fault).

#include <optional>
#include <string>
#include <string_view>

#include "sim/part.h"

namespace sim {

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
};

inline constexpr uint32_t DefaultWeakFactor = 8;
// A master reads a 1-Wire part a page at a time, 34 to 37 bytes with the CRCs: one spoiled byte in
// 120 spoils about one page read in three, so a plain `noisy` shows bad reads being caught and read
// again; an interval shorter than a page would leave no page readable at all.
inline constexpr uint32_t DefaultNoisyEvery = 120;

// Adds one fault (a single item of the comma-separated list). Returns the error text.
std::optional<std::string> AddFault(FaultSet& faults, std::string_view item);

}  // namespace sim
