#include "sim/onewire_ds250x.h"

namespace sim {

namespace {

struct KindSpec {
    const char* name;
    uint8_t family;
    uint32_t memoryBytes;
    uint32_t statusSpace;  // status addresses 0..statusSpace-1
};

constexpr KindSpec specOf(OneWireKind kind) {
    switch (kind) {
        case OneWireKind::DS2502:
            return {"DS2502", 0x09, 128, 8};
        case OneWireKind::DS2505:
            return {"DS2505", 0x0B, 2048, 0x140};
        case OneWireKind::DS2506:
            return {"DS2506", 0x0F, 8192, 0x200};
    }
    return {"DS2502", 0x09, 128, 8};
}

// The status bytes a part really has: write protection of the pages, of the redirection bytes,
// the page-in-use bitmap and the redirection bytes. Everything else reads FF and takes no write.
bool statusImplemented(OneWireKind kind, uint32_t address) {
    switch (kind) {
        case OneWireKind::DS2502:
            return address < 8;
        case OneWireKind::DS2505:
            return address < 0x08 || (address >= 0x20 && address < 0x28) ||
                   (address >= 0x40 && address < 0x48) || (address >= 0x100 && address < 0x140);
        case OneWireKind::DS2506:
            return address < 0x60 || (address >= 0x100 && address < 0x200);
    }
    return false;
}

constexpr Millivolts kProgramLevelMv = 10'000;
constexpr Millivolts kHighLevelMv = 1'500;
constexpr uint64_t kDefaultSerial = 0x0000'0001'B81CULL;

}  // namespace

uint8_t Ds250x::crc8(uint8_t crc, uint8_t byte) {
    for (int i = 0; i < 8; ++i) {
        const bool mix = ((crc ^ byte) & 1) != 0;
        crc = uint8_t(crc >> 1);
        if (mix) crc ^= 0x8C;
        byte = uint8_t(byte >> 1);
    }
    return crc;
}

uint16_t Ds250x::crc16(uint16_t crc, uint8_t byte) {
    crc ^= byte;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    return crc;
}

Ds250x::Ds250x(OneWireKind kind) : kind_(kind) {
    const KindSpec layout = specOf(kind);
    name_ = layout.name;
    memory_.assign(layout.memoryBytes, 0xFF);
    status_.assign(layout.statusSpace, 0xFF);
    statusImplemented_.resize(layout.statusSpace);
    for (uint32_t a = 0; a < layout.statusSpace; ++a) statusImplemented_[a] = statusImplemented(kind, a);
    setSerial(kDefaultSerial);
}

void Ds250x::setSerial(uint64_t serial48) {
    rom_[0] = specOf(kind_).family;
    for (int i = 0; i < 6; ++i) rom_[size_t(1 + i)] = uint8_t(serial48 >> (8 * i));
    uint8_t crc = 0;
    for (int i = 0; i < 7; ++i) crc = crc8(crc, rom_[size_t(i)]);
    rom_[7] = crc;
}

void Ds250x::update(const ChipPins& pins, uint64_t nowNs) {
    const Millivolts mv = pins.mv[2];
    const Level level = mv >= kProgramLevelMv ? Level::Program
                        : mv >= kHighLevelMv  ? Level::High
                                              : Level::Low;
    if (level == level_) return;
    const Level before = level_;
    level_ = level;
    if (before == Level::Program) onPulse(nowNs - programStartNs_, programMv_);
    if (level == Level::Program) {
        programStartNs_ = nowNs;
        programMv_ = mv;
    }
    if (level == Level::Low) onFall(nowNs);
    if (before == Level::Low) onRise(nowNs);
}

DataDrive Ds250x::drive(uint64_t nowNs) {
    if (!connected_) return {};
    const bool presence = nowNs >= presenceFromNs_ && nowNs < presenceToNs_;
    if (presence || nowNs < holdUntilNs_) return DataDrive{1, 0};
    return {};
}

void Ds250x::onFall(uint64_t nowNs) {
    fallNs_ = nowNs;
    holdUntilNs_ = 0;
    readSlot_ = connected_ && (phase_ == Phase::SendRom || phase_ == Phase::SendStream);
    if (readSlot_ && !nextBit()) holdUntilNs_ = nowNs + kHoldNs;
}

void Ds250x::onRise(uint64_t nowNs) {
    const uint64_t low = nowNs - fallNs_;
    if (low >= kResetLowNs) {
        reset(nowNs);
        return;
    }
    if (!connected_ || readSlot_) return;
    switch (phase_) {
        case Phase::RomCommand:
        case Phase::MemCommand:
        case Phase::Address:
        case Phase::WriteData:
            receiveBit(low < kSampleNs);
            break;
        case Phase::Idle:
        case Phase::SendRom:
        case Phase::SendStream:
            break;
    }
}

void Ds250x::reset(uint64_t nowNs) {
    ++resets_;
    if (lineFaults_.answersResets != 0 && resets_ > lineFaults_.answersResets) connected_ = false;
    phase_ = Phase::Idle;
    armed_ = false;
    holdUntilNs_ = 0;
    presenceFromNs_ = presenceToNs_ = 0;
    if (!connected_) return;
    presenceFromNs_ = nowNs + kPresenceWaitNs;
    presenceToNs_ = presenceFromNs_ + kPresenceLowNs;
    phase_ = Phase::RomCommand;
    rxBits_ = 0;
    txBits_ = 0;
}

void Ds250x::receiveBit(bool bit) {
    rxByte_ = uint8_t((rxByte_ >> 1) | (bit ? 0x80 : 0));
    if (++rxBits_ < 8) return;
    rxBits_ = 0;
    receiveByte(rxByte_);
}

void Ds250x::receiveByte(uint8_t byte) {
    switch (phase_) {
        case Phase::RomCommand:
            if (byte == 0xCC) {
                phase_ = Phase::MemCommand;
            } else if (byte == 0x33) {
                phase_ = Phase::SendRom;
                pointer_ = 0;
                txBits_ = 0;
            } else {
                phase_ = Phase::Idle;  // match and search ROM are not modelled: one part on the line
            }
            break;
        case Phase::MemCommand:
            command_ = byte;
            addressBytes_ = 0;
            phase_ =
                (byte == 0xF0 || byte == 0xAA || byte == 0x0F || byte == 0x55) ? Phase::Address : Phase::Idle;
            break;
        case Phase::Address:
            if (addressBytes_++ == 0) {
                address_ = byte;
                break;
            }
            address_ = uint16_t(address_ | (byte << 8));
            if (command_ == 0xF0 || command_ == 0xAA) {
                stream_ = command_ == 0xF0 ? Stream::Memory : Stream::Status;
                pointer_ = address_;
                const uint32_t space =
                    stream_ == Stream::Memory ? uint32_t(memory_.size()) : uint32_t(status_.size());
                // The DS2505/06 status memory comes in 8-byte pages, each closed by its own CRC.
                end_ = (stream_ == Stream::Status && !isDs2502())
                           ? std::min<uint32_t>(pointer_ | 7, space - 1)
                           : space - 1;
                const uint8_t header[3] = {command_, uint8_t(address_), uint8_t(address_ >> 8)};
                crc_ = 0;
                for (uint8_t h : header) crc_ = isDs2502() ? crc8(uint8_t(crc_), h) : crc16(crc_, h);
                stage_ = isDs2502() ? 0 : 1;
                phase_ = Phase::SendStream;
                txBits_ = 0;
            } else {
                writeStatus_ = command_ == 0x55;
                firstWrite_ = true;
                phase_ = Phase::WriteData;
            }
            break;
        case Phase::WriteData:
            data_ = byte;
            startWriteCrc();
            break;
        case Phase::Idle:
        case Phase::SendRom:
        case Phase::SendStream:
            break;
    }
}

void Ds250x::startWriteCrc() {
    if (firstWrite_) {
        const uint8_t bytes[4] = {command_, uint8_t(address_), uint8_t(address_ >> 8), data_};
        crc_ = 0;
        for (uint8_t b : bytes) crc_ = isDs2502() ? crc8(uint8_t(crc_), b) : crc16(crc_, b);
    } else {
        // Later bytes of the same write: the register starts from the new address.
        crc_ = isDs2502() ? crc8(uint8_t(address_), data_) : crc16(address_, data_);
    }
    crcBytesLeft_ = isDs2502() ? 1 : 2;
    stream_ = Stream::WriteCrc;
    phase_ = Phase::SendStream;
    txBits_ = 0;
}

bool Ds250x::nextBit() {
    if (txBits_ == 0) {
        txByte_ = nextByte();
        txBits_ = 8;
    }
    const bool bit = txByte_ & 1;
    txByte_ = uint8_t(txByte_ >> 1);
    if (--txBits_ == 0) {
        if (stream_ == Stream::WriteCrc && crcBytesLeft_ == 0 && phase_ == Phase::SendStream) {
            armed_ = true;  // the master may now pulse
            stream_ = Stream::ReadBack;
        } else if (stream_ == Stream::ReadBack && phase_ == Phase::SendStream) {
            armed_ = false;
            ++address_;
            firstWrite_ = false;
            phase_ = Phase::WriteData;
            rxBits_ = 0;
        }
    }
    return bit;
}

uint8_t Ds250x::nextByte() {
    uint8_t byte = 0xFF;
    if (phase_ == Phase::SendRom) {
        byte = pointer_ < rom_.size() ? rom_[pointer_++] : 0xFF;
    } else {
        byte = streamByte();
    }
    ++sentBytes_;
    if (lineFaults_.noisyEvery != 0 && sentBytes_ % lineFaults_.noisyEvery == 0)
        byte ^= uint8_t(1u << (spoiled_++ % 8));
    return byte;
}

uint8_t Ds250x::streamByte() {
    switch (stream_) {
        case Stream::WriteCrc: {
            if (isDs2502()) {
                crcBytesLeft_ = 0;
                return uint8_t(crc_);
            }
            const uint16_t sent = uint16_t(~crc_);
            return uint8_t(--crcBytesLeft_ == 1 ? sent : sent >> 8);
        }
        case Stream::ReadBack: {
            const auto t = target();
            return address_ < t.size() ? (writeStatus_ ? t[address_] : readCell(address_)) : 0xFF;
        }
        case Stream::Memory:
        case Stream::Status:
            break;
    }
    switch (stage_) {
        case 0:  // DS2502: the CRC8 of command and address, then a fresh register for the data
            stage_ = 1;
            {
                const uint8_t header = uint8_t(crc_);
                crc_ = 0;
                return header;
            }
        case 1:
            if (pointer_ <= end_ &&
                pointer_ < (stream_ == Stream::Memory ? memory_.size() : status_.size())) {
                const uint8_t b = stream_ == Stream::Memory ? readCell(pointer_) : status_[pointer_];
                ++pointer_;
                crc_ = isDs2502() ? crc8(uint8_t(crc_), b) : crc16(crc_, b);
                return b;
            }
            stage_ = 2;
            crcBytesLeft_ = isDs2502() ? 1 : 2;
            [[fallthrough]];
        case 2: {
            uint8_t b;
            if (isDs2502()) {
                b = uint8_t(crc_);
                crcBytesLeft_ = 0;
            } else {
                const uint16_t sent = uint16_t(~crc_);
                b = uint8_t(crcBytesLeft_ == 2 ? sent : sent >> 8);
                --crcBytesLeft_;
            }
            if (crcBytesLeft_ == 0) {
                const size_t space = stream_ == Stream::Memory ? memory_.size() : status_.size();
                if (stream_ == Stream::Status && !isDs2502() && pointer_ < space) {
                    // The next status page, with a CRC of its own bytes only.
                    end_ = std::min<uint32_t>(pointer_ | 7, uint32_t(space - 1));
                    crc_ = 0;
                    stage_ = 1;
                } else {
                    stage_ = 3;
                }
            }
            return b;
        }
        default:
            return 0xFF;
    }
}

void Ds250x::onPulse(uint64_t widthNs, Millivolts level) {
    ++pulses_;
    if (!armed_ || !connected_) return;
    if (level < kProgramMinMv || level > kProgramMaxMv) return;
    if (widthNs < kProgramPulseMinNs || widthNs > kProgramPulseMaxNs) return;
    if (!programmable(address_)) return;
    if (writeStatus_) {
        status_[address_] &= data_;
        return;
    }
    for (const auto& w : cellFaults_.weak)
        if (w.address == address_ && widthNs < uint64_t{w.factor} * kProgramPulseMinNs) return;
    memory_[address_] &= data_;
}

bool Ds250x::programmable(uint32_t address) const {
    if (writeStatus_) return address < status_.size() && statusImplemented_[address];
    if (address >= memory_.size()) return false;
    for (uint32_t d : cellFaults_.dead)
        if (d == address) return false;
    // A 0 in the write-protection bits of the page's status byte locks the page.
    const uint32_t page = address / 32;
    return (status_[page / 8] >> (page % 8)) & 1;
}

uint8_t Ds250x::readCell(uint32_t address) const {
    if (address >= memory_.size()) return 0xFF;
    uint8_t v = memory_[address];
    for (const auto& s : cellFaults_.stuck)
        if (s.address == address) v = uint8_t(v & ~s.mask);
    return v;
}

}  // namespace sim
