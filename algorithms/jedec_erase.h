#pragma once
// Chip erase of the JEDEC flash parts, the SST 28SF040 and the x16 AMD parts. Failure shows
// only as the failure marker.

#include <cstdint>

#include "engine/session.h"

namespace algorithms {

// The six-write erase sequence, then a data poll every w ms (w from DelayUnit) until bit 7 or
// the chip's time-limit bit 5 comes on; 601 polls (JedecChipErase555 in quarnbatch: 501) and the
// chip-erase time budget at most.
void JedecChipErase5555(engine::Session& session);
void JedecChipErase555(engine::Session& session);

// Chip erase (0x30, 0x30), the read state's settling wait, then a scan from address 0 that stops
// at the first byte that is not blank.
void Sst28sfChipErase(engine::Session& session);

// The erase sequence at the Fennel adapter's byte addresses 0xAAA/0x555, then a poll every
// DelayUnit ms (5001 polls and the chip-erase time budget at most) until bit 7; bit 5 without
// bit 7 is a failure.
void AmdX16ChipErase(engine::Session& session);

// The JEDEC poll's wait: DelayUnit ms, or DelayUnit / 10 when DelayUnit exceeds 30. A result of 0
// (a Program Pulse of 0 typed in) is waited as 1 ms by AlgorithmWaitMs.
uint32_t JedecPollMs(uint16_t delayUnit);

inline constexpr const char* CheckingErasedText = "Checking to See if Device is Erased....";

}  // namespace algorithms
