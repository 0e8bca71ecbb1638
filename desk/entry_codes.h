#pragma once
// The shared entry box's Tag: which value Enter stores. The six address-window buttons use the
// codes of image::WindowEntry; the test panel's four values follow them.

#include "image/address_window.h"

namespace desk {

enum class EntryCode {
    BufferStart = 1,
    DeviceStart,
    DeviceEnd,
    HexFileStart,
    HexFileEnd,
    HexOffset,
    ProgramPass,   // Chg_Pass, decimal
    ProgramPulse,  // Chg_Pulse, decimal
    PortDelay,     // Chg_Delay, decimal
    Lpt4Address,   // Chg_Lpt4, hexadecimal
};

static_assert(static_cast<int>(EntryCode::BufferStart) == static_cast<int>(image::WindowEntry::BufferStart));
static_assert(static_cast<int>(EntryCode::HexOffset) == static_cast<int>(image::WindowEntry::HexOffset));

inline bool IsWindowEntry(EntryCode code) { return image::IsWindowEntry(static_cast<int>(code)); }
inline image::WindowEntry WindowEntryOf(EntryCode code) { return static_cast<image::WindowEntry>(code); }

}  // namespace desk
