#pragma once
// The "Backwards Test" before every device command: a chip inserted back to front disturbs the
// programmer's data bus, so two bytes sent through Latch10 no longer come back.

#include "engine/session.h"

namespace algorithms {

inline constexpr const char* SocketFailedText = "The Device is NOT in the socket Properly";
inline constexpr const char* BatchSocketFailedText = "Device is NOT in the socket Properly...";

// Sets CheckPassed (1 = the command may go on). With the test switched off it writes nothing.
void SocketCheck(engine::Session& session);

// Whether a chip drives the data bus at CurrentAddress in the read state of the selected device:
// the programmer leaves a byte on the bus and reads the chip, twice with two bytes. A chip gives
// its own byte both times; a bus that gives back both bytes left on it holds only the
// programmer's (an empty socket, or a chip that this device's states never enable), and every
// read of it would only see those. Leaves the read state and the address loaded.
bool AChipAnswers(engine::Session& session);

}  // namespace algorithms
