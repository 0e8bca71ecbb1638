#pragma once
// The buffer buttons that run inside the command frame: the checksum and the fills.

#include <cstdint>
#include <string_view>

#include "engine/session.h"
#include "image/address_window.h"

namespace engine {

// Chk_Sum_ButClick and the step after every load, read, fill and edit: the window's 16-bit
// checksum on the checksum button; the buffer counts as loaded from then on.
void ShowChecksum(Session& session);

// A fill of the whole buffer with `value`, then ShowChecksum and EndCommand.
void FillAndShow(Session& session, uint8_t value);

// Enter in the address entry box: a non-empty text is read as hex and its low 32 bits stored in
// the window value of `entry`; then the window is shown again (which re-enables the buttons).
// A text that does not convert shows the conversion error in a message box and stores nothing;
// the window is shown again all the same, so the buttons never stay disabled.
void EnterWindowValue(Session& session, image::WindowEntry entry, std::string_view text);

// Enter in the fill entry box ("Fill Buffer With XX"): a non-empty text fills the whole buffer
// with the low 8 bits of its value; then ShowChecksum and EndCommand in every case (a text that
// does not convert shows the conversion error and fills nothing).
void EnterFillValue(Session& session, std::string_view text);

}  // namespace engine
