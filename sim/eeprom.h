#pragma once
// Datasheet models of the parts that write whole bytes or pages by themselves:
//   - byte-write EEPROMs (28C16, 28C17, 28C64): each write cycle starts the internal write;
//   - page-write EEPROMs (28C64B, 28C256, 28C010) and the sector-write flash parts (AT29C,
//     29EE, W29C, AE29F2008): loads gather while each follows the last within the byte-load
//     window; when the window closes the part writes them (a sector part also clears the bytes
//     of the sector that were not loaded). Software data protection: the enable prefix
//     AA/55/A0 and the disable sequence AA/55/80/AA/55/20 at 5555/2AAA (compared on the address
//     bits the part has, at most A14..A0); chip erase AA/55/80/AA/55/10. Sector parts give their
//     IDs after the software identification entry AA/55/90 (until the exit AA/55/F0) and, as
//     their datasheets also allow, while A9 is at 12 V;
//   - battery-backed RAM modules: a write takes at once.
// While writing, reads show DQ7 inverted from the last byte loaded and DQ6 toggling on each
// read cycle. EEPROMs keep an identification row read and written with A9 at 12 V.

#include <vector>

#include "sim/bus_chip.h"

namespace sim {

struct EepromTraits {
    const BusPinout* pinout;
    int addressBits;
    uint16_t pageSize;            // 1: byte-write part
    bool sectorWrite = false;     // 29C class: bytes of the sector not loaded are cleared
    bool dataProtection = false;  // takes the protection sequences
    uint16_t idRow = 0;           // bytes of the identification row (0 = none)
    uint8_t mfg = 0, dev = 0;     // identification bytes (sector parts); mfg 0 = none
    uint32_t writeUs;             // write cycle time (tWC)
    uint32_t chipEraseMs;
    bool lowVoltage = false;  // 3 V part: writes are inhibited only below 2 V
};

class Eeprom : public BusChip {
public:
    Eeprom(std::string name, const EepromTraits& traits);
    void setFaults(const CellFaults& faults) override;

protected:
    void busWrite(uint32_t address, uint8_t data, uint64_t nowNs) override;
    void busReadCycle(uint32_t address, uint64_t nowNs) override;
    uint8_t busRead(uint32_t address, uint64_t nowNs) override;
    void busReset(uint64_t nowNs) override;

private:
    struct Load {
        uint32_t address;
        uint8_t data;
        bool idRow;
    };
    void settle(uint64_t nowNs);   // closes the load window once it has run out
    void commit(uint64_t whenNs);  // the internal write of the gathered loads
    bool command(size_t i, uint16_t where, uint8_t data) const;

    const EepromTraits traits_;
    std::vector<uint8_t> idRow_;
    std::vector<Load> loads_;
    uint64_t lastLoadNs_ = 0;
    uint64_t busyUntil_ = 0;
    uint8_t lastData_ = 0;
    bool toggle_ = false;
    bool protected_ = false;
    bool softwareId_ = false;
};

class BatteryRam : public BusChip {
public:
    // protectMv: below this supply the module deselects itself and ignores writes.
    BatteryRam(std::string name, const BusPinout& pinout, int addressBits, Millivolts protectMv)
        : BusChip(std::move(name), pinout, addressBits), protectMv_(protectMv) {}
    bool followsTime() const override { return false; }

protected:
    void busWrite(uint32_t address, uint8_t data, uint64_t) override;
    uint8_t busRead(uint32_t address, uint64_t) override { return arrayByte(address); }
    void busReset(uint64_t) override {}

private:
    Millivolts protectMv_;
};

}  // namespace sim
