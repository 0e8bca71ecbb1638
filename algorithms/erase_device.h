#pragma once
// The erase dispatch: one table for quarndesk's Erase button and quarnbatch's ERASE command.

#include <optional>
#include <span>

#include "engine/session.h"

namespace algorithms {

enum class EraseAlgorithm {
    HighVoltage,
    JedecChip5555,
    Sst28sfChip,
    JedecChip555,
    FlashQuick,
    BootBlock,
    MxChip,
    LpcChip,
    FwhBlock,
    IntelX16Block,
    AmdX16Chip,
};

// Where a family meets its erase algorithm; a family without a row has nothing to erase.
struct EraseRow {
    engine::Family family;
    EraseAlgorithm algorithm;
};

// The whole table, for self-checks.
std::span<const EraseRow> EraseRows();

// The erase algorithm of a family, or none (nothing to erase: the command reports success).
std::optional<EraseAlgorithm> EraseAlgorithmFor(engine::Family family);

// Runs one erase algorithm (the voltage applied first by the caller).
void RunEraseAlgorithm(engine::Session& session, EraseAlgorithm algorithm);

// Runs the family's erase algorithm after ApplyVpp. Failure shows only as the failure marker.
void EraseDevice(engine::Session& session);

inline constexpr const char* EraseFailedText = "Flash Fail Erase Cycle....";
inline constexpr const char* ErasedText = "Device is Erased....";

}  // namespace algorithms
