#pragma once
// quarnwire's device commands on DS2502, DS2505 and DS2506 parts: blank check, program,
// verify, move, reprogrammability compare, reading the status memory and reading the ROM.
// Each runs inside BeginCommand and EndCommand, starts with PrepareWire and works only when
// a part answered. The reads go page by page, and each command decides only on bytes the
// part's CRC proved (checked_read.h); the program writes one byte per transaction and reads
// each back after its pulse.

#include <cstdint>
#include <span>
#include <string>

#include "wire/wire_session.h"

namespace wire {

void BlankCheckClick(WireSession& s);
void ProgramClick(WireSession& s);
void VerifyClick(WireSession& s);
void MoveClick(WireSession& s);
void CompareClick(WireSession& s);
void StatusClick(WireSession& s);
void SerialNumClick(WireSession& s);

// The log line of Read Serial Number from the eight ROM bytes as received (family code first,
// CRC last): the 48-bit serial number most significant byte first, the family code, the CRC
// byte, and whether the CRC checks ("CRC OK", or "CRC bad" with the value it should have).
std::string SerialNumberLine(std::span<const uint8_t, 8> rom);

// Program's refusal when the image needs a burnt 0 back to 1, naming the first such address.
std::string BurnConflictText(int64_t address);
// The log line of a program run that stopped: the address reached and the bytes programmed.
std::string StoppedLine(const WireSession& s);

// The texts every command may end with.
inline constexpr std::string_view NotPresentText = "*** Device Not Present... ***";

}  // namespace wire
