/*
 * Models a JEDEC-command flash chip. busWrite steps a state machine through the unlock cycles into
 * autoselect, byte program, erase or boot lockout. startProgram and startErase change bytes_ at
 * once but set busyUntil_. Until that time busRead returns embedded-operation status instead of
 * array data: DQ7, DQ6 flipped by busReadCycle, DQ5 after a time-out and DQ3 for erases. busReset
 * abandons a running operation, and setFaults adds locked sectors, time-outs and endless erases.
 */
#include "sim/jedec_flash.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint64_t ProtectedEraseNs = 100'000;  // an erase of protected units only "runs" this long
constexpr Millivolts FlashWriteInhibit = 2500;  // below this the part ignores writes (3 V parts included)
}  // namespace

// Times become nanoseconds: programUs 20 gives 20,000 ns and eraseMs 25 gives 25,000,000 ns. Chip
// erase takes the datasheet time only when datasheetTiming is set.
JedecFlash::JedecFlash(std::string name, const JedecTraits& traits, bool datasheetTiming)
    : BusChip(std::move(name), *traits.pinout, traits.addressBits, traits.x16),
      traits_(traits),
      programNs_(static_cast<uint64_t>(traits.programUs) * 1000),
      eraseNs_(static_cast<uint64_t>(traits.eraseMs) * 1'000'000),
      chipEraseNs_(static_cast<uint64_t>(datasheetTiming ? traits.datasheetChipEraseMs : traits.eraseMs) *
                   1'000'000),
      sectors_(size(), traits.sectorsKib, traits.uniformKib, traits.topBoot) {}

// Locked addresses at or beyond size() are dropped.
void JedecFlash::setFaults(const CellFaults& faults) {
    BusChip::setFaults(faults);
    for (uint32_t a : faults.chip.locked)
        if (a < size()) sectors_.lock(a);
}

void JedecFlash::busReset(uint64_t nowNs) {
    // Power lost or RESET# low: an operation in progress is abandoned, the part reads its array.
    if (nowNs < busyUntil_) busyUntil_ = 0;
    step_ = Step::Idle;
    autoselect_ = false;
    timedOut_ = false;
}

void JedecFlash::lockBoot() {
    if (!traits_.bootKib) return;
    const uint32_t bytes = static_cast<uint32_t>(traits_.bootKib) * 1024;
    const uint32_t first = traits_.bootAtTop ? size() - bytes : 0;
    // Locks at every 512-byte step through the block. For example, bootKib 16 at the top of a 512
    // KiB part covers 507904 up to 524288.
    for (uint32_t a = first; a < first + bytes; a += 512) sectors_.lock(a);
}

void JedecFlash::startProgram(uint32_t address, uint8_t data, uint64_t nowNs) {
    statusData_ = data;
    erasing_ = false;
    // timedOut_ is already false here because busWrite returns early while it is set.
    if (sectors_.locked(address)) {
        busyUntil_ = nowNs + 1000;  // back to reading after about a microsecond, nothing written
        return;
    }
    // A 1 cannot be programmed over a 0: AMD-style parts run into their time limit.
    const bool impossible = (bytes_[address] & data) != data;
    timedOut_ = traits_.dq5 && (impossible || chipFaults_.timeOut);
    if (!timedOut_) programBits(address, data);
    busyUntil_ = nowNs + programNs_;
}

void JedecFlash::startErase(uint32_t first, uint32_t end, uint64_t nowNs, bool chip) {
    erasing_ = true;
    statusData_ = 0x00;
    bool any = false;
    // Starts at the sector containing `first` and runs while sectors begin before `end`.
    for (size_t i = sectors_.indexOf(first); i < sectors_.count() && sectors_.start(i) < end; ++i) {
        if (sectors_.locked(sectors_.start(i))) continue;  // protected units are skipped silently
        any = true;
        if (chipFaults_.noErase || (traits_.dq5 && chipFaults_.timeOut)) continue;
        std::fill(bytes_.begin() + sectors_.start(i), bytes_.begin() + sectors_.end(i),
                  static_cast<uint8_t>(0xFF));
    }
    timedOut_ = any && traits_.dq5 && chipFaults_.timeOut;
    // If every unit is locked, the erase ends after a short busy time. With noErase it never ends:
    // only busReset clears BusyForever.
    if (!any)
        busyUntil_ = nowNs + ProtectedEraseNs;
    else if (chipFaults_.noErase)
        busyUntil_ = BusyForever;
    else
        busyUntil_ = nowNs + (chip ? chipEraseNs_ : eraseNs_);
}

