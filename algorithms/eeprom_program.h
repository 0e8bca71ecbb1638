#pragma once
// The EEPROMs and battery-backed RAMs: byte writes with data polling (28C16, 28C17, 28C64 and
// the RAM modules) and 32-byte page writes (28C64B, 28C256, 28C010).

#include "engine/session.h"

namespace algorithms {

// Per location: the byte, the family's write strobe, then data polling (65536 reads, the window
// kept alive) until the byte reads back. The first location that never reads back ends the run
// with CheckPassed = 0 (QuitRequested is left alone).
void EepromByteProgram(engine::Session& session);

// Pages of 32 bytes counted from DeviceStart, loaded back to back, data-polled on their last
// byte (8192 reads) and verified; a page is written again until it verifies, ten writes in a
// row at most. The main window is disabled for the run.
void EepromPageProgram(engine::Session& session);

inline constexpr int32_t EepromPageSize = 32;
inline constexpr int EepromPageWrites = 10;

}  // namespace algorithms
