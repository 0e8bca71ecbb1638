#pragma once
// A service manager stops a program with SIGTERM (a terminal with SIGINT, a closed session with
// SIGHUP). Each is taken as a close of the window, so the programs end as their window's close
// ends them: quarnbatch writes its result file, quarndesk its settings, the programmer is left
// in its safe state with the port released and the simulated chip is saved, instead of the
// process dying with the programming voltage possibly still applied. A box waiting for an
// answer is closed first (as No, or OK). SIGPIPE is ignored: a closed reader of the log on
// standard output is no reason to stop.

#include <functional>

class QObject;

namespace qtkit {

// Calls `onStop` on the window's thread when one of the signals arrives. Call once.
void CloseOnStopSignals(QObject* context, std::function<void()> onStop);

}  // namespace qtkit
