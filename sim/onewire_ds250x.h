#pragma once
// Datasheet model of the Dallas DS2502, DS2505 and DS2506 1-Wire add-only memories, as the
// hand-wired hook-up presents them: pin 1 ground, pin 2 the 1-Wire data line, which the part
// only ever pulls low. Timed on the virtual clock from the line's edges, every figure taken at
// the end least forgiving to the master (OneWireTiming), so a master that works with the model
// works with any part:
//   - a low of at least resetLowNs is a reset, answered by a presence pulse that is low only in
//     the window every part guarantees;
//   - shorter lows are time slots: a write slot's low up to oneMaxLowNs is a 1, from
//     zeroMinLowNs on a 0; a read slot's 0 holds the line low for holdNs from the fall;
//   - the program voltage on the line for ProgramPulseMinNs to ProgramPulseMaxNs, straight
//     after the part sent the CRC of a write, programs the addressed byte (bits only ever go
//     1 -> 0) unless the status memory write-protects it.
// Byte streams and CRCs follow the parts' ROM, read memory, read data with CRC (DS2502),
// extended read (DS2505/06), read status, write memory and write status commands. Several parts
// may share one line: Match ROM selects one by its 64-bit ROM, Search ROM sends each ROM bit
// and its complement and drops out on the master's other direction, and whatever more than one
// part sends meets on the line as their wired-AND (the hook-up's business).

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/part.h"

namespace sim {

enum class OneWireKind : uint8_t { DS2502, DS2505, DS2506 };

// The part's side of the slot timing, in virtual nanoseconds.
struct OneWireTiming {
    // A low this long is a reset. Every part takes 480 µs (tRSTL); a real part's own threshold
    // lies somewhere below, which a master must not depend on.
    uint64_t resetLowNs = 480'000;
    // A part starts its presence pulse 15-60 µs after the release and holds it 60-240 µs, so only
    // 60-75 µs after the release is certain: the model is low just then.
    uint64_t presenceFromNs = 60'000;
    uint64_t presenceToNs = 75'000;
    // A part samples a write slot somewhere 15-60 µs after the fall: a low up to 15 µs is surely
    // a 1 and one from 60 µs on surely a 0. The model takes a low between as the other bit.
    uint64_t oneMaxLowNs = 15'000;
    uint64_t zeroMinLowNs = 60'000;
    // A 0 of a read slot is certain only up to 15 µs after the fall (tRDV).
    uint64_t holdNs = 15'000;
};

inline constexpr uint64_t ProgramPulseMinNs = 480'000;
inline constexpr uint64_t ProgramPulseMaxNs = 5'000'000;
inline constexpr Millivolts ProgramMinMv = 11'500;
inline constexpr Millivolts ProgramMaxMv = 12'000;

struct OneWireFaults {
    // Every n-th byte the part sends has one bit flipped (0 = a clean line). Only bytes the master
    // reads count (a byte is made when the master's first read slot asks for it). The bit moves
    // on with every spoiled byte, so two reads of one location never agree by accident.
    uint32_t noisyEvery = 0;
    // The part stops answering after this many resets (0 = never): it was pulled out.
    uint32_t answersResets = 0;
};

class Ds250x : public Part {
public:
    explicit Ds250x(OneWireKind kind);

    const std::string& name() const override { return name_; }
    int pinCount() const override { return 2; }
    std::span<const uint8_t> dataPins() const override { return DataPin; }
    uint8_t vccPin() const override { return 2; }  // parasite power from the data line
    uint8_t gndPin() const override { return 1; }

    void update(const ChipPins& pins, uint64_t nowNs) override;
    DataDrive drive(uint64_t nowNs) override;
    bool followsTime() const override { return true; }

    std::span<uint8_t> contents() override { return memory_; }
    uint8_t blankValue() const override { return 0xFF; }
    bool uvErase() override { return false; }  // add-only: nothing brings a bit back to 1
    void setFaults(const CellFaults& faults) override { cellFaults_ = faults; }

    // The status memory as the part's address space (unimplemented addresses read FF).
    std::span<uint8_t> status() { return status_; }
    // The 64-bit ROM: family code, 48-bit serial number (low byte first), CRC8.
    const std::array<uint8_t, 8>& rom() const { return rom_; }
    void setSerial(uint64_t serial48);
    uint64_t serial() const {
        uint64_t serial48 = 0;
        for (int i = 6; i >= 1; --i) serial48 = (serial48 << 8) | rom_[static_cast<size_t>(i)];
        return serial48;
    }
    // The family code the ROM answers (a UniqueWare part's own, say); 0 keeps the kind's.
    void setFamily(uint8_t family);
    void setLineFaults(const OneWireFaults& faults) { lineFaults_ = faults; }
    void setTiming(const OneWireTiming& timing) { timing_ = timing; }
    const OneWireTiming& timing() const { return timing_; }
    // Pulled out of (false) or put back into (true) the hook-up.
    void setConnected(bool connected) { connected_ = connected; }
    bool connected() const { return connected_; }

    uint32_t resets() const { return resets_; }
    uint32_t programPulses() const { return pulses_; }

