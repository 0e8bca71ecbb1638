#pragma once
// quarnwire's device commands on DS2502, DS2505 and DS2506 parts: blank check, program,
// verify, move, reprogrammability compare, reading the status memory and reading the ROM.
// Each runs inside BeginCommand and EndCommand, starts with PrepareWire and works only when
// a part answered. The reads go page by page, and each command decides only on bytes the
// part's CRC proved (checked_read.h); the program writes one byte per transaction and reads
// each back after its pulse.

#include "wire/wire_session.h"

namespace wire {

void BlankCheckClick(WireSession& s);
void ProgramClick(WireSession& s);
void VerifyClick(WireSession& s);
void MoveClick(WireSession& s);
void CompareClick(WireSession& s);
void StatusClick(WireSession& s);
void SerialNumClick(WireSession& s);

// The texts every command may end with.
inline constexpr std::string_view NotPresentText = "*** Device Not Present... ***";

}  // namespace wire
