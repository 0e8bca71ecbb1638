#pragma once
// The programming voltage: the Latch2/Latch3 values and the caption that stand for VppCode.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/session.h"

namespace engine {

struct VppRow {
    int code;
    uint8_t latch2;
    uint8_t latch3;
    std::string_view caption;
};

// The row of `code` for the given program, or none (the default values 0x3F/0x30 apply and the
// caption is left as it was).
std::optional<VppRow> FindVppRow(qlink::Variant variant, int code);

// VppLatch2/VppLatch3 and the Vpp_But caption from VppCode; with a programmer present, Latch3
// then Latch2 are put out.
void ApplyVpp(Session& session);

// Vpp_ButClick: 1 -> 2 -> 3 -> 1 (any other code stays), then ApplyVpp.
void CycleVpp(Session& session);

}  // namespace engine
