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
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/circuit.h"

namespace sim {

// Voltages on a chip's pins in millivolts, indexed by the chip's own pin number (1-based).
inline constexpr int MaxChipPins = 48;
struct ChipPins {
    std::array<Millivolts, MaxChipPins + 1> mv{};
};

// What a chip drives on its data pins D0..D15 (bit i = Di).
struct DataDrive {
    uint16_t mask = 0;
    uint16_t value = 0;
};

// What a fixture does to the eight socket data lines (bit i = socket data line Di).
struct BusDrive {
    uint8_t mask = 0;       // driven strongly (a chip output or an adapter buffer)
    uint8_t value = 0;
    uint8_t clampLow = 0;   // pulled to 0 V whatever else drives them (a reverse-powered chip)
    uint8_t weakMask = 0;   // resistive links, weaker than the programmer's own driver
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
    std::vector<Stuck> stuck;        // these bits always read programmed, even after an erase
    std::vector<uint32_t> dead;      // never programs
    std::vector<Weak> weak;          // needs factor times the normal pulse time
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

    // The socket lines changed at nowNs.
    virtual void update(const SocketLines& lines, uint64_t nowNs) = 0;
    virtual BusDrive drive(uint64_t nowNs) = 0;
    virtual bool followsTime() const { return false; }
    // The chip it carries, if any.
    virtual Part* part() = 0;
};

}  // namespace sim