    static uint8_t crc8(uint8_t crc, uint8_t byte);
    static uint16_t crc16(uint16_t crc, uint8_t byte);

private:
    enum class Level : uint8_t { Low, High, Program };
    enum class Phase : uint8_t {
        Idle,        // waiting for a reset
        RomCommand,  // receiving the ROM command
        SendRom,     // sending the ROM
        MemCommand,  // receiving the memory command
        Address,     // receiving TA1, TA2
        WriteData,   // receiving the byte to write
        SendStream,  // sending a read stream, a write's CRC or its read-back
        MatchRom,    // receiving the 64 ROM bits of Match ROM
        SearchRom,   // Search ROM: a ROM bit, its complement, the master's direction
    };
    enum class Stream : uint8_t { Read, WriteCrc, ReadBack };
    // Where a read stream stands.
    enum class Stage : uint8_t {
        HeaderCrc,       // DS2502: the CRC8 of command and address
        Redirection,     // extended read: the page's redirection byte
        RedirectionCrc,  // extended read: the inverted CRC-16 up to the redirection byte
        Data,            // the segment's bytes, pointer_ to end_
        DataCrc,         // the segment's CRC: CRC8, or CRC-16 inverted, low byte first
        Ones,            // past the end: the part leaves the line high
    };

    static constexpr uint8_t DataPin[1] = {2};

    void onFall(uint64_t nowNs);
    void onRise(uint64_t nowNs);
    void onPulse(uint64_t widthNs, Millivolts level);
    void reset(uint64_t nowNs);
    bool writtenBit(uint64_t lowNs) const;
    void receiveBit(bool bit);
    bool romBit(int index) const { return (rom_[static_cast<size_t>(index / 8)] >> (index % 8)) & 1; }
    // Match ROM and Search ROM, one bit the master wrote; a ROM bit that differs drops the part.
    void romBitWritten(bool bit);
    bool sendsBit() const {
        return phase_ == Phase::SendRom || phase_ == Phase::SendStream ||
               (phase_ == Phase::SearchRom && searchStep_ < 2);
    }
    void receiveByte(uint8_t byte);
    bool nextBit();
    uint8_t nextByte();
    void startRead();
    void startWriteCrc();
    uint8_t readStreamByte();
    uint8_t crcByte();
    void nextSegment();

    std::span<uint8_t> target() {
        return writeStatus_ ? std::span<uint8_t>(status_) : std::span<uint8_t>(memory_);
    }
    uint32_t readSpace() const {
        return static_cast<uint32_t>(readsStatus_ ? status_.size() : memory_.size());
    }
    uint8_t redirectionOf(uint32_t page) const;
    bool programmable(uint32_t address) const;
    uint8_t readCell(uint32_t address) const;
    bool isDs2502() const { return kind_ == OneWireKind::DS2502; }

    OneWireKind kind_;
    std::string name_;
    std::vector<uint8_t> memory_;
    std::vector<uint8_t> status_;
    std::vector<bool> statusImplemented_;
    uint8_t family_ = 0;
    std::array<uint8_t, 8> rom_{};
    CellFaults cellFaults_;
    OneWireFaults lineFaults_;
    OneWireTiming timing_;
    bool connected_ = true;

    // The line.
    Level level_ = Level::Low;  // the safe state holds it low
    uint64_t fallNs_ = 0;
    uint64_t programStartNs_ = 0;
    Millivolts programMv_ = 0;
    uint64_t presenceFromNs_ = 0, presenceToNs_ = 0;
    uint64_t holdUntilNs_ = 0;
    bool readSlot_ = false;

    // The protocol.
    Phase phase_ = Phase::Idle;
    uint8_t rxByte_ = 0;
    int romIndex_ = 0;    // Match ROM and Search ROM: the ROM bit in hand
    int searchStep_ = 0;  // Search ROM: 0 sends the bit, 1 its complement, 2 takes the direction
    int rxBits_ = 0;
    uint8_t command_ = 0;
    uint16_t address_ = 0;
    int addressBytes_ = 0;
    uint8_t data_ = 0;
    bool firstWrite_ = true;
    bool writeStatus_ = false;
    bool armed_ = false;  // the write's CRC is out: a program pulse may follow
    Stream stream_ = Stream::Read;
    Stage stage_ = Stage::Ones;
    bool readsStatus_ = false;       // the read stream's space: status memory or data memory
    bool sendsRedirection_ = false;  // extended read
    uint32_t segmentBytes_ = 0;      // bytes per CRC-closed segment; 0 = one segment to the end
    uint32_t pointer_ = 0;
    uint32_t end_ = 0;  // last address of the stream's current segment
    uint16_t crc_ = 0;
    int crcBytesLeft_ = 0;
    uint8_t txByte_ = 0xFF;
    int txBits_ = 0;  // bits of txByte_ still to send
    uint32_t sentBytes_ = 0;
    uint32_t spoiled_ = 0;
    uint32_t resets_ = 0;
    uint32_t pulses_ = 0;
};

}  // namespace sim
