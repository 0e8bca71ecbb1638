#pragma once
// What quarn-fakeport stands in for, as its launcher hands it to the preloaded library: the
// simulated programmer and chip (the --sim-… options every program takes), the port's base
// address and device name, the driver faults to inject, and where to record the driver calls.
// The launcher passes the options as "name=value" lines in one environment variable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/config.h"

namespace fakeport {

inline constexpr const char* EnvironmentVariable = "QUARN_FAKEPORT";

// The simulator as the fake driver charges it: a control-register read costs what the kernel's
// ppdev charges for it (a fifth of the other accesses); --sim-port direct charges them alike.
inline sim::Config PpdevSimConfig() {
    sim::Config config;
    config.clock.port = sim::PortCost::Ppdev;
    return config;
}

struct Config {
    sim::Config sim = PpdevSimConfig();    // sim.base is the port's base address
    std::string device = "/dev/parport0";  // the device node the kernel would create
    std::string logPath;                   // every driver call and finding; empty: findings on stderr only
    std::optional<uint64_t> goneAfter;     // register accesses before the device goes away
    bool claimBusy = false;                // PPCLAIM is refused with EBUSY
    bool openDenied = false;               // open(2) is refused with EACCES
};

using Options = std::vector<std::pair<std::string, std::string>>;

// Applies one option (base, device, fault, log, or a sim-… option). Returns the error text.
std::optional<std::string> Apply(Config& config, std::string_view name, std::string_view value);
// The options as one text, and back (with every option applied to a fresh Config).
std::string Encode(const Options& options);
std::optional<std::string> Decode(std::string_view text, Config& config);

}  // namespace fakeport
