#pragma once
// quarnwire's command frame: the counters' reset and address step, BeginCommand and
// EndCommand around every action, the Quit button and the checksum.

#include "wire/wire_session.h"

namespace wire {

// The safe state, CurrentAddress := DeviceStart, LastAddress := DeviceEnd, the stop code and
// the retry count 0, the buffer position 0.
void ResetOperation(WireSession& s);
// Past LastAddress QuitRequested grows by one; CurrentAddress moves on.
void NextAddress(WireSession& s);

void BeginCommand(WireSession& s);
void EndCommand(WireSession& s);

// Quit_Func_ButClick.
void QuitClick(WireSession& s);

// The 32-bit sum of offsets 0..DeviceEnd onto the checksum button (no frame of its own).
void ShowChecksum(WireSession& s);
// Chk_Sum_ButClick: the sum inside BeginCommand and EndCommand.
void ChecksumClick(WireSession& s);

// The share of the command's addresses done (DeviceStart to LastAddress) on the progress bar.
void ShowProgress(WireSession& s);

// "&Quit = " and CurrentAddress as five hex digits.
std::string QuitCaption(const WireSession& s);

}  // namespace wire
