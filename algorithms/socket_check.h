#pragma once
// The "Backwards Test" before every device command: a chip inserted back to front disturbs the
// programmer's data bus, so two bytes sent through Latch10 no longer come back.

#include "engine/session.h"

namespace algorithms {

inline constexpr const char* SocketFailedText = "The Device is NOT in the socket Properly";
inline constexpr const char* BatchSocketFailedText = "Device is NOT in the socket Properly...";

// Sets CheckPassed (1 = the command may go on). With the test switched off it writes nothing.
void SocketCheck(engine::Session& session);

}  // namespace algorithms
