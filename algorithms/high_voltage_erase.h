#pragma once
// The electrical erase of the 27SF and 27E parts (FamilyCode 16 to 18): a fixed latch set-up
// with the high voltage on A9, held for half a second. Nothing is checked; it never fails.

#include "engine/session.h"

namespace algorithms {

void HighVoltageErase(engine::Session& session);

}  // namespace algorithms
