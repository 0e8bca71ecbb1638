#pragma once
// The start-up every program shares: from the command-line options to the port, clock and
// priority the core runs on. The simulated programmer is the default; --port ppdev and
// --port direct reach a real one; --trace wraps whichever was chosen.

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/options.h"
#include "platform/port_io.h"
#include "platform/priority.h"

namespace sim {
class Simulator;
}

namespace platform {
class TraceSink;
}

namespace app {

class Backend {
public:
    // The backend the options ask for, or null with `error` set (a bad --sim-… value, an
    // unwritable trace file, a simulated chip image that cannot be read).
    static std::unique_ptr<Backend> Open(const platform::ProgramOptions& options, std::string& error);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    platform::PortIo& port() { return *port_; }
    platform::Clock& clock() { return *clock_; }
    platform::Priority& priority() { return *priority_; }
    // The simulated programmer, or null on real hardware.
    sim::Simulator* simulator() { return simulator_.get(); }
    bool simulated() const { return simulator_ != nullptr; }

    // Writes what must survive the run: the simulated chip's contents and the trace.
    void flush();

private:
    Backend();

    std::unique_ptr<sim::Simulator> simulator_;
    std::unique_ptr<platform::PortIo> realPort_;
    std::unique_ptr<platform::Clock> realClock_;
    std::unique_ptr<platform::TraceSink> traceSink_;
    std::unique_ptr<platform::PortIo> tracePort_;
    std::unique_ptr<platform::Clock> traceClock_;
    std::unique_ptr<platform::Priority> priority_;
    platform::PortIo* port_ = nullptr;
    platform::Clock* clock_ = nullptr;
};

// --sim-list: the simulated part names, one per line.
std::vector<std::string> SimulatedPartNames();

}  // namespace app
