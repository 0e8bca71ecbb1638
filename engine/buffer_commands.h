#pragma once
// The buffer buttons that run inside the command frame: the checksum and the fills.

#include <cstdint>

#include "engine/session.h"

namespace engine {

// Chk_Sum_ButClick and the step after every load, read, fill and edit: the window's 16-bit
// checksum on the checksum button; the buffer counts as loaded from then on.
void ShowChecksum(Session& session);

// A fill of the whole buffer with `value`, then ShowChecksum and EndCommand.
void FillAndShow(Session& session, uint8_t value);

}  // namespace engine
