#pragma once
// The start-up every program shares: from the command-line options to the port, clock and
// priority the core runs on. The simulated programmer is the default; --port ppdev and
// --port direct reach a real one; --trace wraps whichever was chosen.
//
// What must survive the run is written when each device command ends, not only at exit: the
// simulated chip (whole, synced, through a symbolic link to its target) and the trace, so a
// program killed after a command that reported success keeps what that command did.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "platform/port_io.h"
#include "platform/priority.h"

namespace sim {
class Simulator;
}

namespace platform {
class TraceSink;
class Window;
}  // namespace platform

namespace app {

class Backend {
public:
    // The backend the options ask for, or null with `error` set (a bad --sim-… value, an
    // unwritable trace file, a simulated chip image that cannot be read or that another
    // program has open, a port another program drives by direct I/O, a pinned port the kernel
    // does not list).
    static std::unique_ptr<Backend> Open(const platform::ProgramOptions& options, std::string& error);
    // Flushes (as flush() does) unless flush() was called.
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    platform::PortIo& port() { return *port_; }
    platform::Clock& clock() { return *clock_; }
    platform::Priority& priority() { return *priority_; }
    // The simulated programmer, or null on real hardware.
    sim::Simulator* simulator() { return simulator_.get(); }
    bool simulated() const { return simulator_ != nullptr; }

    // A device command ended, or the program went idle: the trace is written out and the
    // simulated chip saved if anything could have changed it. Cheap when nothing happened.
    // A problem is shown in `window` once (again only after it has cleared); returns false
    // while something could not be written.
    bool commandEnded(platform::Window& window);
    // At exit: writes the trace and the chip; a problem is printed on stderr. False when
    // something could not be written: the program then exits with a non-zero status.
    bool flush();

private:
    Backend();
    // The problems of this moment, each one once: a failed chip save, a trace that stopped.
    std::vector<std::string> newProblems(bool atExit);

    // Held for the whole run: the simulated chip image, or the port reached by direct I/O.
    std::optional<InstanceLock> instance_;
    std::unique_ptr<sim::Simulator> simulator_;
    std::unique_ptr<platform::PortIo> realPort_;
    std::unique_ptr<platform::Clock> realClock_;
    std::unique_ptr<platform::TraceSink> traceSink_;
    std::unique_ptr<platform::PortIo> tracePort_;
    std::unique_ptr<platform::Clock> traceClock_;
    std::unique_ptr<platform::Priority> priority_;
    platform::PortIo* port_ = nullptr;
    platform::Clock* clock_ = nullptr;
    std::string saveProblem_;  // the chip save's failure, as last reported; empty: saved
    bool flushed_ = false;
};

// --sim-list: the simulated part names, one per line.
std::vector<std::string> SimulatedPartNames();

}  // namespace app
