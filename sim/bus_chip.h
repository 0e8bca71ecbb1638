#pragma once
// The bus side shared by every electrically written chip (EEPROMs, battery-backed RAMs, flash):
// it turns pin voltages into the cycles a datasheet speaks of — a write cycle (address taken
// when the later of /CE and /WE falls, data when the first of them rises, /OE high), a read
// cycle (/CE and /OE low, /WE high; a new one starts each time the outputs turn on) and the
// supply, VPP, RESET# and A9 levels — and leaves what the cycles mean to the model above it.
//
// Address-multiplexed parts take the row half of the address when R/C# falls and the column
// half when it rises. x16 parts on the Fennel board run in byte mode: DQ15/A-1 is address bit 0
// of the byte address, so a part's contents are its words low byte first.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/part.h"

namespace sim {

// Chip pin numbers of each function (0 = none). Every part has its supply, ground, data, /OE and
// /WE pins; a table leaves out the others where a part does not have them.
struct BusPinout {
    int pins;
    std::array<uint8_t, 22> address;  // byte address bit 0 upwards (x16 byte mode: A-1 first)
    std::array<uint8_t, 8> data;
    uint8_t vcc, gnd;
    uint8_t ce = 0;  // 0: always selected (the multiplexed parts)
    uint8_t oe, we;
    uint8_t a9 = 0;     // where the identification level lands
    uint8_t vpp = 0;    // programming supply pin
    uint8_t reset = 0;  // RESET#, RP# or PWD#
    uint8_t rc = 0;     // row/column strobe of the multiplexed parts; 0 = not multiplexed
};

// The levels a model checks when a cycle happens.
struct BusLevels {
    Millivolts vcc = 0;
    Millivolts vpp = 0;      // on the VPP pin (0 without one)
    bool a9High = false;     // A9 at the identification level (11.5 V or more)
    bool resetHigh = false;  // RESET#/RP# at VHH (11.4 V or more): boot blocks unlocked
    bool oeHigh = false;     // /OE at VHH: the 28F001BX's other boot-block unlock
};

inline constexpr Millivolts VhMin = 11400;

class BusChip : public Part {
public:
    BusChip(std::string name, const BusPinout& pinout, int addressBits, bool x16 = false);

    const std::string& name() const override { return name_; }
    int pinCount() const override { return pinout_.pins; }
    std::span<const uint8_t> dataPins() const override { return {pinout_.data.data(), 8}; }
    uint8_t vccPin() const override { return pinout_.vcc; }
    uint8_t gndPin() const override { return pinout_.gnd; }

    void update(const ChipPins& pins, uint64_t nowNs) override;
    DataDrive drive(uint64_t nowNs) override;
    bool followsTime() const override { return true; }
    // Outputs off stay off until the pins change; outputs on follow busSteadyUntil.
    uint64_t steadyUntil(uint64_t nowNs) override { return outputs_ ? busSteadyUntil(nowNs) : NoChange; }

    std::span<uint8_t> contents() override { return bytes_; }
    uint8_t blankValue() const override { return 0xFF; }
    bool uvErase() override { return false; }
    void setFaults(const CellFaults& faults) override;

protected:
    // A completed write cycle.
    virtual void busWrite(uint32_t address, uint8_t data, uint64_t nowNs) = 0;
    // The outputs turned on: a new read cycle (toggle bits count these; so do read sequences).
    virtual void busReadCycle(uint32_t, uint64_t) {}
    // What the chip drives while its outputs are on.
    virtual uint8_t busRead(uint32_t address, uint64_t nowNs) = 0;
    // Until when busRead answers as it does at nowNs while the pins stay (nothing promised by
    // default), and the answer for a read that no time changes.
    virtual uint64_t busSteadyUntil(uint64_t nowNs) { return nowNs + 1; }
    static constexpr uint64_t NoChange = UINT64_MAX;
    // The end of an operation only a reset or a command ends.
    static constexpr uint64_t BusyForever = UINT64_MAX;
    // Power lost or RESET# pulled low: back to reading the array.
    virtual void busReset(uint64_t nowNs) = 0;

    // The array byte as it reads, stuck bits applied.
    uint8_t arrayByte(uint32_t address) const {
        const uint8_t v = bytes_[address];
        if (stuck_.empty()) return v;
        const auto it = stuck_.find(address);
        return it == stuck_.end() ? v : static_cast<uint8_t>(v & ~it->second);
    }
    // Programs bits to 0 (flash); false when the byte is dead and nothing changed.
    bool programBits(uint32_t address, uint8_t data);
    // Writes the exact byte (EEPROM, RAM); false when the byte is dead.
    bool writeByte(uint32_t address, uint8_t data);
    bool dead(uint32_t address) const { return !dead_.empty() && dead_.count(address); }

    const BusLevels& levels() const { return levels_; }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    bool x16() const { return x16_; }

    std::vector<uint8_t> bytes_;
    ChipFaults chipFaults_;

private:
    std::string name_;
    const BusPinout& pinout_;
    bool x16_;
    PinGather addressBus_, dataBus_;
    PinLevels pinLevels_;
    PinSet levelPins_ = 0;  // the pins BusLevels reads (VPP, A9, RESET#, /OE)
    std::unordered_map<uint32_t, uint8_t> stuck_;
    std::unordered_map<uint32_t, bool> dead_;

    BusLevels levels_;
    bool powered_ = false;
    bool inReset_ = false;
    bool writing_ = false;
    bool outputs_ = false;
    bool rcHigh_ = true;
    uint32_t row_ = 0, column_ = 0;
    uint32_t address_ = 0;
    uint32_t writeAddress_ = 0;
};

}  // namespace sim
