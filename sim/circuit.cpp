#include "sim/circuit.h"

#include <bit>

namespace sim {

namespace {

// The wiring table turned round, once at compile time, so that a latch write recomputes only the
// lines its changed bits drive: for each line its logic driver and its switch, and for each latch
// and each set of changed bits the lines they reach.
struct LineDrivers {
    Wire logic{};
    Wire closer{};  // a VPP or VCC switch, which overrides the logic level when closed
    // 1 where the line has that driver, 0 where not (a missing driver then reads low or open).
    uint8_t logicMask = 0;
    uint8_t closerMask = 0;
};

struct WiringIndex {
    std::array<LineDrivers, LineCount> lines{};
    std::array<std::array<LineSet, 256>, LatchCount> reach{};  // [latch][changed bits]
};

consteval WiringIndex IndexWires() {
    WiringIndex index;
    for (size_t i = 0; i < std::size(Wires); ++i) {
        const Wire& w = Wires[i];
        LineDrivers& d = index.lines[w.line];
        const bool logic = w.kind == WireKind::Logic;
        if (logic ? d.logicMask : d.closerMask)
            throw "a line with two logic drivers or two switches has no single level";
        (logic ? d.logic : d.closer) = w;
        (logic ? d.logicMask : d.closerMask) = 1;
        for (unsigned bits = 0; bits < 256; ++bits)
            if ((bits >> w.bit) & 1) index.reach[w.latch][bits] |= LineSet{1} << w.line;
    }
    return index;
}

constexpr WiringIndex Wiring = IndexWires();

}  // namespace

Circuit::Circuit() { recomputeAll(); }

bool Circuit::setLatch(int index, uint8_t value) {
    const uint8_t before = latches_[index];
    if (before == value) return false;
    latches_[index] = value;
    if (index == L10) return false;  // the data register reaches the socket only through setData
    if (!powered_) return false;
    if ((index == L2 || index == L3) && RailsFor(latches_[L2], latches_[L3]) != lines_.rails) {
        recomputeAll();  // every high level moves with the rails
    } else {
        for (LineSet m = Wiring.reach[index][before ^ value]; m != 0; m &= m - 1)
            recomputeLine(std::countr_zero(m));
    }
    return true;
}

// One line as recomputeAll sets it: the logic level, overridden by a closed switch.
void Circuit::recomputeLine(int line) {
    const LineDrivers& d = Wiring.lines[line];
    const bool high = ((latches_[d.logic.latch] >> d.logic.bit) & d.logicMask) != d.logic.inverted;
    const bool closed = ((latches_[d.closer.latch] >> d.closer.bit) & d.closerMask) != d.closer.inverted;
    const Millivolts rail = d.closer.kind == WireKind::VccSwitch ? lines_.rails.vcc : lines_.rails.vpp;
    setLine(line, closed ? rail : high ? lines_.rails.vcc : 0);
}

bool Circuit::setData(uint8_t data) {
    const uint8_t moved = lines_.data ^ data;
    if (!moved) return false;
    lines_.data = data;
    if (!powered_) return false;  // the lines follow at power-up (recomputeAll)
    // While powered each data line stands at its bit's level: only the moved bits change.
    for (unsigned m = moved; m != 0; m &= m - 1) {
        const int bit = std::countr_zero(m);
        setLine(DataLines[bit], ((data >> bit) & 1) ? lines_.rails.vcc : 0);
    }
    return true;
}

bool Circuit::setPowered(bool on) {
    if (powered_ == on) return false;
    powered_ = on;
    recomputeAll();
    return true;
}

void Circuit::recomputeAll() {
    changed_ = AllLines;
    lines_.mv.fill(0);
    if (!powered_) {
        lines_.rails = {};
        return;
    }
    lines_.rails = RailsFor(latches_[L2], latches_[L3]);
    const Millivolts high = lines_.rails.vcc;
    // Logic levels first, then the switches, which override them.
    for (const Wire& w : Wires) {
        if (w.kind != WireKind::Logic) continue;
        const bool bit = (latches_[w.latch] >> w.bit) & 1;
        lines_.mv[w.line] = (bit != w.inverted) ? high : 0;
    }
    for (const Wire& w : Wires) {
        if (w.kind == WireKind::Logic) continue;
        const bool bit = (latches_[w.latch] >> w.bit) & 1;
        if (bit == w.inverted) continue;  // open
        lines_.mv[w.line] = (w.kind == WireKind::VccSwitch) ? lines_.rails.vcc : lines_.rails.vpp;
    }
    lines_.mv[GroundLine] = 0;
    for (int i = 0; i < 8; ++i) lines_.mv[DataLines[i]] = ((lines_.data >> i) & 1) ? high : 0;
}

}  // namespace sim
