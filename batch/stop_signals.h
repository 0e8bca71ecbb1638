#pragma once
// A service manager stops quarnbatch with SIGTERM (a terminal with SIGINT, a closed session with
// SIGHUP). Each is taken as a close of the window: a device command in hand stops and fails, then
// the result file is written, the programmer is left in its safe state with the port released
// and the simulated chip is saved, instead of the process dying with the programming voltage
// possibly still applied. SIGPIPE is ignored: a
// closed reader of the log on standard output is no reason to stop.

#include <functional>

class QObject;

namespace batch {

// Calls `onStop` on the window's thread when one of the signals arrives. Call once.
void CloseOnStopSignals(QObject* context, std::function<void()> onStop);

}  // namespace batch
