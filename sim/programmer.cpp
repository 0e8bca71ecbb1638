#include "sim/programmer.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint16_t EcrOffset = 0x402;
// Status bits 2..0 are not connected and read 1; bit 3 is the revision echo.
constexpr uint8_t UnusedStatusBits = 0x07;
}  // namespace

Programmer::Programmer(VirtualClock& clock, uint16_t base, Revision revision)
    : clock_(clock), base_(base), revision_(revision) {
    resolveBus();
}

void Programmer::out(uint16_t port, uint8_t value) {
    clock_.tick();
    if (clock_.steps() >= nextFaultAt_) [[unlikely]]
        strikeDue();
    if (gone_) [[unlikely]]
        return;
    if (const int latch = write(port, value); latch >= 0) strobe(latch);
}

int Programmer::write(uint16_t port, uint8_t value) {
    const uint16_t offset = static_cast<uint16_t>(port - base_);
    if (offset == 2) {
        // Latches take the data register on the rising edge of the strobe (control bit 2).
        const bool rising = (value & 0x04) && !(controlReg_ & 0x04);
        controlReg_ = value;
        return rising ? LatchForCode(value & 0x0B) : -1;
    }
    if (offset == 0) {
        dataReg_ = value;
    } else if (offset == EcrOffset) {
        ecr_ = value;
    }
    return -1;
}

uint8_t Programmer::in(uint16_t port) {
    // A control-register read may cost less than the other accesses (ppdev answers it from
    // the kernel's copy); every access is one step of the run all the same.
    if (static_cast<uint16_t>(port - base_) == 2)
        clock_.controlReads(1);
    else
        clock_.tick();
    if (clock_.steps() >= nextFaultAt_) [[unlikely]]
        strikeDue();
    uint8_t value = read(port);
    if (flipMask_) [[unlikely]] {
        value ^= flipMask_;
        flipMask_ = 0;
    }
    return value;
}

uint8_t Programmer::read(uint16_t port) {
    // A device that has gone reads as ppdev leaves a failed port: FF.
    if (gone_) [[unlikely]]
        return 0xFF;
    const uint16_t offset = static_cast<uint16_t>(port - base_);
    switch (offset) {
        case 0:
            return dataReg_;
        case 1:
            return status();
        case 2:
            return controlReg_;
        case EcrOffset:
            return ecr_;
        // Another address: the simulated PC's other parallel ports have nothing attached, so
        // they read as an idle status register (inputs floating high, bit 7 inverted by the
        // port): the loopback of a search reads FF there.
        default:
            return 0x7F;
    }
}

void Programmer::outSequence(std::span<const platform::PortWrite> writes) {
    if (timedFaults_) [[unlikely]] {
        uint64_t accesses = 0;
        for (const platform::PortWrite& w : writes) accesses += w.count;
        if (faultInBatch(accesses)) return PortIo::outSequence(writes);
    }
    // Only a strobe looks at the time: the accesses before it go on the clock then, the rest at
    // the end. Writing a register the value it already holds is no edge and no change.
    uint64_t unclocked = 0;
    for (const platform::PortWrite& w : writes) {
        if (w.count == 0) continue;
        if (const int latch = write(w.port, w.value); latch >= 0) {
            clock_.ticks(unclocked + 1);
            unclocked = w.count - 1;
            strobe(latch);
        } else {
            unclocked += w.count;
        }
    }
    clock_.ticks(unclocked);
}

uint8_t Programmer::inRepeated(uint16_t port, uint32_t count) {
    if (count == 0) return 0;
    if (timedFaults_ && faultInBatch(count)) [[unlikely]]
        return PortIo::inRepeated(port, count);
    // A chip whose outputs follow time can change the bus between two status reads (and the bus
    // keeper remembers each level), so those reads are made one by one. Every other read answers
    // what the registers hold, which a read does not change.
    if (fixtureFollowsTime_ && port == base_ + 1) {
        for (uint32_t i = 1; i < count; ++i) (void)in(port);
    } else if (port == base_ + 2) {
        clock_.controlReads(count - 1);
    } else {
        clock_.ticks(count - 1);
    }
    return in(port);
}

uint8_t Programmer::status() {
    if (!circuit_.powered()) return 0x7F;  // every status input floats high; the port inverts bit 7
    // A chip whose outputs follow time is asked again once what it said last may have changed.
    // Any other still drives what it drove at the last settle (nothing has changed since, or
    // another settle would have come), so a resolution that settle left for later holds now.
    if (fixtureFollowsTime_) {
        if (busPending_ || clock_.nowNs() >= steadyUntilNs_) resolveBus();
    } else if (busPending_) {
        resolvePending();
    }
    uint8_t s = status_[(controlReg_ >> 2) & 1];
    // Revision IIA wires data bit 6 straight back to status bit 3; on revision II it floats high.
    if (revision_ == Revision::IIA && !(dataReg_ & 0x40)) s &= static_cast<uint8_t>(~0x08);
    return s;
}

void Programmer::strobe(int latch) {
    if (loseStrobe_) [[unlikely]] {
        loseStrobe_ = false;  // the edge never reaches the latch: it keeps what it held
        return;
    }
    const bool linesChanged = circuit_.setLatch(latch, dataReg_);
    if (latch == L10 && !circuit_.driverEnabled()) return;  // loads the register, drives nothing
    if (linesChanged || latch == L10) settle(linesChanged);
}

