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

// The test panel's voltage steps 1..4 (25, 21, 12.5 and 12 V), which put a programming voltage
// on the empty socket for measurement. The step after `step`: 1 -> 2 -> 3 -> 4 -> 1.
int NextTestVppStep(int step);
// Test_VppClick's output for `step`: VppLatch2 and VppLatch3 from the step's row, then Latch3 :=
// VppLatch3 and Latch2 := VppLatch2 AND 0xFA, only to a programmer that was found (an unknown
// port may hold a printer). Returns the Test_Vpp caption ("Vpp = 25" ...).
std::string_view ApplyTestVpp(Session& session, int step);

}  // namespace engine
