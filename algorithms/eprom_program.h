#pragma once
// The two programming algorithms of the UV-erasable and one-time-programmable EPROMs.

#include "engine/session.h"

namespace algorithms {

// Pulses of 1, 2, 4 … 128 units until the byte reads back, then one overprogram pulse of
// ProgramPass times the last width; blank bytes are skipped; a location that needs a 0 to turn
// back into a 1, or never reads back, ends the run.
void EpromAdaptiveProgram(engine::Session& session);

// One 4-unit pulse for every location (blank bytes included), then a verify pass over the
// whole window.
void EpromFixedProgram(engine::Session& session);

}  // namespace algorithms
