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

// Takes the signals from now on: a stop that comes during the start-up (Qt's, the port search)
// waits and is taken as soon as the window can act on it, instead of killing the program the
// default way. Needs no Qt and nothing initialised: QUARNEL_TAKE_STOP_SIGNALS_FIRST runs it
// before the libraries' own initialisers, as early as a program can.
void InstallStopSignals();

// In a program's main file: InstallStopSignals from the executable's pre-initialisers.
#define QUARNEL_TAKE_STOP_SIGNALS_FIRST                                                      \
    [[gnu::used, gnu::section(".preinit_array")]] static void (*const TakeStopSignalsFirst)( \
        int, char**, char**) = [](int, char**, char**) { qtkit::InstallStopSignals(); }

// Calls `onStop` on the window's thread when one of the signals arrives (also one that came
// since InstallStopSignals). Call once.
void CloseOnStopSignals(QObject* context, std::function<void()> onStop);

}  // namespace qtkit
