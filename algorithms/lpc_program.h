#pragma once
// The address-multiplexed parts in their programming mode: SST's LPC flash (49LF002 to 49LF080)
// and Intel's firmware hubs (N82802AB, N82802AC). Both take Buffer[BufferIndex] (no lanes).

#include "engine/session.h"

namespace algorithms {

// Per location, every byte: the JEDEC unlock at 0x5555/0x2AAA and the byte, written with
// multiplexed cycles, then data polling (65536 reads).
void LpcProgram(engine::Session& session);

// Per location, bytes of 0xFF skipped: clear status, program, the byte; then the status
// register until ready (101 reads at most); a program error (bit 4) fails the location.
void FwhProgram(engine::Session& session);

}  // namespace algorithms
