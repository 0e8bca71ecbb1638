#pragma once
// What can sit in the ZIF socket: a bare 24/28/32-pin chip, bottom-aligned, the right way round
// or turned round; the Brisk, Tallow and Fennel adapter boards; the hand-wired 1-Wire hook-up.
// Each adapter is a table of chip pin -> socket line (the board's traces) plus, for the x16
// EPROM boards, the two 74245 lane buffers.

#include <memory>
#include <span>

#include "sim/part.h"

namespace sim {

// One trace of an adapter board: chip pin <- socket line (GroundLine for ground).
struct Trace {
    uint8_t chipPin;
    uint8_t line;
};

enum class LaneScheme : uint8_t {
    None,         // chip data pins reach the socket data lines through the trace table
    Buffered245,  // two 74245s: lane select s12 (0 = D0-7, 1 = D8-15), direction s24 (low = chip to socket)
};

struct AdapterBoard {
    const char* name;
    int chipPins;
    std::span<const Trace> traces;
    LaneScheme lanes;
};

extern const AdapterBoard BriskAdapter;   // 40-pin x16 EPROMs
extern const AdapterBoard TallowAdapter;  // 42-pin x16 EPROMs (48-pin ZIF on the board)
extern const AdapterBoard FennelAdapter;  // 44-pin x16 flash, run in byte mode
// The 1-Wire DS250x hook-up: data on s24 (10 kΩ from s24 to s18 for the read-back), ground s16.
extern const std::span<const Trace> OneWireHookupTraces;

// Socket line under chip pin `pin` of an n-pin part, bottom-aligned; reversed = turned round
// (rotated half a turn in the same rows).
int BareSocketLine(int pinCount, int pin, bool reversed);

// Which socket data line each chip data bit reaches, as a table per byte of the chip's data:
// turns what a chip drives into what the bus sees in two lookups.
class DataLanes {
public:
    // busBitOfData[i]: the socket data bit chip data bit i reaches, -1 none.
    explicit DataLanes(const std::array<int8_t, 16>& busBitOfData);
    BusDrive onBus(const DataDrive& d) const {
        return {.mask = map(d.mask), .value = map(static_cast<uint16_t>(d.value & d.mask))};
    }

private:
    uint8_t map(uint16_t bits) const { return static_cast<uint8_t>(low_[bits & 0xFF] | high_[bits >> 8]); }
    std::array<uint8_t, 256> low_{}, high_{};
};

class BareSocket : public Fixture {
public:
    BareSocket(std::unique_ptr<Part> part, bool reversed);

    void update(const SocketLines& lines, LineSet changed, uint64_t nowNs) override;
    BusDrive drive(uint64_t nowNs) override;
    bool followsTime() const override { return !reversed_ && part_->followsTime(); }
    uint64_t steadyUntil(uint64_t nowNs) override { return part_->steadyUntil(nowNs); }
    Part* part() override { return part_.get(); }

private:
    std::unique_ptr<Part> part_;
    bool reversed_;
    int offset_;
    PinSet chipPins_;
    DataLanes lanes_;
    uint8_t coveredData_ = 0;  // data lines under the chip's pins
    bool reversePowered_ = false;
    ChipPins pins_;
};

class AdapterFixture : public Fixture {
public:
    AdapterFixture(const AdapterBoard& board, std::unique_ptr<Part> part);

    void update(const SocketLines& lines, LineSet changed, uint64_t nowNs) override;
    BusDrive drive(uint64_t nowNs) override;
    bool followsTime() const override { return part_->followsTime(); }
    uint64_t steadyUntil(uint64_t nowNs) override { return part_->steadyUntil(nowNs); }
    Part* part() override { return part_.get(); }

private:
    // The 74245s of the buffered boards: which lane, which way, powered or not.
    void followLanes(const SocketLines& lines);

    const AdapterBoard& board_;
    std::unique_ptr<Part> part_;
    std::array<PinSet, LineCount> pinsOnLine_{};  // the board's traces, by socket line
    LineSet tracedLines_ = 0;
    PinSet dataPins_ = 0;
    DataLanes lanes_;
    ChipPins pins_;
    bool buffersPowered_ = false;
    bool highLane_ = false;
    bool chipToSocket_ = false;
};

}  // namespace sim
