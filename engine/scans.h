#pragma once
// The scans that walk the address window without writing to the chip: blank check, read into
// the buffer and the reprogram check of quarndesk, and the BLANK, VERIFY and MOVE commands of
// quarnbatch. Each runs inside the command frame, after the socket check, and begins with
// SetReadMode; each visits DeviceStart..DeviceEnd once in ascending order (one address when the
// start lies above the end) and stops early on Quit.

#include "engine/session.h"

namespace engine {

// Every byte that differs from BlankValue goes to the top of the log; the verdict goes to the
// status line.
void BlankCheckScan(Session& session);

// The chip into the buffer lanes by BufferIndex and SplitMode, then (for parts with an ID area)
// the ID bytes right after the device image.
void ReadIntoBuffer(Session& session);

// Stops at the first address where the buffer wants a 1 over a programmed 0.
void CompareForReprogram(Session& session);

// quarnbatch. Each logs its start and result lines at the top of the log and returns whether
// its status mark is earned (the blank, verified or moved box).
bool BatchBlankCheck(Session& session);
bool BatchVerify(Session& session);
bool BatchMove(Session& session);

}  // namespace engine
