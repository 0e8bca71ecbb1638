#pragma once
// The write strobes: the selected family's pulse or bare write at the loaded address.

#include "engine/session.h"

namespace engine {

// The family's write strobe at the loaded address, with the data already in Latch10. A family
// without a strobe writes nothing here.
void ProgramStrobe(Session& session);

}  // namespace engine
