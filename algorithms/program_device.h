#pragma once
// The Program command's core: the programming voltage and the family's program state, the one
// algorithm that belongs to the selected FamilyCode, and the outcome on the status line.

#include <optional>

#include "engine/session.h"

namespace algorithms {

enum class ProgramAlgorithm {
    EpromAdaptive,
    EpromFixed,
    EepromByte,
    EepromPage,
    Jedec5555,
    Sst28sf,
    Jedec555,
    FlashQuickPulse,
    FlashStatus,
    Sector,
    Lpc,
    Fwh,
    IntelX16,
    AmdX16,
    JedecAAA,
};

// The algorithm of a family in the given program, or none (the family writes nothing).
std::optional<ProgramAlgorithm> ProgramAlgorithmFor(int familyCode, qlink::Variant variant);

// Runs one algorithm from the entry state ProgramDevice sets up.
void RunProgramAlgorithm(engine::Session& session, ProgramAlgorithm algorithm);

// ApplyVpp, SetProgramMode, the family's algorithm from DeviceStart, ResetOperation, and the
// result: "Device is Programmed...." or "Device DID NOT Program...." (quarndesk: status line and a
// box; quarnbatch: a log line and the Dev_Program mark).
void ProgramDevice(engine::Session& session);

}  // namespace algorithms
