#include "sim/fixtures.h"

#include <bit>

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

namespace {

PinSet PinBit(int pin) { return PinSet{1} << pin; }

// Where a bare chip's data pins land: bottom-aligned, the right way round.
std::array<int8_t, 16> BareSocketDataBits(const Part& part) {
    std::array<int8_t, 16> bits;
    bits.fill(-1);
    const auto data = part.dataPins();
    for (size_t i = 0; i < data.size() && i < bits.size(); ++i)
        bits[i] = static_cast<int8_t>(DataBitOfLine(BareSocketLine(part.pinCount(), data[i], false)));
    return bits;
}

// Where an unbuffered adapter's traces take the chip's data pins (the buffered boards drive the
// bus through their 74245s instead).
std::array<int8_t, 16> AdapterDataBits(const AdapterBoard& board, const Part& part) {
    std::array<int8_t, 16> bits;
    bits.fill(-1);
    if (board.lanes != LaneScheme::None) return bits;
    const auto data = part.dataPins();
    for (size_t i = 0; i < data.size() && i < bits.size(); ++i)
        for (const Trace& t : board.traces)
            if (t.chipPin == data[i]) bits[i] = static_cast<int8_t>(DataBitOfLine(t.line));
    return bits;
}

// The lines the 74245s of the buffered boards follow: their supply s32, the lane select s12,
// the direction s24 and the data lines.
constexpr LineSet LaneLines = [] {
    LineSet lines = LineSet{1} << 32 | LineSet{1} << 12 | LineSet{1} << 24;
    for (uint8_t line : DataLines) lines |= LineSet{1} << line;
    return lines;
}();

}  // namespace

DataLanes::DataLanes(const std::array<int8_t, 16>& busBitOfData) {
    for (unsigned v = 0; v < 256; ++v) {
        for (int i = 0; i < 8; ++i) {
            if (!((v >> i) & 1)) continue;
            if (busBitOfData[i] >= 0) low_[v] |= static_cast<uint8_t>(1u << busBitOfData[i]);
            if (busBitOfData[8 + i] >= 0) high_[v] |= static_cast<uint8_t>(1u << busBitOfData[8 + i]);
        }
    }
}

BareSocket::BareSocket(std::unique_ptr<Part> part, bool reversed)
    : part_(std::move(part)),
      reversed_(reversed),
      offset_((ZifLines - part_->pinCount()) / 2),
      chipPins_(AllPins & ((PinSet{1} << (part_->pinCount() + 1)) - 1)),
      lanes_(BareSocketDataBits(*part_)) {
    for (int i = 0; i < 8; ++i) {
        const int line = DataLines[i];
        if (line > offset_ && line <= offset_ + part_->pinCount())
            coveredData_ |= static_cast<uint8_t>(1u << i);
    }
}

void BareSocket::update(const SocketLines& lines, LineSet changed, uint64_t nowNs) {
    const int n = part_->pinCount();
    if (reversed_) {
        // Turned round, the chip's ground pin lands on its package's supply line and its VCC
        // pin on ground: once that line is up, the chip's protection diodes pull every pin it
        // covers towards 0 V.
        reversePowered_ = lines.mv[BareSocketLine(n, part_->gndPin(), true)] > 2000;
        return;
    }
    // Pin p sits on line p + offset; the others keep what they were given before.
    pins_.changed = (changed >> offset_) & chipPins_;
    for (PinSet m = pins_.changed; m != 0; m &= m - 1) {
        const int pin = std::countr_zero(m);
        pins_.mv[pin] = lines.mv[pin + offset_];
    }
    part_->update(pins_, nowNs);
}

BusDrive BareSocket::drive(uint64_t nowNs) {
    if (reversed_) {
        BusDrive bus;
        if (reversePowered_) bus.clampLow = coveredData_;
        return bus;
    }
    return lanes_.onBus(part_->drive(nowNs));
}

AdapterFixture::AdapterFixture(const AdapterBoard& board, std::unique_ptr<Part> part)
    : board_(board), part_(std::move(part)), lanes_(AdapterDataBits(board_, *part_)) {
    for (uint8_t d : part_->dataPins()) dataPins_ |= PinBit(d);
    for (const Trace& t : board_.traces) {
        // On the buffered boards the 74245s drive the chip's data pins whatever a trace says.
        if (board_.lanes == LaneScheme::Buffered245 && (dataPins_ & PinBit(t.chipPin))) continue;
        pinsOnLine_[t.line] |= PinBit(t.chipPin);
        tracedLines_ |= LineSet{1} << t.line;
    }
}

void AdapterFixture::update(const SocketLines& lines, LineSet changed, uint64_t nowNs) {
    // Traced pins follow their lines; the others stay at 0 V from construction.
    PinSet moved = 0;
    for (LineSet m = changed & tracedLines_; m != 0; m &= m - 1) {
        const int line = std::countr_zero(m);
        const PinSet pins = pinsOnLine_[line];
        for (PinSet p = pins; p != 0; p &= p - 1) pins_.mv[std::countr_zero(p)] = lines.mv[line];
        moved |= pins;
    }
    if (board_.lanes == LaneScheme::Buffered245 && (changed & LaneLines)) {
        followLanes(lines);
        moved |= dataPins_;
    }
    pins_.changed = moved;
    part_->update(pins_, nowNs);
}

void AdapterFixture::followLanes(const SocketLines& lines) {
    const Millivolts vcc = lines.mv[32];  // the board runs from the socket's s32 supply
    buffersPowered_ = vcc > 2000;
    highLane_ = lines.mv[12] * 2 > vcc;
    chipToSocket_ = lines.mv[24] * 2 < vcc;
    // 10 kΩ pull-ups on every chip data pin; the selected lane follows the socket's data lines
    // when the buffers point towards the chip.
    const auto data = part_->dataPins();
    for (size_t i = 0; i < data.size(); ++i) pins_.mv[data[i]] = vcc;
    if (buffersPowered_ && !chipToSocket_) {
        const size_t first = highLane_ ? 8 : 0;
        for (size_t i = 0; i < 8 && first + i < data.size(); ++i)
            pins_.mv[data[first + i]] = ((lines.data >> i) & 1) ? vcc : 0;
    }
}

BusDrive AdapterFixture::drive(uint64_t nowNs) {
    const DataDrive d = part_->drive(nowNs);
    if (board_.lanes == LaneScheme::Buffered245) {
        BusDrive bus;
        if (!buffersPowered_ || !chipToSocket_) return bus;
        // Undriven chip data pins sit at their pull-ups.
        const uint16_t word = static_cast<uint16_t>((d.value & d.mask) | ~d.mask);
        bus.mask = 0xFF;
        bus.value = static_cast<uint8_t>(highLane_ ? word >> 8 : word);
        return bus;
    }
    return lanes_.onBus(d);
}

}  // namespace sim
