#pragma once
// quarnbatch's five device commands. Each runs the socket check first and its own steps only
// when the check passed; each reports through log lines and returns whether it succeeded,
// which the interpreter turns into its status mark.
//
// Before anything reaches the port, a command is refused with a log line (and the same line on
// standard error) when it cannot do what it says: no programmer was found, the address window
// runs past the 4 MiB buffer (its device addresses for every command, its buffer positions from
// Buffer Start for VERIFY, MOVE and PROGRAM: the check quarndesk's commands share), or, for
// PROGRAM and ERASE, no DEVICE line has chosen a device with a row in the table, so that a write
// or erase that never happened is never reported as done and no voltage is applied that nobody
// chose.
//
// A stop (signal, window close) that arrives while a command runs ends it as failed: the
// algorithm leaves its loop at the quit request, the scans and ProgramDevice count the stop as a
// failure, and the mark stays 0 whatever the algorithm concluded.

#include "batch/batch_state.h"
#include "engine/session.h"

namespace batch {

bool BlankCommand(engine::Session& session, const BatchState& state);
bool VerifyCommand(engine::Session& session, const BatchState& state);
bool MoveCommand(engine::Session& session, const BatchState& state);
bool ProgramCommand(engine::Session& session, const BatchState& state);
bool EraseCommand(engine::Session& session, const BatchState& state);

inline constexpr const char* NoProgrammerText = "The Quarnel Can Not Be Found, Command Not Carried Out....";
inline constexpr const char* PortReleasedText = "The Port Has Been Released, Command Not Carried Out....";
inline constexpr const char* NoDeviceText = "No Device Selected, Command Not Carried Out....";
inline constexpr const char* NoDeviceLineText =
    "No DEVICE Line Has Chosen the Device, Command Not Carried Out....";
// Followed by the number and "....".
inline constexpr const char* UnknownDevicePrefix = "No Device Has the Number ";
// ERASE of a device without an erase command (a UV EPROM, an EEPROM, a RAM, a sector-write part).
inline constexpr const char* NoEraseText = "This Device Has No Erase Command, Nothing Was Erased....";
inline constexpr const char* StoppedText = "Stopped Before the End, the Command Has Failed....";
// The simulated chip could not be written to its image file (a full disk): a PROGRAM or ERASE
// whose work would be lost with the next start has not done what it says.
inline constexpr const char* NotKeptText =
    "The Chip's New Contents Were Not Saved, the Command Has Failed....";

}  // namespace batch