void Programmer::settle(bool linesChanged) {
    steadyUntilNs_ = 0;  // the chip is about to see new inputs
    const bool driver = circuit_.driverEnabled();
    const bool powered = circuit_.powered();
    // The level the bus holds matters from here on only where the driver is off; a resolution
    // left for later is otherwise replaced by this settle's own.
    if (busPending_ && (!driver || !powered)) resolvePending();
    busPending_ = false;
    // The chip sees what the programmer side puts on the data lines: its driver, or the level
    // the bus holds.
    const bool dataChanged = circuit_.setData(stick(driver ? circuit_.latch(L10) : bus_));
    const LineSet changed = circuit_.takeChanged();
    if (fixture_ && (linesChanged || dataChanged))
        fixture_->update(circuit_.lines(), changed, clock_.nowNs());
    if (driver && powered) {
        // With the driver on every bus bit is driven, so the keeper's past plays no part and the
        // level can wait until something looks at it: a status read or a later settle. Until a
        // settle comes, the chip and the socket stay as they are now.
        busPending_ = true;
        pendingAtNs_ = clock_.nowNs();
        pendingData_ = circuit_.latch(L10);
    } else {
        resolve(clock_.nowNs(), powered, driver, circuit_.latch(L10));
    }
}

void Programmer::resolvePending() {
    busPending_ = false;
    resolve(pendingAtNs_, true, true, pendingData_);
}

void Programmer::resolveBus() {
    busPending_ = false;
    const uint64_t now = clock_.nowNs();
    resolve(now, circuit_.powered(), circuit_.driverEnabled(), circuit_.latch(L10));
    // The level holds while the chip's outputs do (resolving it again would give the same).
    steadyUntilNs_ = fixtureFollowsTime_ && circuit_.powered() ? fixture_->steadyUntil(now) : 0;
}

void Programmer::resolve(uint64_t atNs, bool powered, bool driver, uint8_t data) {
    uint8_t v = bus_;  // the keeper
    if (powered) {
        BusDrive d;
        if (fixture_) d = fixture_->drive(atNs);
        v = static_cast<uint8_t>((v & ~d.weakMask) | (d.weakValue & d.weakMask));
        if (driver) v = data;
        // A chip output wins over the driver's 470 Ω series resistors.
        v = static_cast<uint8_t>((v & ~d.mask) | (d.value & d.mask));
        v = static_cast<uint8_t>(v & ~d.clampLow);
    }
    // A stuck line is held whoever drives it.
    bus_ = v = stick(v);
    // The programmer presents D7..D4 (control bit 2 low) or D3..D0 (high) on status 7..4;
    // the port inverts bit 7.
    status_[0] = static_cast<uint8_t>(((v & 0xF0) ^ 0x80) | 0x08 | UnusedStatusBits);
    status_[1] = static_cast<uint8_t>((((v << 4) & 0xF0) ^ 0x80) | 0x08 | UnusedStatusBits);
}

void Programmer::setPowered(bool on) {
    if (circuit_.setPowered(on)) settle(true);
}

void Programmer::scheduleFaults(std::vector<TimedFault> faults) {
    std::stable_sort(faults.begin(), faults.end(),
                     [](const TimedFault& a, const TimedFault& b) { return a.at < b.at; });
    timed_ = std::move(faults);
    nextFault_ = 0;
    timedFaults_ = !timed_.empty();
    nextFaultAt_ = timedFaults_ ? timed_.front().at : NoFault;
    clock_.setAlarm(this, nextFaultAt_);
    // A fault timed at a step already passed strikes now.
    if (clock_.steps() >= nextFaultAt_) strikeDue();
}

void Programmer::strikeDue() {
    while (nextFault_ < timed_.size() && timed_[nextFault_].at <= clock_.steps())
        strike(timed_[nextFault_++]);
    nextFaultAt_ = nextFault_ < timed_.size() ? timed_[nextFault_].at : NoFault;
    clock_.setAlarm(this, nextFaultAt_);
}

void Programmer::strike(const TimedFault& fault) {
    const auto bit = static_cast<uint8_t>(1u << fault.bit);
    switch (fault.kind) {
        case TimedKind::PowerOff:
            setPowered(false);
            break;
        case TimedKind::Flip:
            flipMask_ ^= bit;
            break;
        case TimedKind::Lost:
            loseStrobe_ = true;
            break;
        case TimedKind::Stuck:
            stuckMask_ |= bit;
            stuckLevels_ = static_cast<uint8_t>(fault.level ? stuckLevels_ | bit : stuckLevels_ & ~bit);
            // The chip sees the line at once, and the bus reads it.
            settle(false);
            break;
        case TimedKind::Gone:
            gone_ = true;
            setFault("the simulated port's device has gone (--sim-fault at=" + std::to_string(fault.at) +
                     ":gone)");
            break;
    }
}

void Programmer::insert(std::unique_ptr<Fixture> fixture) {
    if (busPending_) resolvePending();  // what the old fixture left on the bus
    fixture_ = std::move(fixture);
    fixtureFollowsTime_ = fixture_ && fixture_->followsTime();
    circuit_.markAllChanged();
    settle(true);
}

}  // namespace sim
