#include "qtkit/stop_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <csignal>

namespace qtkit {

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; the window's thread does the rest.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// A box or dialog waiting for its answer holds the command under it: it is rejected (No,
// Cancel), so the close that follows is not held up by a question nobody will answer.
void CloseWaitingBoxes() {
    for (int guard = 0; guard < 16; ++guard) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->reject();
    }
}

}  // namespace

void InstallStopSignals() {
    if (signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    // The write end never blocks: a burst of signals fills the pair, and one byte is enough.
    (void)::fcntl(signalPipe[1], F_SETFL, ::fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
    // A reader of standard output that went away must not end the program with it.
    std::signal(SIGPIPE, SIG_IGN);
}

void CloseOnStopSignals(QObject* context, std::function<void()> onStop) {
    InstallStopSignals();
    if (signalPipe[0] < 0) return;
    // A signal that came before this is waiting in the pair and is taken at the first pass of
    // the event loop.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onStop = std::move(onStop)] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        CloseWaitingBoxes();
        onStop();
    });
}

}  // namespace qtkit
