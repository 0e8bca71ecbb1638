#pragma once
// quarn from its command line to its exit status: the command line read, the device found,
// the programmer opened (the simulated one by default), the command run, and the outcome told:
// one line on standard error (the data of list, info, id, status and serial on standard
// output), or with --json one JSON object on standard output.

#include "cli/invocation.h"
#include "cli/terminal_window.h"

namespace cli {

int Main(int argc, char** argv);

// One parsed command run to its outcome on `window`, as Main runs it, without telling the
// outcome: in process, as the fault sweep runs a job again and again.
Outcome RunInvocation(const Invocation& in, TerminalWindow& window);

}  // namespace cli
