#pragma once
// How a program asks for the simulated programmer: the options every program shares
// (--sim-part, --sim-image, --sim-base, --sim-revision, --sim-fault, --sim-list) land in a
// Config, and MakeSimulator builds the programmer, its virtual clock and the part from it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/virtual_clock.h"

namespace sim {

struct Config {
    std::string part = "27C256";
    // 1-Wire parts after the first on the same line (--sim-part DS2502,DS2505). The n-th part's
    // image is --sim-image with "-n" before its extension; its serial number the first part's
    // plus n - 1.
    std::vector<std::string> lineParts;
    std::string imagePath;  // empty: the part's contents live only as long as the run
    uint16_t base = 0x378;  // a typical PC's first port; the search reaches it after 0x278
    // Revision IIA by default (the later board, which answers the revision test). II is the
    // earlier board without the status echo.
    bool revisionIIA = true;
    std::vector<std::string>
        faults;  // power-off, backwards, empty, stuck=ADDR:MASK, dead=ADDR, weak=ADDR[:FACTOR], see faults.h
    uint32_t programUs = 0;        // cumulative pulse time per cell, 0 = the part's default
    bool datasheetTiming = false;  // --sim-timing datasheet: pulse times as the datasheets give them
    uint64_t serial = 0;  // 1-Wire parts: 48-bit serial number (--sim-serial, hex), 0 = the model's own
    uint8_t family = 0;   // 1-Wire parts: the ROM's family code (--sim-family, hex), 0 = the model's own
    ClockSettings clock;
};

// Applies one option. name is given with or without its leading dashes: sim-part (a name, or
// 1-Wire names separated by commas for several parts on one line), sim-image,
// sim-base (hex), sim-revision (II or IIA), sim-fault (a comma-separated list; repeatable),
// sim-serial (hex, 1-Wire parts),
// sim-timing (model or datasheet), sim-program-us, sim-tick-ns, sim-spin-ns (decimal), sim-port
// (direct or ppdev: what a control-register read costs beside the other accesses), sim-start
// (seconds[.ms] within the minute). Returns the error text for a bad name or value.
std::optional<std::string> ParseOption(Config& config, std::string_view name, std::string_view value);

// Every part the simulator models, one name each, in device-list order (for --sim-list).
std::vector<std::string> PartNames();

// The image file of the n-th part on a 1-Wire line (n from 1): the first keeps `path`, the n-th
// has "-n" before the extension (chip.bin, chip-2.bin).
std::string LinePartImage(const std::string& path, size_t n);

class Simulator;
// Builds the simulator, or returns nullptr with *error set (unknown part, bad fault, an image
// file of the wrong size or that cannot be read or created).
std::unique_ptr<Simulator> MakeSimulator(const Config& config, std::string* error);

}  // namespace sim
