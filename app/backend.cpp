/*
 * Open builds a Backend from the options. It picks the port kind, then creates either the
 * simulator, which brings its own port and clock, or a real port paired with the wall clock. With
 * --trace, it wraps whichever port and clock were chosen, so port_ and clock_ end up at the
 * outermost layer while the owning pointers stay in their own fields. newProblems is the one place
 * where the trace is flushed and the chip saved. commandEnded sends its problems to the window,
 * flush sends them to stderr, and the destructor calls flush only when no caller did.
 */
#include "app/backend.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/direct_port.h"
#include "platform/ppdev_port.h"
#include "platform/real_clock.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace app {

namespace {

// Put before every chip-save failure, in the window and on stderr alike.
constexpr const char* NotSavedText = "The simulated chip was not saved: ";

}  // namespace

Backend::Backend() = default;

// The destructor cannot hand back a status, so flush's result is dropped here.
Backend::~Backend() {
    if (!flushed_) (void)flush();
}

std::unique_ptr<Backend> Backend::Open(const platform::ProgramOptions& options, std::string& error) {
    std::unique_ptr<Backend> backend(new Backend());
    auto& b = *backend;

    // The first --sim pair's name is quoted after "--", so the first simulator option given names
    // the refusal.
    if (options.port != platform::PortKind::Sim && !options.sim.empty()) {
        error = "--" + options.sim.front().first + " needs --port sim";
        return nullptr;
    }
    platform::PortKind kind = options.port;
    // --port auto: ppdev where the kernel lists a parallel port; direct I/O where it lists none
    // but this process may reach the ports itself; else ppdev, whose search then says that the
    // machine has no port.
    if (options.portAuto && !platform::PpdevPort().anyPortListed() && platform::DirectPort::Usable())
        kind = platform::PortKind::Direct;
    switch (kind) {
        case platform::PortKind::Sim: {
            sim::Config config;
            for (const auto& [name, value] : options.sim) {
                if (auto bad = sim::ParseOption(config, name, value)) {
                    error = *bad;
                    return nullptr;
                }
            }
            if (!config.imagePath.empty()) {
                std::error_code ec;
                // Two spellings of one image, such as a relative path or a symbolic link, resolve
                // to one key and so to one lock. If the path cannot be resolved, the text as given
                // is used instead.
                const std::filesystem::path image =
                    std::filesystem::weakly_canonical(std::filesystem::absolute(config.imagePath, ec), ec);
                const std::string key = ec ? config.imagePath : image.string();
                auto lock = InstanceLock::Take("the simulated chip image " + key, "sim-image:" + key);
                if (!lock) {
                    error = lock.error();
                    return nullptr;
                }
                b.instance_ = std::move(lock).value();
            }
            // On failure MakeSimulator fills `error` itself. The lock taken above goes with the
            // Backend when null is returned.
            b.simulator_ = sim::MakeSimulator(config, &error);
            if (!b.simulator_) return nullptr;
            // The simulator owns this port and clock; the Backend only points at them.
            b.port_ = &b.simulator_->port();
            b.clock_ = &b.simulator_->clock();
            // Nothing to protect on the virtual clock, and a real-time spin would only starve the desktop.
            b.priority_ = std::make_unique<platform::NullPriority>();
            break;
        }
        case platform::PortKind::Ppdev: {
            auto port =
                std::make_unique<platform::PpdevPort>("/proc/sys/dev/parport", "/dev", options.portDevice);
            // A device was named but no base was found for it, so baseOf is asked for that device
            // to get the reason to quote.
            if (!options.portDevice.empty() && !port->preferredBase()) {
                error =
                    "--port ppdev=" + options.portDevice + ": " + port->baseOf(options.portDevice).error();
                return nullptr;
            }
            b.realPort_ = std::move(port);
            break;
        }
        case platform::PortKind::Direct: {
            // ioperm claims nothing: the lock is what keeps a second program off the port.
            auto lock = InstanceLock::Take("the parallel port (direct I/O)", "direct-port");
            if (!lock) {
                error = lock.error();
                return nullptr;
            }
            b.instance_ = std::move(lock).value();
            b.realPort_ = std::make_unique<platform::DirectPort>(options.portAddress);
            break;
        }
    }
    // Both real kinds share the wall clock and the Linux priority. The simulated branch set its
    // own above and left realPort_ empty.
    if (b.realPort_) {
        b.realClock_ = std::make_unique<platform::RealClock>();
        b.port_ = b.realPort_.get();
        b.clock_ = b.realClock_.get();
        b.priority_ = std::make_unique<platform::LinuxPriority>();
    }

    if (!options.tracePath.empty()) {
        b.traceSink_ = std::make_unique<platform::TraceSink>(options.tracePath);
        if (!b.traceSink_->ok()) {
            error = "cannot write the trace file " + b.traceSink_->error();
            return nullptr;
        }
        // The wrappers take the chosen port and clock by reference, then replace them in port_ and
        // clock_, so every access from the core passes through the trace.
        b.tracePort_ = std::make_unique<platform::TracePort>(*b.port_, *b.traceSink_);
        b.traceClock_ = std::make_unique<platform::TraceClock>(*b.clock_, *b.traceSink_);
        b.port_ = b.tracePort_.get();
        b.clock_ = b.traceClock_.get();
    }
    return backend;
}

std::vector<std::string> Backend::newProblems(bool atExit) {
    std::vector<std::string> problems;
    if (traceSink_) {
        traceSink_->flush();
        if (auto error = traceSink_->takeError()) problems.push_back("--trace " + *error);
    }
    if (simulator_) {
        // During the run the chip is saved only when something touched it; at exit it is saved
        // unconditionally.
        if (auto error = atExit ? simulator_->save() : simulator_->saveIfTouched()) {
            // Told once per reason while it lasts; at exit always, as the last word on the data.
            if (atExit || *error != saveProblem_) problems.push_back(NotSavedText + *error);
            saveProblem_ = *error;
        } else if (!simulator_->unsaved()) {
            saveProblem_.clear();
        }
    }
    return problems;
}

bool Backend::commandEnded(platform::Window& window) {
    for (const std::string& problem : newProblems(false)) window.message(problem);
    // The result follows the chip save alone: a trace error is shown but leaves this true.
    return saveProblem_.empty();
}

bool Backend::flush() {
    // Set first so the destructor does not run this a second time.
    flushed_ = true;
    for (const std::string& problem : newProblems(true))
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
    return saveProblem_.empty();
}

std::vector<std::string> SimulatedPartNames() { return sim::PartNames(); }

}  // namespace app
