#pragma once
// Datasheet models of the flash parts driven through a command register without unlock cycles:
//   - status-register flash (28F001BX, MX28F1000/2000, the 82802AB/AC firmware hubs in their
//     multiplexed programming mode, 28F200/400/800 in byte mode on the Fennel board): read
//     array FF, identifier 90, status 70, clear status 50, program 40/10 + data, block erase
//     20 + D0, and on the MX parts chip erase 30 + 30. Program and erase need 12 V on VPP;
//     boot blocks also need VHH on RP# (or on /OE for the 28F001BX);
//   - 12 V bulk-erase flash (28F256..28F020): program set-up 40 + data starts a pulse that
//     the next write (program verify C0) ends, erase 20 + 20 likewise (erase verify A0), read
//     00, identifier 90, reset FF FF; with VPP low the part is a plain ROM;
//   - the SST 28SF040: byte program 10 + data, sector erase 20 + D0, chip erase 30 + 30,
//     identifier 90, reset FF, and write protection switched by seven read cycles.

#include <span>
#include <unordered_map>

#include "sim/bus_chip.h"
#include "sim/sector_map.h"

namespace sim {

struct StatusFlashTraits {
    const BusPinout* pinout;
    int addressBits;
    bool x16 = false;
    uint8_t mfg;
    uint16_t dev;
    std::span<const uint16_t> blocksKib = {};  // bottom-boot order; empty: uniform
    uint16_t uniformKib = 0;
    bool topBoot = false;
    uint16_t bootKib = 0;    // the boot block that needs VHH (0 = none)
    bool chipErase = false;  // takes 30 + 30
    uint32_t programUs, eraseMs;
};

class StatusFlash : public BusChip {
public:
    StatusFlash(std::string name, const StatusFlashTraits& traits);
    void setFaults(const CellFaults& faults) override;

protected:
    void busWrite(uint32_t address, uint8_t data, uint64_t nowNs) override;
    uint8_t busRead(uint32_t address, uint64_t nowNs) override;
    uint64_t busSteadyUntil(uint64_t nowNs) override { return nowNs < busyUntil_ ? busyUntil_ : NoChange; }
    void busReset(uint64_t nowNs) override;

private:
    enum class Mode : uint8_t { Array, Id, Status };
    enum class Setup : uint8_t { None, Program, Erase, ChipErase };
    void erase(uint32_t first, uint32_t end, uint64_t nowNs);
    bool bootUnlocked() const { return levels().resetHigh || levels().oeHigh; }

    const StatusFlashTraits traits_;
    SectorMap blocks_;
    uint32_t bootFirst_ = 0, bootEnd_ = 0;
    Mode mode_ = Mode::Array;
    Setup setup_ = Setup::None;
    uint8_t status_ = 0;  // bits 6..0; bit 7 (ready) is computed
    uint64_t busyUntil_ = 0;
};

struct QuickPulseTraits {
    const BusPinout* pinout;
    int addressBits;
    uint8_t mfg, dev;
    uint32_t programUs;  // cumulative pulse time a byte needs
    uint32_t eraseMs;    // cumulative erase time the chip needs (the model's)
    uint32_t datasheetEraseMs;
};

class QuickPulseFlash : public BusChip {
public:
    QuickPulseFlash(std::string name, const QuickPulseTraits& traits, bool datasheetTiming);
    void setFaults(const CellFaults& faults) override;

protected:
    void busWrite(uint32_t address, uint8_t data, uint64_t nowNs) override;
    uint8_t busRead(uint32_t address, uint64_t nowNs) override;
    uint64_t busSteadyUntil(uint64_t) override { return NoChange; }  // no timer shows on the bus
    void busReset(uint64_t nowNs) override;

private:
    enum class Mode : uint8_t { Read, Id, Verify };
    enum class Setup : uint8_t { None, Program, Erase, Reset };
    void endPulse(uint64_t nowNs);
    bool vppOn() const { return levels().vpp >= VhMin; }

    const QuickPulseTraits traits_;
    uint64_t programNs_, eraseNs_;
    std::unordered_map<uint32_t, uint64_t> weak_;
    Mode mode_ = Mode::Read;
    Setup setup_ = Setup::None;
    bool programming_ = false, erasing_ = false;
    uint32_t pulseAddress_ = 0;
    uint8_t pulseData_ = 0;
    uint64_t pulseStart_ = 0;
    std::unordered_map<uint32_t, uint64_t> given_;  // pulse time given to bytes not yet taken
    uint64_t eraseGiven_ = 0;
};

class Sst28sf : public BusChip {
public:
    Sst28sf(std::string name, const BusPinout& pinout);
    void setFaults(const CellFaults& faults) override;

protected:
    void busWrite(uint32_t address, uint8_t data, uint64_t nowNs) override;
    void busReadCycle(uint32_t address, uint64_t nowNs) override;
    uint8_t busRead(uint32_t address, uint64_t nowNs) override;
    uint64_t busSteadyUntil(uint64_t nowNs) override { return nowNs < busyUntil_ ? busyUntil_ : NoChange; }
    void busReset(uint64_t nowNs) override;

private:
    enum class Setup : uint8_t { None, Program, Erase, ChipErase };
    bool stuckProtected_ = false;
    bool protected_ = true;  // protected at every power-up
    bool id_ = false;
    Setup setup_ = Setup::None;
    int reads_ = 0;  // matched steps of the protect/unprotect read sequence
    uint64_t busyUntil_ = 0;
    uint8_t lastData_ = 0;
    bool toggle_ = false;
};

}  // namespace sim
