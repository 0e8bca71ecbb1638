#pragma once
// The two programming algorithms of the UV-erasable and one-time-programmable EPROMs.

#include "engine/session.h"

namespace algorithms {

// Pulses of 1, 2, 4 … 128 units until the byte reads back, then one overprogram pulse of
// ProgramPass times the last width; blank bytes are skipped; a location that needs a 0 to turn
// back into a 1, or never reads back, ends the run. Before the first pulse it makes sure a chip
// drives the data bus (else the read-backs would only see the programmer's own bytes): where
// nothing answers, nothing is written, the log says NoChipAnswersText and the run fails.
void EpromAdaptiveProgram(engine::Session& session);

inline constexpr const char* NoChipAnswersText =
    "No chip answers in the socket: it is empty, or the chip is not the selected device";

// One 4-unit pulse for every location (blank bytes included), then a verify pass over the
// whole window.
void EpromFixedProgram(engine::Session& session);

}  // namespace algorithms
