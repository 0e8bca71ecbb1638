#pragma once
// Entering a family's read or program state.

#include "engine/session.h"

namespace engine {

// Puts StateLatch11, StateLatch1, StateLatch2 (and, except in quarnbatch, VppLatch3) out and
// sleeps 100 ms. The families whose state row says so get Latch9 := 0xFF twice.
void ApplyControlState(Session& session);

// The read state of the selected FamilyCode; nothing for a family without a row.
void SetReadMode(Session& session);

// The program state of the selected FamilyCode with AfterPulseLatch2 and the family's extra
// step (protection disable, SST unprotect). Needs ApplyVpp for the selected part first.
void SetProgramMode(Session& session);

}  // namespace engine
