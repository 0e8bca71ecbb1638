#pragma once
// quarn's commands on parallel-port chips - id, read, write, verify, blank, erase - run as
// quarndesk runs them: the programmer search, SelectDevice, then quarndesk's command flows
// (algorithms/device_commands.h) on a Session whose window is the terminal. What quarn adds
// around them:
// - the input file is read and checked before the programmer is touched;
// - every command starts with its own socket check, so a chip in backwards fails as such;
// - write and erase first check the chip's identification bytes where the device has them;
// - the verdict comes from quarn's own state as well as the core's (a stop signal, the port),
//   and a failure says where, from the core's mismatch lines: after a failed program a verify
//   pass finds the first byte that differs.

#include "app/backend.h"
#include "cli/chip_plan.h"
#include "cli/invocation.h"
#include "cli/run_window.h"

namespace cli {

Outcome RunChipCommand(const ChipPlan& plan, app::Backend& backend, RunWindow& window);

// The parts of a failure text that say where: "at 0x00010: expected 0x01, found 0x00; 3 bytes
// differ" (in the word lanes the image offset follows the address).
std::string WhereText(const MismatchTally& tally);
// The same for --json: count, first difference and the kept ones.
void AddDifferences(Json& details, const MismatchTally& tally);

}  // namespace cli
