#include "sim/eeprom.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint64_t ByteLoadNs = 150'000;         // tBLC: the next load must follow within 150 µs
constexpr Millivolts EepromWriteInhibit = 3800;  // below this VCC a 5 V part ignores writes
constexpr Millivolts LowVoltageInhibit = 2000;
}  // namespace

Eeprom::Eeprom(std::string name, const EepromTraits& traits)
    : BusChip(std::move(name), *traits.pinout, traits.addressBits),
      traits_(traits),
      idRow_(traits.idRow, 0xFF) {}

void Eeprom::setFaults(const CellFaults& faults) {
    BusChip::setFaults(faults);
    if (faults.chip.protectionOn && traits_.dataProtection) protected_ = true;
}

void Eeprom::busReset(uint64_t nowNs) {
    settle(nowNs);
    loads_.clear();  // loads whose window had not closed are lost with the power
    softwareId_ = false;
}

bool Eeprom::command(size_t i, uint16_t where, uint8_t data) const {
    if (i >= loads_.size()) return false;
    const uint32_t mask = std::min<uint32_t>(size(), 0x8000) - 1;
    return loads_[i].data == data && (loads_[i].address & mask) == (where & mask);
}

void Eeprom::commit(uint64_t whenNs) {
    size_t first = 0;  // the first data load
    bool write = !protected_;
    bool busy = true;
    if (traits_.dataProtection && command(0, 0x5555, 0xAA) && command(1, 0x2AAA, 0x55)) {
        if (command(2, 0x5555, 0xA0)) {
            // Protected write: the loads that follow are written and protection is on from now.
            first = 3;
            write = true;
            protected_ = true;
        } else if (command(2, 0x5555, 0x80) && command(3, 0x5555, 0xAA) && command(4, 0x2AAA, 0x55)) {
            first = 6;
            if (command(5, 0x5555, 0x20)) {
                if (!chipFaults_.protectionOn) protected_ = false;
                write = !protected_;
            } else if (command(5, 0x5555, 0x10)) {
                if (!chipFaults_.noErase) std::fill(bytes_.begin(), bytes_.end(), static_cast<uint8_t>(0xFF));
                busyUntil_ = chipFaults_.noErase
                                 ? UINT64_MAX
                                 : whenNs + static_cast<uint64_t>(traits_.chipEraseMs) * 1'000'000;
                loads_.clear();
                return;
            }
        } else if (traits_.mfg && (command(2, 0x5555, 0x90) || command(2, 0x5555, 0xF0))) {
            softwareId_ = command(2, 0x5555, 0x90);
            first = 3;
            busy = false;
        }
    }
    if (first < loads_.size()) {
        lastData_ = loads_.back().data;
        busy = true;
        if (write) {
            const uint32_t page = traits_.pageSize;
            const uint32_t base = loads_[first].address & ~(page - 1);  // taken from the first load
            if (traits_.sectorWrite) {
                for (uint32_t a = base; a < base + page; ++a)
                    if (!dead(a)) bytes_[a] = 0xFF;
            }
            for (size_t i = first; i < loads_.size(); ++i) {
                const uint32_t a = base | (loads_[i].address & (page - 1));
                if (loads_[i].idRow)
                    idRow_[a & (idRow_.size() - 1)] = loads_[i].data;
                else
                    writeByte(a, loads_[i].data);
            }
        }
    }
    loads_.clear();
    // A protected part still runs its write timer for plain loads (reads act as polling).
    if (busy) busyUntil_ = whenNs + static_cast<uint64_t>(traits_.writeUs) * 1000;
}

void Eeprom::settle(uint64_t nowNs) {
    if (!loads_.empty() && nowNs - lastLoadNs_ >= ByteLoadNs) commit(lastLoadNs_ + ByteLoadNs);
}

void Eeprom::busWrite(uint32_t a, uint8_t d, uint64_t nowNs) {
    settle(nowNs);
    if (nowNs < busyUntil_ || levels().vcc < (traits_.lowVoltage ? LowVoltageInhibit : EepromWriteInhibit))
        return;
    const bool idRow = levels().a9High && !idRow_.empty();
    loads_.push_back({a, d, idRow});
    lastLoadNs_ = nowNs;
    if (traits_.pageSize == 1) commit(nowNs);
}

void Eeprom::busReadCycle(uint32_t, uint64_t nowNs) {
    settle(nowNs);
    if (nowNs < busyUntil_) toggle_ = !toggle_;
}

uint8_t Eeprom::busRead(uint32_t a, uint64_t nowNs) {
    settle(nowNs);
    if (nowNs < busyUntil_)
        return static_cast<uint8_t>((~lastData_ & 0x80) | (toggle_ ? 0x40 : 0) | (lastData_ & 0x3F));
    // Sector parts give their IDs after the software entry or with A9 at 12 V; the page EEPROMs
    // show their identification row with A9 at 12 V instead.
    if (softwareId_ || (levels().a9High && traits_.mfg)) return (a & 1) ? traits_.dev : traits_.mfg;
    if (levels().a9High && !idRow_.empty()) return idRow_[a & (idRow_.size() - 1)];
    return arrayByte(a);
}

void BatteryRam::busWrite(uint32_t a, uint8_t d, uint64_t) {
    if (levels().vcc < protectMv_) return;
    writeByte(a, d);
}

}  // namespace sim
