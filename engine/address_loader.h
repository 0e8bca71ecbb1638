#pragma once
// The address loader: CurrentAddress onto the latches in the selected family's layout (its
// address class), with the page cache that keeps a sequential scan at one Latch9 write per
// byte, and the progress step that shows the address and lets a Quit click land.

#include "engine/session.h"

namespace engine {

// The progress caption for CurrentAddress, then a pass of window messages (where a Quit click
// lands).
void ProgressStep(Session& session);

// CurrentAddress onto the latches, with the page cache and the progress step. A family without
// a bus row loads nothing.
void LoadAddress(Session& session);

}  // namespace engine
