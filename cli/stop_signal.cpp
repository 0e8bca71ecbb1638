/*
 * A handler records the first stop signal in a sig_atomic_t, and StopSignal reads it, so window
 * code polls for stops instead of acting inside the handler.
 */
#include "cli/stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace cli {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStop(int signal) {
    // Later signals do not replace the first one.
    if (stopSignal == 0) stopSignal = signal;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int StopSignal() { return stopSignal; }

}  // namespace cli
