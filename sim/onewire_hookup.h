#pragma once
// The hand-wired 1-Wire hook-up as a Fixture: the part's data pin on socket line 24, its
// ground on line 16, and a 10 kΩ resistor from line 24 to line 18 (data bit D4), through which
// the programmer reads the line back on status bit 4. Line 24 is a strong sink when Latch1
// bit 4 is 0 and a pull-up to the rail when it is 1; released, the part can pull it low. The
// program voltage switch on line 24 overrides both.
//
// Without a part (the "no part wired" case) the resistor alone holds D4 at the line's level.
// Several parts may hang on the one line, data to data and ground to ground: the line is low
// while any of them pulls it low (a wired-AND), so answers sent at once meet bit by bit.

#include <memory>
#include <span>
#include <vector>

#include "sim/onewire_ds250x.h"
#include "sim/part.h"

namespace sim {

class OneWireHookup : public Fixture {
public:
    explicit OneWireHookup(std::unique_ptr<Ds250x> part, const OneWireFaults& faults = {});
    // More parts on the same line, after the first (each gets the same line faults).
    void add(std::unique_ptr<Ds250x> part);

    void update(const SocketLines& lines, LineSet changed, uint64_t nowNs) override;
    BusDrive drive(uint64_t nowNs) override;
    bool followsTime() const override { return true; }
    Part* part() override { return parts_.empty() ? nullptr : parts_.front().get(); }
    Ds250x* slave() { return parts_.empty() ? nullptr : parts_.front().get(); }
    // Every part on the line, the first one first.
    std::span<const std::unique_ptr<Ds250x>> slaves() const { return parts_; }

    // The level of the data line at nowNs, as the part and the programmer leave it.
    bool lineHigh(uint64_t nowNs);

private:
    std::vector<std::unique_ptr<Ds250x>> parts_;
    OneWireFaults faults_;
    ChipPins pins_;
    Millivolts line_ = 0;
    Millivolts rail_ = 0;
};

// A DS2502, DS2505 or DS2506 by name (any case); nullptr for another name.
std::unique_ptr<Ds250x> MakeDs250x(std::string_view name);

}  // namespace sim
