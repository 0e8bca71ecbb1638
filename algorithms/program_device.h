#pragma once
// The Program command's core: the programming voltage and the family's program state, the one
// algorithm that belongs to the selected FamilyCode, and the outcome on the status line.

#include <optional>
#include <span>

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
};

// Where a family meets its programming algorithm: none for a family that writes nothing, and
// quarnbatch's own where it differs from quarndesk's.
struct ProgramRow {
    engine::Family family;
    std::optional<ProgramAlgorithm> algorithm;
    std::optional<ProgramAlgorithm> batchAlgorithm = std::nullopt;
};

// The whole table, one row per family, for self-checks.
std::span<const ProgramRow> ProgramRows();

// The algorithm of a family in the given program, or none (the family writes nothing, as does a
// family without a row).
std::optional<ProgramAlgorithm> ProgramAlgorithmFor(engine::Family family, qlink::Variant variant);

// Runs one algorithm from the entry state ProgramDevice sets up.
void RunProgramAlgorithm(engine::Session& session, ProgramAlgorithm algorithm);

// ApplyVpp, SetProgramMode, the family's algorithm from DeviceStart, ResetOperation, and the
// result: "Device is Programmed...." or "Device DID NOT Program...." (quarndesk: status line and a
// box; quarnbatch: a log line and the Dev_Program mark).
void ProgramDevice(engine::Session& session);

}  // namespace algorithms