void JedecFlash::busWrite(uint32_t a, uint8_t d, uint64_t nowNs) {
    // Writes are also ignored while VCC is below 2.5 V.
    if (nowNs < busyUntil_ || levels().vcc < FlashWriteInhibit) return;  // ignored while busy
    if (timedOut_) {
        // After a time-out the part shows its status until it is reset.
        if (d == 0xF0) timedOut_ = false;
        return;
    }
    const Step step = step_;
    // Clearing the step first means any byte that does not advance the sequence leaves the machine
    // at Idle.
    step_ = Step::Idle;
    switch (step) {
        case Step::Idle:
            if (d == 0xAA && at(a, traits_.unlock1))
                step_ = Step::Unlocked1;
            else if (d == 0xF0)
                autoselect_ = false;
            return;
        case Step::Unlocked1:
            if (d == 0x55 && at(a, traits_.unlock2))
                step_ = Step::Unlocked2;
            else
                autoselect_ = false;  // a wrong sequence returns the part to reading
            return;
        case Step::Unlocked2:
            if (!at(a, traits_.unlock1)) {
                autoselect_ = false;
                return;
            }
            // Autoselect keeps the step at Idle, so reads return IDs until F0 or a broken sequence
            // clears it.
            if (d == 0x90)
                autoselect_ = true;
            else if (d == 0xA0)
                step_ = Step::Program;
            else if (d == 0x80)
                step_ = Step::Erase3;
            else
                autoselect_ = false;  // F0 and anything else: read the array
            return;
        case Step::Program:
            startProgram(a, d, nowNs);
            return;
        case Step::Erase3:
            if (d == 0xAA && at(a, traits_.unlock1)) step_ = Step::Erase4;
            return;
        case Step::Erase4:
            if (d == 0x55 && at(a, traits_.unlock2)) step_ = Step::Erase5;
            return;
        case Step::Erase5:
            autoselect_ = false;
            if (d == 0x10 && at(a, traits_.unlock1)) {
                startErase(0, size(), nowNs, true);
            } else if (d == 0x30 && traits_.uniformKib + traits_.sectorsKib.size() > 0) {
                const size_t i = sectors_.indexOf(a);
                startErase(sectors_.start(i), sectors_.end(i), nowNs, false);
            } else if (d == 0x50 && traits_.blockKib) {
                const uint32_t bytes = static_cast<uint32_t>(traits_.blockKib) * 1024;
                // Aligns down to the block. With blockKib 64 and a = 0x12345, the erase covers
                // 0x10000 up to 0x20000, clipped to size().
                const uint32_t first = a & ~(bytes - 1);
                startErase(first, std::min(first + bytes, size()), nowNs, false);
            } else if (d == 0x40 && at(a, traits_.unlock1)) {
                lockBoot();
            }
            // Anything else (the EEPROM protection-disable code 20 among them) is no command.
            return;
    }
}

void JedecFlash::busReadCycle(uint32_t, uint64_t nowNs) {
    // Each read cycle while busy or timed out flips DQ6.
    if (nowNs < busyUntil_ || timedOut_) toggle_ = !toggle_;
}

uint8_t JedecFlash::idByte(uint32_t a) const {
    // x16 parts index by word and give the high byte on odd addresses. For example, a = 3 gives
    // index 1 and returns dev >> 8. Index 3 reads 0.
    const uint32_t index = (traits_.x16 ? a >> 1 : a) & 3;
    uint16_t word = 0;
    if (index == 0)
        word = traits_.mfg;
    else if (index == 1)
        word = traits_.dev;
    else if (index == 2)
        word = sectors_.locked(a) ? 1 : 0;
    return static_cast<uint8_t>(traits_.x16 && (a & 1) ? word >> 8 : word);
}

uint8_t JedecFlash::busRead(uint32_t a, uint64_t nowNs) {
    if (nowNs < busyUntil_ || timedOut_) {
        // An erase shows DQ3 set with DQ7 clear. A program shows the complement of the data's bit
        // 7, so data 0x80 reads DQ7 = 0.
        uint8_t s = erasing_ ? 0x08 : static_cast<uint8_t>(~statusData_ & 0x80);
        if (toggle_) s |= 0x40;
        // DQ5 appears only once the busy time has passed and the operation timed out.
        if (timedOut_ && nowNs >= busyUntil_) s |= 0x20;
        return s;
    }
    // A9 at high voltage gives IDs without the autoselect command.
    if (autoselect_ || levels().a9High) return idByte(a);
    return arrayByte(a);
}

}  // namespace sim
