#pragma once
// quarnwire's device commands on DS2502, DS2505 and DS2506 parts: blank check, program,
// verify, move, reprogrammability compare, reading the status memory and reading the ROM.
// Each runs inside BeginCommand and EndCommand, starts with PrepareWire and works only when
// a part answered; every location is one 1-Wire transaction.

#include "wire/wire_session.h"

namespace wire {

// Reads of one location before it counts as failed.
inline constexpr int32_t ReadAttempts = 10;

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
