#include "app/backend.h"

#include "platform/direct_port.h"
#include "platform/ppdev_port.h"
#include "platform/real_clock.h"
#include "platform/trace.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace app {

Backend::Backend() = default;

Backend::~Backend() { flush(); }

std::unique_ptr<Backend> Backend::Open(const platform::ProgramOptions& options, std::string& error) {
    std::unique_ptr<Backend> backend(new Backend());
    auto& b = *backend;

    if (options.port == platform::PortKind::Sim) {
        sim::Config config;
        for (const auto& [name, value] : options.sim) {
            if (auto bad = sim::parseOption(config, name, value)) {
                error = *bad;
                return nullptr;
            }
        }
        b.simulator_ = sim::makeSimulator(config, &error);
        if (!b.simulator_) return nullptr;
        b.port_ = &b.simulator_->port();
        b.clock_ = &b.simulator_->clock();
        // Nothing to protect on the virtual clock, and a real-time spin would only starve the desktop.
        b.priority_ = std::make_unique<platform::NullPriority>();
    } else {
        if (!options.sim.empty()) {
            error = "--" + options.sim.front().first + " needs --port sim";
            return nullptr;
        }
        if (options.port == platform::PortKind::Ppdev)
            b.realPort_ = std::make_unique<platform::PpdevPort>();
        else
            b.realPort_ = std::make_unique<platform::DirectPort>();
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
        b.tracePort_ = std::make_unique<platform::TracePort>(*b.port_, *b.traceSink_);
        b.traceClock_ = std::make_unique<platform::TraceClock>(*b.clock_, *b.traceSink_);
        b.port_ = b.tracePort_.get();
        b.clock_ = b.traceClock_.get();
    }
    return backend;
}

void Backend::flush() {
    if (traceSink_) traceSink_->flush();
    if (simulator_) (void)simulator_->save();
}

std::vector<std::string> SimulatedPartNames() { return sim::partNames(); }

}  // namespace app
