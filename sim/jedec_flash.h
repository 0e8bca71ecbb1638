#pragma once
// Datasheet model of the single-supply flash parts with JEDEC unlock cycles (5 V and 3 V,
// x8 in the socket, x16 in byte mode on the Fennel board, the LPC parts in their multiplexed
// programming mode): autoselect, byte program, chip, sector and block erase, boot-block
// lockout, and the embedded-operation status (DQ7 data polling, DQ6 toggle, DQ5 time limit,
// DQ3 erase started).

#include <span>

#include "sim/bus_chip.h"
#include "sim/sector_map.h"

namespace sim {

struct JedecTraits {
    const BusPinout* pinout;
    int addressBits;                       // byte address bits
    bool x16;                              // byte mode of an x16 part: commands decode on the word address
    uint16_t unlock1, unlock2;             // 0x5555/0x2AAA or 0x555/0x2AA
    uint16_t commandMask;                  // address bits the command cycles compare: 0x7FFF or 0x7FF
    uint16_t mfg, dev;                     // x16: the words
    std::span<const uint16_t> sectorsKib;  // boot-sector layout (bottom order); empty: uniform
    uint16_t uniformKib;                   // uniform erase unit (0: chip erase only)
    bool topBoot;
    uint16_t blockKib;  // SST block erase (code 50), 0 = none
    uint16_t bootKib;   // boot block the lockout command protects (0 = none)
    bool bootAtTop;
    bool dq5;                       // reports the time limit on DQ5 (AMD, Fujitsu, MX, ST, AMIC)
    uint32_t programUs;             // byte program time
    uint32_t eraseMs;               // the model's erase time (sector, block and chip alike)
    uint32_t datasheetChipEraseMs;  // the datasheet's chip erase time
};

class JedecFlash : public BusChip {
public:
    JedecFlash(std::string name, const JedecTraits& traits, bool datasheetTiming);
    void setFaults(const CellFaults& faults) override;

protected:
    void busWrite(uint32_t address, uint8_t data, uint64_t nowNs) override;
    void busReadCycle(uint32_t address, uint64_t nowNs) override;
    uint8_t busRead(uint32_t address, uint64_t nowNs) override;
    // The status changes when the operation ends; the array and the IDs not at all.
    uint64_t busSteadyUntil(uint64_t nowNs) override { return nowNs < busyUntil_ ? busyUntil_ : NoChange; }
    void busReset(uint64_t nowNs) override;

private:
    enum class Step : uint8_t { Idle, Unlocked1, Unlocked2, Program, Erase3, Erase4, Erase5 };

    uint32_t commandAddress(uint32_t a) const { return (traits_.x16 ? a >> 1 : a) & traits_.commandMask; }
    bool at(uint32_t a, uint16_t which) const { return commandAddress(a) == (which & traits_.commandMask); }
    uint8_t idByte(uint32_t address) const;
    void startProgram(uint32_t address, uint8_t data, uint64_t nowNs);
    void startErase(uint32_t first, uint32_t end, uint64_t nowNs, bool chip);
    void lockBoot();

    const JedecTraits traits_;
    uint64_t programNs_;
    uint64_t eraseNs_, chipEraseNs_;
    SectorMap sectors_;

    Step step_ = Step::Idle;
    bool autoselect_ = false;
    uint64_t busyUntil_ = 0;
    bool timedOut_ = false;   // the last operation ran into the time limit: DQ5 until reset
    bool erasing_ = false;    // status of an erase (DQ7 = 0, DQ3 = 1) rather than a program
    uint8_t statusData_ = 0;  // the byte being programmed (DQ7 reads its complement)
    bool toggle_ = false;
};

}  // namespace sim
