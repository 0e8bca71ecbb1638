#include "sim/fixtures.h"

namespace sim {

namespace {

// Chip A0 sits on device A1 (s11): device A0 (s12) picks the byte lane, so a word-wide chip
// gives a Lo/Hi image and DeviceEnd = 2 x words - 1 fits every size.
// clang-format off
constexpr Trace BriskTraces[] = {
    {21, 11}, {22, 10}, {23, 9},  {24, 8},  {25, 7},  {26, 6},  {27, 5},   // A0..A6
    {28, 27}, {29, 26}, {31, 23}, {32, 25}, {33, 4},  {34, 28}, {35, 29},  // A7..A13
    {36, 3},  {37, 2},  {38, 30},                                          // A14..A16
    {39, 31},                                                              // /PGM or A17
    {1, 1},   {2, 22},  {20, 24}, {40, 32}, {11, GroundLine}, {30, GroundLine},
};

constexpr Trace TallowTraces[] = {
    {10, 11}, {9, 10},  {8, 9},   {7, 8},   {6, 7},   {5, 6},   {4, 5},    // A0..A6
    {3, 27},  {41, 26}, {40, 23}, {39, 25}, {38, 4},  {37, 28}, {36, 29},  // A7..A13
    {35, 3},  {34, 2},  {33, 30}, {2, 31},                                 // A14..A17
    {1, Aux0 + 0},  {42, Aux0 + 1},                                      // A18, A19
    {32, 1},                                                               // BYTE/VPP or A20
    {11, 22}, {13, 24}, {22, 32}, {12, GroundLine}, {31, GroundLine},
};

// Byte mode: BYTE# (33) grounded, DQ15/A-1 (31) is the lane bit from AUX0. Pins 45 and 46 are
// the board's A19 and A20 contacts for the larger dies.
constexpr Trace FennelTraces[] = {
    {11, 12}, {10, 11}, {9, 10},  {8, 9},   {7, 8},   {6, 7},   {5, 6},   {4, 5},  // A0..A7
    {42, 27}, {41, 26}, {40, 23}, {39, 25}, {38, 4},  {37, 28}, {36, 29}, {35, 3},  // A8..A15
    {34, 2},  {3, 30},  {2, Aux0 + 1}, {45, Aux0 + 2}, {46, Aux0 + 3},           // A16..A20
    {31, Aux0 + 0},
    {12, 22}, {14, 24}, {43, 31}, {1, 1}, {44, 1}, {33, GroundLine},
    {15, 13}, {17, 14}, {19, 15}, {21, 17}, {24, 18}, {26, 19}, {28, 20}, {30, 21},  // DQ0..DQ7
    {23, 32}, {13, GroundLine}, {32, GroundLine},
};

constexpr Trace OneWireTraces[] = {{1, GroundLine}, {2, 24}};

}  // namespace

const AdapterBoard BriskAdapter{.name = "Brisk", .chipPins = 40, .traces = BriskTraces, .lanes = LaneScheme::Buffered245};
const AdapterBoard TallowAdapter{.name = "Tallow", .chipPins = 42, .traces = TallowTraces, .lanes = LaneScheme::Buffered245};
const AdapterBoard FennelAdapter{.name = "Fennel", .chipPins = 46, .traces = FennelTraces, .lanes = LaneScheme::None};
const std::span<const Trace> OneWireHookupTraces{OneWireTraces};
// clang-format on

int BareSocketLine(int pinCount, int pin, bool reversed) {
    const int offset = (ZifLines - pinCount) / 2;
    if (reversed) pin = (pin - 1 + pinCount / 2) % pinCount + 1;
    return pin + offset;
}

BareSocket::BareSocket(std::unique_ptr<Part> part, bool reversed)
    : part_(std::move(part)), reversed_(reversed), offset_((ZifLines - part_->pinCount()) / 2) {
    busBitOfData_.fill(-1);
    const auto data = part_->dataPins();
    for (size_t i = 0; i < data.size() && i < busBitOfData_.size(); ++i)
        busBitOfData_[i] = static_cast<int8_t>(DataBitOfLine(BareSocketLine(part_->pinCount(), data[i], false)));
    for (int i = 0; i < 8; ++i) {
        const int line = DataLines[i];
        if (line > offset_ && line <= offset_ + part_->pinCount()) coveredData_ |= static_cast<uint8_t>(1u << i);
    }
}

void BareSocket::update(const SocketLines& lines, uint64_t nowNs) {
    const int n = part_->pinCount();
    if (reversed_) {
        // Turned round, the chip's ground pin lands on its package's supply line and its VCC
        // pin on ground: once that line is up, the chip's protection diodes pull every pin it
        // covers towards 0 V.
        reversePowered_ = lines.mv[BareSocketLine(n, part_->gndPin(), true)] > 2000;
        return;
    }
    for (int pin = 1; pin <= n; ++pin) pins_.mv[pin] = lines.mv[pin + offset_];
    part_->update(pins_, nowNs);
}

BusDrive BareSocket::drive(uint64_t nowNs) {
    BusDrive bus;
    if (reversed_) {
        if (reversePowered_) bus.clampLow = coveredData_;
        return bus;
    }
    const DataDrive d = part_->drive(nowNs);
    if (!d.mask) return bus;
    for (size_t i = 0; i < busBitOfData_.size(); ++i) {
        const int b = busBitOfData_[i];
        if (b < 0 || !((d.mask >> i) & 1)) continue;
        bus.mask |= static_cast<uint8_t>(1u << b);
        if ((d.value >> i) & 1) bus.value |= static_cast<uint8_t>(1u << b);
    }
    return bus;
}

AdapterFixture::AdapterFixture(const AdapterBoard& board, std::unique_ptr<Part> part)
    : board_(board), part_(std::move(part)) {
    busBitOfData_.fill(-1);
    if (board_.lanes == LaneScheme::None) {
        const auto data = part_->dataPins();
        for (size_t i = 0; i < data.size() && i < busBitOfData_.size(); ++i)
            for (const Trace& t : board_.traces)
                if (t.chipPin == data[i]) busBitOfData_[i] = static_cast<int8_t>(DataBitOfLine(t.line));
    }
}

void AdapterFixture::update(const SocketLines& lines, uint64_t nowNs) {
    // Every traced pin (and every data pin on the buffered boards) is written on each update;
    // the others stay at 0 V from construction.
    for (const Trace& t : board_.traces) pins_.mv[t.chipPin] = lines.mv[t.line];
    if (board_.lanes == LaneScheme::Buffered245) {
        const Millivolts vcc = lines.mv[32];  // the board runs from the socket's s32 supply
        buffersPowered_ = vcc > 2000;
        highLane_ = lines.mv[12] * 2 > vcc;
        chipToSocket_ = lines.mv[24] * 2 < vcc;
        // 10 kΩ pull-ups on every chip data pin; the selected lane follows the socket's data
        // lines when the buffers point towards the chip.
        const auto data = part_->dataPins();
        for (size_t i = 0; i < data.size(); ++i) pins_.mv[data[i]] = vcc;
        if (buffersPowered_ && !chipToSocket_) {
            const size_t first = highLane_ ? 8 : 0;
            for (size_t i = 0; i < 8 && first + i < data.size(); ++i)
                pins_.mv[data[first + i]] = ((lines.data >> i) & 1) ? vcc : 0;
        }
    }
    part_->update(pins_, nowNs);
}

BusDrive AdapterFixture::drive(uint64_t nowNs) {
    BusDrive bus;
    const DataDrive d = part_->drive(nowNs);
    if (board_.lanes == LaneScheme::Buffered245) {
        if (!buffersPowered_ || !chipToSocket_) return bus;
        // Undriven chip data pins sit at their pull-ups.
        const uint16_t word = static_cast<uint16_t>((d.value & d.mask) | ~d.mask);
        bus.mask = 0xFF;
        bus.value = static_cast<uint8_t>(highLane_ ? word >> 8 : word);
        return bus;
    }
    // The chip's outputs seldom change between two reads: reuse the last mapping.
    if (d.mask == lastDrive_.mask && d.value == lastDrive_.value) return lastBus_;
    for (size_t i = 0; i < busBitOfData_.size(); ++i) {
        const int b = busBitOfData_[i];
        if (b < 0 || !((d.mask >> i) & 1)) continue;
        bus.mask |= static_cast<uint8_t>(1u << b);
        if ((d.value >> i) & 1) bus.value |= static_cast<uint8_t>(1u << b);
    }
    lastDrive_ = d;
    lastBus_ = bus;
    return bus;
}

}  // namespace sim
