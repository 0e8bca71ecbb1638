#pragma once
// What sits in the ZIF socket, seen from the programmer's side.
//
// A Part is a chip model: it sees only the voltages on its own pins (and the time), and
// answers with what it drives on its data pins. A Fixture is what is physically in the socket:
// a bare chip (possibly turned round), an adapter board carrying a chip, or a hand-wired hook-up.
// It turns socket lines into chip pins and the chip's outputs into levels on the data bus.
// Both are event driven: they are told about every change of their inputs with its time, so a
// model integrates pulse widths and timers between events instead of being polled per access.

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/circuit.h"

namespace sim {

// A set of chip pins, bit n = pin n (bit 0, no pin, stays clear).
using PinSet = uint64_t;

// Voltages on a chip's pins in millivolts, indexed by the chip's own pin number (1-based).
inline constexpr int MaxChipPins = 48;
inline constexpr PinSet AllPins = ((PinSet{1} << (MaxChipPins + 1)) - 1) & ~PinSet{1};
struct ChipPins {
    std::array<Millivolts, MaxChipPins + 1> mv{};
    // The pins whose voltage may have changed since the part's last update: a model may decode
    // these alone. Whoever fills the pins without keeping track leaves every pin marked.
    PinSet changed = AllPins;
};

// The pins above a threshold. A model decodes its pins from these bits instead of comparing
// pin by pin.
inline PinSet PinsAbove(const ChipPins& pins, Millivolts threshold) {
    PinSet levels = 0;
    for (int pin = 1; pin <= MaxChipPins; ++pin)
        levels |= static_cast<PinSet>(pins.mv[pin] > threshold) << pin;
    return levels;
}

// PinsAbove kept up to date from the changed pins: a latch write moves a few pins, and only
// those are compared again while the threshold (half the chip's supply) stays where it was.
class PinLevels {
public:
    PinSet update(const ChipPins& pins, Millivolts threshold) {
        if (!known_ || threshold != threshold_ || pins.changed == AllPins) {
            levels_ = PinsAbove(pins, threshold);
            threshold_ = threshold;
            known_ = true;
            moved_ = AllPins;
            return levels_;
        }
        moved_ = pins.changed;
        for (PinSet m = pins.changed & AllPins; m != 0; m &= m - 1) {
            const int pin = std::countr_zero(m);
            const PinSet bit = PinSet{1} << pin;
            levels_ = pins.mv[pin] > threshold ? levels_ | bit : levels_ & ~bit;
        }
        return levels_;
    }
    // The model returned before looking at its pins: the next update compares them all.
    void forget() { known_ = false; }
    // The pins the last update took as moved (every pin when it compared them all): a model
    // reads again only those of its other inputs.
    PinSet moved() const { return moved_; }

private:
    PinSet levels_ = 0;
    PinSet moved_ = AllPins;
    Millivolts threshold_ = 0;
    bool known_ = false;
};

// A bus decoded from pin levels: bit i of the result is the level of the i-th pin of the list
// (an address or data bus in a pin-out table), gathered through a table per byte of the levels.
class PinGather {
public:
    PinGather() = default;
    explicit PinGather(std::span<const uint8_t> pins) {
        for (size_t i = 0; i < pins.size(); ++i) {
            const int pin = pins[i];
            for (unsigned v = 0; v < 256; ++v)
                if ((v >> (pin % 8)) & 1) table_[pin / 8][v] |= 1u << i;
        }
    }
    uint32_t operator()(PinSet levels) const {
        uint32_t word = 0;
        for (size_t b = 0; b < table_.size(); ++b) word |= table_[b][(levels >> (8 * b)) & 0xFF];
        return word;
    }

private:
    std::array<std::array<uint32_t, 256>, (MaxChipPins + 8) / 8> table_{};
};

// What a chip drives on its data pins D0..D15 (bit i = Di).
struct DataDrive {
    uint16_t mask = 0;
    uint16_t value = 0;
};

// What a fixture does to the eight socket data lines (bit i = socket data line Di).
struct BusDrive {
    uint8_t mask = 0;  // driven strongly (a chip output or an adapter buffer)
    uint8_t value = 0;
    uint8_t clampLow = 0;  // pulled to 0 V whatever else drives them (a reverse-powered chip)
    uint8_t weakMask = 0;  // resistive links, weaker than the programmer's own driver
    uint8_t weakValue = 0;
};

// Whole-chip defects of the electrically written parts.
struct ChipFaults {
    bool noErase = false;          // an erase never finishes
    bool timeOut = false;          // every program and erase runs into the chip's time limit (DQ5)
    bool programError = false;     // the status register reports a program error for every byte
    bool protectionOn = false;     // data protection is on and the disable sequence does not clear it
    std::vector<uint32_t> locked;  // the sector or boot block holding this address is protected
};

// Injected defects of single cells (address = byte offset in the contents).
struct CellFaults {
    struct Stuck {
        uint32_t address;
        uint8_t mask;
    };
    struct Weak {
        uint32_t address;
        uint32_t factor;
    };
    std::vector<Stuck> stuck;    // these bits always read programmed, even after an erase
    std::vector<uint32_t> dead;  // never programs
    std::vector<Weak> weak;      // needs factor times the normal pulse time
    ChipFaults chip;
};

class Part {
public:
    virtual ~Part() = default;

    virtual const std::string& name() const = 0;
    virtual int pinCount() const = 0;
    // Chip pin numbers of D0..D(n-1); 8 or 16 entries.
    virtual std::span<const uint8_t> dataPins() const = 0;
    // Chip pin numbers of the supply and ground (ground may be listed twice on x16 parts).
    virtual uint8_t vccPin() const = 0;
    virtual uint8_t gndPin() const = 0;

    // The inputs changed at nowNs.
    virtual void update(const ChipPins& pins, uint64_t nowNs) = 0;
    // The data pins' outputs at nowNs.
    virtual DataDrive drive(uint64_t nowNs) = 0;
    // True when drive() can change without an input change (busy timers, 1-Wire slots). Asked
    // once, when the part goes into the socket: a model whose outputs ever follow time says so
    // for its whole life.
    virtual bool followsTime() const { return false; }
    // For a part that follows time: until when drive() answers as it does at nowNs, unless an
    // input changes first. By default nothing is promised past nowNs.
    virtual uint64_t steadyUntil(uint64_t nowNs) { return nowNs + 1; }

    // The memory contents, as an image file holds them (x16 parts: low byte first).
    virtual std::span<uint8_t> contents() = 0;
    // Value of an unprogrammed byte.
    virtual uint8_t blankValue() const = 0;
    // Exposure to ultraviolet light: every cell back to the blank value. False for parts
    // that have no window.
    virtual bool uvErase() = 0;
    virtual void setFaults(const CellFaults& faults) = 0;
};

class Fixture {
public:
    virtual ~Fixture() = default;

    // The socket lines changed at nowNs; `changed` holds every line whose level moved since the
    // last update (every line at the first).
    virtual void update(const SocketLines& lines, LineSet changed, uint64_t nowNs) = 0;
    virtual BusDrive drive(uint64_t nowNs) = 0;
    virtual bool followsTime() const { return false; }
    // As Part::steadyUntil, for what the fixture drives.
    virtual uint64_t steadyUntil(uint64_t nowNs) { return nowNs + 1; }
    // The chip it carries, if any.
    virtual Part* part() = 0;
};

}  // namespace sim
