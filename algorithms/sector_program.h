#pragma once
// The sector-write flash parts (AT29C and AT29LV/BV, 29EE, W29EE, W29C, AE29F2008): a whole sector
// of SectorSize bytes loaded back to back, which the chip then writes by itself.

#include <cstdint>

#include "engine/session.h"

namespace algorithms {

// The Latch2 value that hands a loaded sector to the chip, which then writes it by itself
// (quarndesk; quarnbatch leaves Latch2 as the strobe left it).
struct SectorForm {
    engine::Family family;
    uint8_t writeLatch2;
};

// clang-format off
inline constexpr SectorForm SectorForms[] = {
    {engine::Family::SectorFlashAt29C256, 0x3F},
    {engine::Family::SectorFlash,         0x3B},
};
// clang-format on

// Sectors counted from DeviceStart: load, wait 20 ms, data-poll the sector's last byte, verify
// the sector against the buffer; a sector is written again until it verifies, 20 writes at most.
void SectorProgram(engine::Session& session);

inline constexpr int32_t SectorWrites = 20;

}  // namespace algorithms
