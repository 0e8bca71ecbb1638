#pragma once
// Erasing the flash parts with Intel-style commands: the 12 V quick-erase parts (28F256 to
// 28F020), the 28F001BX boot-block part, the MX28F1000/2000 and the x16 boot-block parts.
// Each reports failure only through the failure marker.

#include "engine/session.h"

namespace algorithms {

// Every location to 0x00 first (501 pulses at most each), then erase pulses of 10 ms, each
// followed by an erase verify from the first address not yet blank; 1001 pulses at most.
void FlashQuickErase(engine::Session& session);

// A block erase at each of 0x00000, 0x02000, 0x03000, 0x04000, 0x1C000, 0x1D000, 0x1E000 (the
// block starts of both boot-block layouts), all seven even when one fails.
void BootBlockErase(engine::Session& session);

// Chip erase (0x30, 0x30), then the status register every 5 ms until ready (601 polls and the
// chip-erase time budget at most).
void MxChipErase(engine::Session& session);

// A block erase every 0x2000 device addresses up to DeviceEnd, polled every 1 ms until ready
// (1001 polls and the block time budget at most); stops at the first block that fails.
void IntelX16BlockErase(engine::Session& session);

inline constexpr const char* ErasingText = "Erasing Flash Device....";
inline constexpr const char* ZeroingText = "Programming 00 in All Locations....";
inline constexpr const char* ErasePassText = "Erasing Flash Device....  Pass = ";

}  // namespace algorithms
