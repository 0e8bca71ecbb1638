/*
 * Simulates three kinds of command-register flash on the BusChip bus model, each driven by
 * busWrite and busRead (and busReadCycle for Sst28sf) with the current virtual time in ns. Writes
 * pass through a one-step setup_ latch: one byte arms a program or erase, and the next write
 * supplies its data or confirm byte and clears the latch. StatusFlash and Sst28sf change the bytes
 * at once and then mark the operation with busyUntil_; until then writes are ignored and reads
 * give status or polling bits. QuickPulseFlash has no timer: each write or reset ends the running
 * pulse and credits its capped length to the byte or chip, so the change lands only once enough
 * time has built up. busReset returns each part to reading and ends any busy time.
 */
#include "sim/command_flash.h"

#include <algorithm>

namespace sim {

namespace {
// Status register bits.
constexpr uint8_t EraseError = 0x20, ProgramError = 0x10, VppLow = 0x08, ProtectedBlock = 0x02;
// The 12 V parts end a pulse by themselves after these times.
constexpr uint64_t ProgramStopNs = 10'000;
// endPulse caps each credited pulse at these lengths, so a pulse left running longer still counts
// only this much.
constexpr uint64_t EraseStopNs = 10'000'000;
// The first six addresses of the protection read sequence; busReadCycle compares each read with
// the entry at index reads_.
constexpr uint32_t SstSequence[6] = {0x1823, 0x1820, 0x1822, 0x0418, 0x041B, 0x0419};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Status-register flash

StatusFlash::StatusFlash(std::string name, const StatusFlashTraits& traits)
    : BusChip(std::move(name), *traits.pinout, traits.addressBits, traits.x16),
      traits_(traits),
      blocks_(size(), traits.blocksKib, traits.uniformKib, traits.topBoot) {
    // With bootKib 0 both bounds stay 0, an empty range, so no address or block counts as boot.
    if (traits.bootKib) {
        const uint32_t bytes = static_cast<uint32_t>(traits.bootKib) * 1024;
        // Top boot puts the block at the end: a 131072-byte part with 16 KiB boot gets bootFirst_
        // 114688 and bootEnd_ 131072.
        bootFirst_ = traits.topBoot ? size() - bytes : 0;
        bootEnd_ = bootFirst_ + bytes;
    }
}

void StatusFlash::setFaults(const CellFaults& faults) {
    BusChip::setFaults(faults);
    // Each address inside the array is passed to blocks_.lock; addresses beyond size() are
    // dropped.
    for (uint32_t a : faults.chip.locked)
        if (a < size()) blocks_.lock(a);
}

void StatusFlash::busReset(uint64_t nowNs) {
    // A reset during an operation ends the busy time at once, including the endless busy time of
    // the noErase fault; the bytes were already changed when the operation began.
    if (nowNs < busyUntil_) busyUntil_ = 0;
    mode_ = Mode::Array;
    setup_ = Setup::None;
    status_ = 0;
}

void StatusFlash::erase(uint32_t first, uint32_t end, uint64_t nowNs) {
    // The busy time is set before any check, so a failed erase still keeps the chip busy for the
    // full erase time, with the error bits shown afterwards.
    busyUntil_ = nowNs + static_cast<uint64_t>(traits_.eraseMs) * 1'000'000;
    if (levels().vpp < VhMin) {
        status_ |= EraseError | VppLow;
        return;
    }
    // Walks from the block holding first through every block that starts before end, so a chip
    // erase visits all blocks and a block erase only one.
    for (size_t i = blocks_.indexOf(first); i < blocks_.count() && blocks_.start(i) < end; ++i) {
        const uint32_t s = blocks_.start(i);
        // A block counts as boot if it overlaps the boot range at all.
        const bool boot = s < bootEnd_ && blocks_.end(i) > bootFirst_;
        // A protected block sets the error bits and is skipped, while the rest of the range is
        // still erased.
        if (blocks_.locked(s) || (boot && !bootUnlocked())) {
            status_ |= EraseError | ProtectedBlock;
            continue;
        }
        // The noErase fault leaves this block and all later ones untouched and keeps the chip busy
        // until a bus reset.
        if (chipFaults_.noErase) {
            busyUntil_ = BusyForever;
            return;
        }
        std::fill(bytes_.begin() + s, bytes_.begin() + blocks_.end(i), static_cast<uint8_t>(0xFF));
    }
}

void StatusFlash::busWrite(uint32_t a, uint8_t d, uint64_t nowNs) {
    if (nowNs < busyUntil_) return;  // commands are not taken while the chip is busy
    // Taking setup_ and clearing it first makes every setup last exactly one write, whatever that
    // write holds.
    const Setup setup = setup_;
    setup_ = Setup::None;
    switch (setup) {
        case Setup::Program: {
            mode_ = Mode::Status;
            // The busy time starts whether or not the program succeeds, and the errors show in
            // status afterwards.
            busyUntil_ = nowNs + static_cast<uint64_t>(traits_.programUs) * 1000;
            if (levels().vpp < VhMin) {
                status_ |= ProgramError | VppLow;
            } else if (blocks_.locked(a) || (a >= bootFirst_ && a < bootEnd_ && !bootUnlocked())) {
                status_ |= ProgramError | ProtectedBlock;
            } else if (chipFaults_.programError || !programBits(a, d) || (bytes_[a] & d) != d) {
                status_ |= ProgramError;  // the byte did not take
            }
            return;
        }
        case Setup::Erase:
            mode_ = Mode::Status;
            if (d == 0xD0) {
                const size_t i = blocks_.indexOf(a);
                // Only D0 confirms, and the erase covers the single block holding a.
                erase(blocks_.start(i), blocks_.end(i), nowNs);
            } else {
                status_ |= EraseError | ProgramError;  // bad command sequence
            }
            return;
        case Setup::ChipErase:
            mode_ = Mode::Status;
            if (d == 0x30)
                erase(0, size(), nowNs);
            else
                status_ |= EraseError | ProgramError;
            return;
        case Setup::None:
            break;
    }
    // With no setup pending, the byte is decoded as a command.
    switch (d) {
        // clang-format off
        case 0xFF: mode_ = Mode::Array; break;
        case 0x90: mode_ = Mode::Id; break;
        case 0x70: mode_ = Mode::Status; break;
        case 0x50: status_ &= static_cast<uint8_t>(~(EraseError | ProgramError | VppLow | ProtectedBlock)); break;
        // clang-format on
        case 0x40:
        case 0x10:
            setup_ = Setup::Program;
            break;
        case 0x20:
            setup_ = Setup::Erase;
            break;
        case 0x30:
            // Parts without chipErase ignore 30, so the next write is decoded as a command again.
            if (traits_.chipErase) setup_ = Setup::ChipErase;
            break;
        default:
            break;  // suspend and resume: nothing to suspend in this model
    }
}

uint8_t StatusFlash::busRead(uint32_t a, uint64_t nowNs) {
    if (nowNs < busyUntil_) return status_;
    // While busy, reads give status_ with bit 7 clear; afterwards status mode sets bit 7 as ready.
    if (mode_ == Mode::Status) return static_cast<uint8_t>(status_ | 0x80);
    if (mode_ == Mode::Id || levels().a9High) {
        // Address bit 0 picks manufacturer or device, or bit 1 on x16 parts, where the odd byte
        // gives the high half of the word: x16 at a = 3 returns dev >> 8.
        const uint32_t index = (traits_.x16 ? a >> 1 : a) & 1;
        const uint16_t word = index ? traits_.dev : traits_.mfg;
        return static_cast<uint8_t>(traits_.x16 && (a & 1) ? word >> 8 : word);
    }
    return arrayByte(a);
}

// ---------------------------------------------------------------------------------------------
// 12 V bulk-erase flash

QuickPulseFlash::QuickPulseFlash(std::string name, const QuickPulseTraits& traits, bool datasheetTiming)
    : BusChip(std::move(name), *traits.pinout, traits.addressBits),
      traits_(traits),
      programNs_(static_cast<uint64_t>(traits.programUs) * 1000),
      eraseNs_(static_cast<uint64_t>(datasheetTiming ? traits.datasheetEraseMs : traits.eraseMs) *
               1'000'000) {}

void QuickPulseFlash::setFaults(const CellFaults& faults) {
    BusChip::setFaults(faults);
    weak_.clear();
    // A weak byte needs factor times the program time; a factor of 0 is raised to 1.
    for (const auto& w : faults.weak) weak_[w.address] = std::max<uint32_t>(w.factor, 1);
}

void QuickPulseFlash::busReset(uint64_t nowNs) {
    endPulse(nowNs);
    mode_ = Mode::Read;
    setup_ = Setup::None;
}

void QuickPulseFlash::endPulse(uint64_t nowNs) {
    if (programming_) {
        programming_ = false;
        // Example: programNs_ 100000 with weak factor 3 needs 300000 ns, and since each pulse
        // counts at most 10000 ns, 30 pulses are needed.
        const uint64_t ns = std::min(nowNs - pulseStart_, ProgramStopNs);
        uint64_t need = programNs_;
        if (const auto w = weak_.find(pulseAddress_); w != weak_.end()) need *= w->second;
        // given_ keeps the partial time per address across pulses, even when their data differs.
        uint64_t& given = given_[pulseAddress_];
        given += ns;
        if (given >= need) {
            // Only the data of the pulse that completes the time is programmed; dropping the entry
            // makes the next program there start from zero.
            programBits(pulseAddress_, pulseData_);
            given_.erase(pulseAddress_);
        }
    }
    if (erasing_) {
        erasing_ = false;
        eraseGiven_ += std::min(nowNs - pulseStart_, EraseStopNs);
        // With noErase the time keeps growing but the bytes never clear; a completed erase also
        // forgets all partial program time.
        if (eraseGiven_ >= eraseNs_ && !chipFaults_.noErase) {
            std::fill(bytes_.begin(), bytes_.end(), static_cast<uint8_t>(0xFF));
            eraseGiven_ = 0;
            given_.clear();
        }
    }
}

void QuickPulseFlash::busWrite(uint32_t a, uint8_t d, uint64_t nowNs) {
    // The pulse ends first, so the write that ends it (such as verify C0 or A0) is still decoded
    // as a command.
    endPulse(nowNs);
    // Returning before the latch is read leaves an armed setup in place until VPP comes back.
    if (!vppOn()) return;  // without VPP the command register is off
    const Setup setup = setup_;
    setup_ = Setup::None;
    if (setup == Setup::Program) {
        programming_ = true;
        pulseAddress_ = a;
        pulseData_ = d;
        pulseStart_ = nowNs;
        return;
    }
    if (setup == Setup::Erase) {
        // Only a second 20 starts the erase pulse; any other byte just drops the setup.
        if (d == 0x20) {
            erasing_ = true;
            pulseStart_ = nowNs;
        }
        return;
    }
    // Reset needs FF twice; if the second byte is not FF, it falls through and is decoded as a
    // fresh command.
    if (setup == Setup::Reset && d == 0xFF) {
        mode_ = Mode::Read;
        return;
    }
    switch (d) {
        // clang-format off
        case 0x00: mode_ = Mode::Read; break;
        case 0x90: mode_ = Mode::Id; break;
        case 0x40: setup_ = Setup::Program; break;
        case 0x20: setup_ = Setup::Erase; break;
        // clang-format on
        case 0xC0:
        case 0xA0:
            mode_ = Mode::Verify;
            break;
        case 0xFF:
            setup_ = Setup::Reset;
            break;
        default:
            break;
    }
}

uint8_t QuickPulseFlash::busRead(uint32_t a, uint64_t) {
    // Identification needs VPP on, so with VPP off mode_ may stay Id while reads show the array,
    // unless A9 is high.
    if (vppOn() && mode_ == Mode::Id) return (a & 1) ? traits_.dev : traits_.mfg;
    if (levels().a9High) return (a & 1) ? traits_.dev : traits_.mfg;
    return arrayByte(a);  // read, program verify and erase verify (margins are not modelled)
}

// ---------------------------------------------------------------------------------------------
// SST 28SF040

Sst28sf::Sst28sf(std::string name, const BusPinout& pinout) : BusChip(std::move(name), pinout, 19) {}

void Sst28sf::setFaults(const CellFaults& faults) {
    BusChip::setFaults(faults);
    stuckProtected_ = faults.chip.protectionOn;
}

void Sst28sf::busReset(uint64_t nowNs) {
    if (nowNs < busyUntil_) busyUntil_ = 0;
    protected_ = true;
    id_ = false;
    setup_ = Setup::None;
    reads_ = 0;
}

void Sst28sf::busReadCycle(uint32_t a, uint64_t nowNs) {
    // DQ6 flips on every read cycle while busy, which busRead shows for toggle polling.
    if (nowNs < busyUntil_) toggle_ = !toggle_;
    // Seven reads in a row: 1823, 1820, 1822, 0418, 041B, 0419, then 041A unprotects and 040A
    // protects. Any other read starts the count again.
    if (reads_ == 6) {
        if (a == 0x041A && !stuckProtected_)
            protected_ = false;
        else if (a == 0x040A)
            protected_ = true;
        // The seventh read always restarts the count, and the check at the end lets that same read
        // start a new sequence.
        reads_ = 0;
    } else if (a == SstSequence[reads_]) {
        ++reads_;
        return;
    } else {
        reads_ = 0;
    }
    // A read that breaks the sequence but is itself the first address counts as step one, so 1823
    // 1823 1820 … still matches.
    if (a == SstSequence[0]) reads_ = 1;
}

void Sst28sf::busWrite(uint32_t a, uint8_t d, uint64_t nowNs) {
    if (nowNs < busyUntil_) return;
    const Setup setup = setup_;
    setup_ = Setup::None;
    if (setup == Setup::Program) {
        // While protected, program data is dropped and no busy time starts.
        if (protected_) return;
        lastData_ = d;
        programBits(a, d);
        busyUntil_ = nowNs + 35'000;
        return;
    }
    if (setup == Setup::Erase || setup == Setup::ChipErase) {
        const bool chip = setup == Setup::ChipErase;
        // A wrong confirm byte does nothing, but the setup is still used up.
        if (protected_ || d != (chip ? 0x30 : 0xD0)) return;
        // 0xFF makes DQ7 read 0 while the erase is being polled.
        lastData_ = 0xFF;
        if (chipFaults_.noErase) {
            busyUntil_ = BusyForever;
            return;
        }
        // Sectors are 256 bytes: a = 0x12345 erases 0x12300 up to 0x123FF.
        const uint32_t first = chip ? 0 : a & ~0xFFu;
        const uint32_t end = chip ? size() : first + 0x100;
        std::fill(bytes_.begin() + first, bytes_.begin() + end, static_cast<uint8_t>(0xFF));
        busyUntil_ = nowNs + (chip ? 20'000'000 : 2'000'000);
        return;
    }
    id_ = d == 0x90;  // any other command ends identification
    if (d == 0x10)
        setup_ = Setup::Program;
    else if (d == 0x20)
        setup_ = Setup::Erase;
    else if (d == 0x30)
        setup_ = Setup::ChipErase;
}

uint8_t Sst28sf::busRead(uint32_t a, uint64_t nowNs) {
    // Busy reads give DQ7 as the complement of the last data and DQ6 toggling; all other bits are
    // 0.
    if (nowNs < busyUntil_) return static_cast<uint8_t>((~lastData_ & 0x80) | (toggle_ ? 0x40 : 0));
    if (id_ || levels().a9High) return (a & 1) ? 0x04 : 0xBF;
    return arrayByte(a);
}

}  // namespace sim
