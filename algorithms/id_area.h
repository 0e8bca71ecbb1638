#pragma once
// The two extra commands of the 28C-series EEPROMs: writing the identification area from the
// buffer bytes that follow the device image (Program ID), and switching the software data
// protection on (Protect).

#include "engine/session.h"

namespace algorithms {

// Prog_IDClick: the IdTop + 1 buffer bytes after DeviceTop go to the top IdTop + 1 addresses of
// the chip with A9 at the high voltage, each data-polled (4096 reads). "ID is Programmed...." or
// "ID DID NOT Program...." (with the box "Device DID NOT Program....").
void ProgramIdArea(engine::Session& session);

// ProtectClick: the family's program-state latches without its protection-disable step, then
// the protection-enable sequence (0xAA 0x5555, 0x55 0x2AAA, 0xA0 0x5555) and "Device is
// Protected". Reads nothing back.
void ProtectDevice(engine::Session& session);

inline constexpr const char* IdProgrammedText = "ID is Programmed....";
inline constexpr const char* IdNotProgrammedText = "ID DID NOT Program....";
inline constexpr const char* ProtectedText = "Device is Protected";

}  // namespace algorithms
