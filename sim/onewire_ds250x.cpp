#include "sim/onewire_ds250x.h"

namespace sim {

namespace {

// The size and family of each part.
struct PartGeometry {
    const char* name;
    uint8_t family;
    uint32_t memoryBytes;
    uint32_t statusSpace;  // status addresses 0..statusSpace-1
};

constexpr PartGeometry GeometryOf(OneWireKind kind) {
    switch (kind) {
        case OneWireKind::DS2502:
            return {.name = "DS2502", .family = 0x09, .memoryBytes = 128, .statusSpace = 8};
        case OneWireKind::DS2505:
            return {.name = "DS2505", .family = 0x0B, .memoryBytes = 2048, .statusSpace = 0x140};
        case OneWireKind::DS2506:
            return {.name = "DS2506", .family = 0x0F, .memoryBytes = 8192, .statusSpace = 0x200};
    }
    return {.name = "DS2502", .family = 0x09, .memoryBytes = 128, .statusSpace = 8};
}

// The status bytes a part really has: write protection of the pages, of the redirection bytes,
// the page-in-use bitmap and the redirection bytes. Everything else reads FF and takes no write.
bool StatusImplemented(OneWireKind kind, uint32_t address) {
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

// 1-Wire command bytes.
constexpr uint8_t SkipRom = 0xCC;
constexpr uint8_t ReadRom = 0x33;
constexpr uint8_t MatchRom = 0x55;
constexpr uint8_t SearchRom = 0xF0;
constexpr int RomBits = 64;
constexpr uint8_t ReadMemory = 0xF0;
constexpr uint8_t ReadDataCrc = 0xC3;   // DS2502: read data, a CRC8 after each page
constexpr uint8_t ExtendedRead = 0xA5;  // DS2505/06: redirection byte and CRC-16 with each page
constexpr uint8_t ReadStatus = 0xAA;
constexpr uint8_t WriteMemory = 0x0F;
constexpr uint8_t WriteStatus = 0x55;

constexpr uint32_t PageBytes = 32;
constexpr uint32_t StatusPageBytes = 8;  // DS2505/06: each status page closes with its own CRC
// DS2505/06 status memory: the redirection byte of page p at 0x100 + p, locked by a 0 in bit
// p % 8 of the byte at 0x20 + p / 8.
constexpr uint32_t RedirectionBase = 0x100;
constexpr uint32_t RedirectionProtectBase = 0x20;

constexpr Millivolts ProgramLevelMv = 10'000;
constexpr Millivolts HighLevelMv = 1'500;
constexpr uint64_t DefaultSerial = 0x0000'0001'B81CULL;

}  // namespace

uint8_t Ds250x::crc8(uint8_t crc, uint8_t byte) {
    for (int i = 0; i < 8; ++i) {
        const bool mix = ((crc ^ byte) & 1) != 0;
        crc = static_cast<uint8_t>(crc >> 1);
        if (mix) crc ^= 0x8C;
        byte = static_cast<uint8_t>(byte >> 1);
    }
    return crc;
}

uint16_t Ds250x::crc16(uint16_t crc, uint8_t byte) {
    crc ^= byte;
    for (int i = 0; i < 8; ++i)
        crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    return crc;
}

Ds250x::Ds250x(OneWireKind kind) : kind_(kind) {
    const PartGeometry geometry = GeometryOf(kind);
    name_ = geometry.name;
    memory_.assign(geometry.memoryBytes, 0xFF);
    status_.assign(geometry.statusSpace, 0xFF);
    statusImplemented_.resize(geometry.statusSpace);
    for (uint32_t a = 0; a < geometry.statusSpace; ++a) statusImplemented_[a] = StatusImplemented(kind, a);
    setSerial(DefaultSerial);
}

void Ds250x::setFamily(uint8_t family) {
    family_ = family;
    setSerial(serial());
}

void Ds250x::setSerial(uint64_t serial48) {
    rom_[0] = family_ != 0 ? family_ : GeometryOf(kind_).family;
    for (int i = 0; i < 6; ++i) rom_[static_cast<size_t>(1 + i)] = static_cast<uint8_t>(serial48 >> (8 * i));
    uint8_t crc = 0;
    for (int i = 0; i < 7; ++i) crc = crc8(crc, rom_[static_cast<size_t>(i)]);
    rom_[7] = crc;
}

void Ds250x::update(const ChipPins& pins, uint64_t nowNs) {
    const Millivolts mv = pins.mv[2];
    const Level level = mv >= ProgramLevelMv ? Level::Program : mv >= HighLevelMv ? Level::High : Level::Low;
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
    readSlot_ = connected_ && sendsBit();
    if (!readSlot_) return;
    bool bit = true;
    if (phase_ == Phase::SearchRom) {
        bit = romBit(romIndex_) != (searchStep_ == 1);
        ++searchStep_;
    } else {
        bit = nextBit();
    }
    if (!bit) holdUntilNs_ = nowNs + timing_.holdNs;
}

void Ds250x::onRise(uint64_t nowNs) {
    const uint64_t low = nowNs - fallNs_;
    if (low >= timing_.resetLowNs) {
        reset(nowNs);
        return;
    }
    if (!connected_ || readSlot_) return;
    switch (phase_) {
        case Phase::RomCommand:
        case Phase::MemCommand:
        case Phase::Address:
        case Phase::WriteData:
            receiveBit(writtenBit(low));
            break;
        case Phase::MatchRom:
        case Phase::SearchRom:
            romBitWritten(writtenBit(low));
            break;
        case Phase::Idle:
        case Phase::SendRom:
        case Phase::SendStream:
            break;
    }
}

// A low between the two windows is read at the part's own sample point, which the master
// cannot know: the model takes the worst case, the bit the nearer window does not mean.
bool Ds250x::writtenBit(uint64_t lowNs) const {
    if (lowNs <= timing_.oneMaxLowNs) return true;
    if (lowNs >= timing_.zeroMinLowNs) return false;
    return lowNs >= (timing_.oneMaxLowNs + timing_.zeroMinLowNs) / 2;
}

void Ds250x::reset(uint64_t nowNs) {
    ++resets_;
    if (lineFaults_.answersResets != 0 && resets_ > lineFaults_.answersResets) connected_ = false;
    phase_ = Phase::Idle;
    armed_ = false;
    holdUntilNs_ = 0;
    presenceFromNs_ = presenceToNs_ = 0;
    if (!connected_) return;
    presenceFromNs_ = nowNs + timing_.presenceFromNs;
    presenceToNs_ = nowNs + timing_.presenceToNs;
    phase_ = Phase::RomCommand;
    rxBits_ = 0;
    txBits_ = 0;
}

void Ds250x::receiveBit(bool bit) {
    rxByte_ = static_cast<uint8_t>((rxByte_ >> 1) | (bit ? 0x80 : 0));
    if (++rxBits_ < 8) return;
    rxBits_ = 0;
    receiveByte(rxByte_);
}

void Ds250x::receiveByte(uint8_t byte) {
    switch (phase_) {
        case Phase::RomCommand:
            if (byte == SkipRom) {
                phase_ = Phase::MemCommand;
            } else if (byte == ReadRom) {
                phase_ = Phase::SendRom;
                pointer_ = 0;
                txBits_ = 0;
            } else if (byte == MatchRom || byte == SearchRom) {
                phase_ = byte == MatchRom ? Phase::MatchRom : Phase::SearchRom;
                romIndex_ = 0;
                searchStep_ = 0;
            } else {
                phase_ = Phase::Idle;
            }
            break;
        case Phase::MemCommand: {
            command_ = byte;
            addressBytes_ = 0;
            const bool known = byte == ReadMemory || byte == ReadStatus || byte == WriteMemory ||
                               byte == WriteStatus || byte == (isDs2502() ? ReadDataCrc : ExtendedRead);
            phase_ = known ? Phase::Address : Phase::Idle;
            break;
        }
        case Phase::Address:
            if (addressBytes_++ == 0) {
                address_ = byte;
                break;
            }
            address_ = static_cast<uint16_t>(address_ | (byte << 8));
            if (command_ == WriteMemory || command_ == WriteStatus) {
                writeStatus_ = command_ == WriteStatus;
                firstWrite_ = true;
                phase_ = Phase::WriteData;
            } else {
                startRead();
            }
            break;
        case Phase::WriteData:
            data_ = byte;
            startWriteCrc();
            break;
        case Phase::Idle:
        case Phase::SendRom:
        case Phase::SendStream:
        case Phase::MatchRom:
        case Phase::SearchRom:
            break;
    }
}

// The part stays on the line while every bit the master writes is its own; after the 64th it
// takes a memory command, as after Skip ROM. A search's direction comes after the bit and its
// complement; a write slot in their place counts as the direction, as a real part takes it.
void Ds250x::romBitWritten(bool bit) {
    if (bit != romBit(romIndex_)) {
        phase_ = Phase::Idle;
        return;
    }
    searchStep_ = 0;
    if (++romIndex_ < RomBits) return;
    phase_ = Phase::MemCommand;
    rxBits_ = 0;
}

// Read memory runs to the end of the memory; read data with CRC and the extended read close
// each 32-byte page with a CRC, the DS2505/06 status memory each 8-byte page. The first CRC
// covers the command and address too; the DS2502 sends the CRC8 of those on its own first.
void Ds250x::startRead() {
    readsStatus_ = command_ == ReadStatus;
    sendsRedirection_ = command_ == ExtendedRead;
    segmentBytes_ = (command_ == ReadDataCrc || command_ == ExtendedRead) ? PageBytes
                    : (readsStatus_ && !isDs2502())                       ? StatusPageBytes
                                                                          : 0;
    pointer_ = address_;
    end_ = segmentBytes_ == 0 ? readSpace() - 1 : std::min(pointer_ | (segmentBytes_ - 1), readSpace() - 1);
    const uint8_t header[3] = {command_, static_cast<uint8_t>(address_), static_cast<uint8_t>(address_ >> 8)};
    crc_ = 0;
    for (uint8_t h : header) crc_ = isDs2502() ? crc8(static_cast<uint8_t>(crc_), h) : crc16(crc_, h);
    stage_ = isDs2502() ? Stage::HeaderCrc : sendsRedirection_ ? Stage::Redirection : Stage::Data;
    stream_ = Stream::Read;
    phase_ = Phase::SendStream;
    txBits_ = 0;
}

void Ds250x::startWriteCrc() {
    if (firstWrite_) {
        const uint8_t bytes[4] = {command_, static_cast<uint8_t>(address_),
                                  static_cast<uint8_t>(address_ >> 8), data_};
        crc_ = 0;
        for (uint8_t b : bytes) crc_ = isDs2502() ? crc8(static_cast<uint8_t>(crc_), b) : crc16(crc_, b);
    } else {
        // Later bytes of the same write: the register starts from the new address.
        crc_ = isDs2502() ? crc8(static_cast<uint8_t>(address_), data_) : crc16(address_, data_);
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
    txByte_ = static_cast<uint8_t>(txByte_ >> 1);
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
        switch (stream_) {
            case Stream::Read:
                byte = readStreamByte();
                break;
            case Stream::WriteCrc:
                byte = crcByte();
                break;
            case Stream::ReadBack: {
                const auto t = target();
                byte = address_ < t.size() ? (writeStatus_ ? t[address_] : readCell(address_)) : 0xFF;
                break;
            }
        }
    }
    ++sentBytes_;
    if (lineFaults_.noisyEvery != 0 && sentBytes_ % lineFaults_.noisyEvery == 0)
        byte ^= static_cast<uint8_t>(1u << (spoiled_++ % 8));
    return byte;
}

// The next byte of the CRC in crc_: a CRC8 as it is, a CRC-16 inverted, low byte first.
uint8_t Ds250x::crcByte() {
    if (isDs2502()) {
        crcBytesLeft_ = 0;
        return static_cast<uint8_t>(crc_);
    }
    const uint16_t sent = static_cast<uint16_t>(~crc_);
    return static_cast<uint8_t>(crcBytesLeft_-- == 2 ? sent : sent >> 8);
}

uint8_t Ds250x::readStreamByte() {
    switch (stage_) {
        case Stage::HeaderCrc: {
            const uint8_t header = static_cast<uint8_t>(crc_);
            crc_ = 0;  // the data's CRC starts afresh
            stage_ = Stage::Data;
            return header;
        }
        case Stage::Redirection: {
            const uint8_t redirection = redirectionOf(pointer_ / PageBytes);
            crc_ = crc16(crc_, redirection);
            crcBytesLeft_ = 2;
            stage_ = Stage::RedirectionCrc;
            return redirection;
        }
        case Stage::RedirectionCrc: {
            const uint8_t b = crcByte();
            if (crcBytesLeft_ == 0) {
                crc_ = 0;
                stage_ = Stage::Data;
            }
            return b;
        }
        case Stage::Data:
            if (pointer_ <= end_) {
                const uint8_t b = readsStatus_ ? status_[pointer_] : readCell(pointer_);
                ++pointer_;
                crc_ = isDs2502() ? crc8(static_cast<uint8_t>(crc_), b) : crc16(crc_, b);
                return b;
            }
            crcBytesLeft_ = isDs2502() ? 1 : 2;
            stage_ = Stage::DataCrc;
            [[fallthrough]];
        case Stage::DataCrc: {
            const uint8_t b = crcByte();
            if (crcBytesLeft_ == 0) nextSegment();
            return b;
        }
        case Stage::Ones:
            break;
    }
    return 0xFF;
}

void Ds250x::nextSegment() {
    if (segmentBytes_ == 0 || pointer_ >= readSpace()) {
        stage_ = Stage::Ones;
        return;
    }
    end_ = std::min(pointer_ | (segmentBytes_ - 1), readSpace() - 1);
    crc_ = 0;
    stage_ = sendsRedirection_ ? Stage::Redirection : Stage::Data;
}

uint8_t Ds250x::redirectionOf(uint32_t page) const {
    const uint32_t address = RedirectionBase + page;
    return address < status_.size() ? status_[address] : 0xFF;
}

void Ds250x::onPulse(uint64_t widthNs, Millivolts level) {
    ++pulses_;
    if (!armed_ || !connected_) return;
    if (level < ProgramMinMv || level > ProgramMaxMv) return;
    if (widthNs < ProgramPulseMinNs || widthNs > ProgramPulseMaxNs) return;
    if (!programmable(address_)) return;
    if (writeStatus_) {
        status_[address_] &= data_;
        return;
    }
    for (const auto& w : cellFaults_.weak)
        if (w.address == address_ && widthNs < uint64_t{w.factor} * ProgramPulseMinNs) return;
    memory_[address_] &= data_;
}

bool Ds250x::programmable(uint32_t address) const {
    if (writeStatus_) {
        if (address >= status_.size() || !statusImplemented_[address]) return false;
        if (isDs2502() || address < RedirectionBase) return true;
        const uint32_t page = address - RedirectionBase;
        return (status_[RedirectionProtectBase + page / 8] >> (page % 8)) & 1;
    }
    if (address >= memory_.size()) return false;
    for (uint32_t d : cellFaults_.dead)
        if (d == address) return false;
    // A 0 in the write-protection bits of the page's status byte locks the page.
    const uint32_t page = address / PageBytes;
    return (status_[page / 8] >> (page % 8)) & 1;
}

uint8_t Ds250x::readCell(uint32_t address) const {
    if (address >= memory_.size()) return 0xFF;
    uint8_t v = memory_[address];
    for (const auto& s : cellFaults_.stuck)
        if (s.address == address) v = static_cast<uint8_t>(v & ~s.mask);
    return v;
}

}  // namespace sim
