#pragma once
// The sector-write flash parts (AT29C and AT29LV/BV, 29EE, W29EE, W29C, AE29F2008): a whole sector
// of SectorSize bytes loaded back to back, which the chip then writes by itself.

#include "engine/session.h"

namespace algorithms {

// Sectors counted from DeviceStart: load, wait 20 ms, data-poll the sector's last byte, verify
// the sector against the buffer; a sector is written again until it verifies, 20 writes at most.
void SectorProgram(engine::Session& session);

inline constexpr int32_t SectorWrites = 20;

}  // namespace algorithms
