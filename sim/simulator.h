#pragma once
// One simulated set-up: the virtual clock, the programmer on its port, and what is in the socket.
// Owns the part's image file: loaded at construction, saved by save() (its owner calls it when
// each command ends) and on destruction. A 1-Wire line may carry more parts, each with its own
// image file (Config::lineParts).

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/port_io.h"
#include "sim/config.h"
#include "sim/faults.h"
#include "sim/parts.h"
#include "sim/programmer.h"
#include "sim/virtual_clock.h"

namespace sim {

class Simulator {
public:
    // part may be null (empty socket). `more`: 1-Wire parts on the line after the first (mount
    // OneWire only), loaded from their own image files by MakeSimulator.
    Simulator(const Config& config, std::unique_ptr<Part> part, Mount mount, const FaultSet& faults,
              std::vector<std::unique_ptr<Part>> more = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    platform::PortIo& port() { return programmer_; }
    platform::Clock& clock() { return clock_; }
    VirtualClock& virtualClock() { return clock_; }
    Programmer& programmer() { return programmer_; }

    // The chip (even when it sits the wrong way round); nullptr for an empty socket. On a 1-Wire
    // line with several parts, the first.
    Part* part() { return programmer_.part(); }
    // The n-th part of a 1-Wire line (from 0; 0 is part()), or nullptr.
    Part* linePart(size_t n);
    std::span<uint8_t> contents();
    // Writes the contents to the image file when they differ from what it holds (no-op without
    // one). Returns the error text; the contents then stay unsaved and the next call tries again.
    std::optional<std::string> save();
    // save(), but only when something could have changed the chip since the last call: a port
    // access, a sleep or a UV erase. Cheap enough for every command end and idle moment.
    std::optional<std::string> saveIfTouched();
    // True after a save that failed, until one succeeds.
    bool unsaved() const { return unsaved_; }
    // Puts the chip under the UV lamp. False when it has no window (or there is no chip).
    bool uvErase();

private:
    // One image file and the part whose contents it keeps.
    struct KeptImage {
        Part* part = nullptr;
        std::string path;
        std::vector<uint8_t> saved;  // what the file holds
    };

    Config config_;
    std::vector<uint8_t> saved_;   // what the image file holds
    std::vector<KeptImage> more_;  // the other parts of a 1-Wire line
    uint64_t checkedAtNs_ = 0;     // the virtual time of the last saveIfTouched
    bool touched_ = false;         // changed other than through the port (UV erase)
    bool unsaved_ = false;
    VirtualClock clock_;
    Programmer programmer_;
};

}  // namespace sim
