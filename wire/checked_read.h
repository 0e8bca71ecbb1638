#pragma once
// Reads that prove themselves: every byte a command decides on comes with the part's own CRC.
// A DS2502 answers read data with CRC (C3) and read status with the CRC8 of command and
// address first, then the bytes, closed by the CRC8 of those bytes; a DS2505 or DS2506
// answers the extended read (A5) with the page's redirection byte and the inverted CRC-16 of
// command, address and that byte, then the page closed by the inverted CRC-16 of its bytes,
// and read status with each 8-byte page closed by the inverted CRC-16 of command, address and
// bytes. A read whose CRC does not match is read again, up to ReadAttempts reads in all.

#include <cstdint>
#include <span>

#include "wire/wire_session.h"

namespace wire {

inline constexpr uint8_t ReadDataCrc8 = 0xC3;  // DS2502: read data, a CRC8 after each page
inline constexpr uint8_t ExtendedRead = 0xA5;  // DS2505, DS2506: extended read memory

inline constexpr int32_t PageBytes = 32;
inline constexpr int32_t StatusPageBytes = 8;  // a DS2502 has just the one, at 0

// Reads of one page before it counts as unreadable.
inline constexpr int32_t ReadAttempts = 10;

enum class ReadOutcome {
    Proven,    // the bytes came with matching CRCs
    Spoiled,   // ReadAttempts reads, none with matching CRCs
    PartLost,  // a reset found no part (PartLost is set)
    Quit,      // the Quit button, after a read that did not match
};

// The data page at `address` (a multiple of 32) into `page`. CurrentAddress := address.
ReadOutcome ReadDataPage(WireSession& s, int32_t address, std::span<uint8_t, PageBytes> page);
// The status page at `address` (a multiple of 8) into `page`. CurrentAddress := address.
ReadOutcome ReadStatusPage(WireSession& s, int32_t address, std::span<uint8_t, StatusPageBytes> page);

}  // namespace wire
