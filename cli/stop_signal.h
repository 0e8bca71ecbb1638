#pragma once
// SIGINT, SIGTERM and SIGHUP ask quarn to stop: the command in hand stops where the Quit
// button would stop it, the programmer is left in its safe state, and quarn exits with
// 128 + the signal's number (130 for SIGINT). SIGPIPE is ignored, so that a reader of the
// output going away never ends the program with the programming voltage on.

namespace cli {

void InstallStopSignals();
// The signal that asked to stop, or 0.
int StopSignal();

}  // namespace cli
