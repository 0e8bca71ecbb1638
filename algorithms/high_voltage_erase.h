#pragma once
// The electrical erase of the 27SF and 27E parts: a fixed latch set-up with the high voltage on
// A9, held for half a second. Nothing is checked; it never fails.

#include <cstdint>
#include <optional>

#include "engine/session.h"

namespace algorithms {

// Each erasable family's set-up: StateLatch1, the mask that makes StateLatch2 of VppLatch2, and
// the Latch1 values the 128K/256K parts take for the hold and after it.
struct HighVoltageSetup {
    engine::Family family;
    int32_t stateLatch1;
    uint8_t latch2Mask;
    std::optional<uint8_t> holdLatch1 = std::nullopt;
    std::optional<uint8_t> afterHoldLatch1 = std::nullopt;
};

// clang-format off
inline constexpr HighVoltageSetup HighVoltageSetups[] = {
    {engine::Family::ErasableEprom27SF256, 0x78, 0xF4},
    {engine::Family::ErasableEprom27SF512, 0x38, 0xF6},
    {engine::Family::ErasableEprom27SF010, 0x7C, 0xF2, 0x78, 0x7C},
};
// clang-format on

void HighVoltageErase(engine::Session& session);

}  // namespace algorithms
