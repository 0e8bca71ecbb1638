#include "sim/circuit.h"

namespace sim {

namespace {

// The wiring table turned round, once at compile time, so that a latch write recomputes only the
// lines that latch drives: for each line its logic driver and its switch (an index into Wires,
// -1 for none), and for each latch the lines it reaches.
struct LineDrivers {
    int8_t logic = -1;
    int8_t closer = -1;  // a VPP or VCC switch, which overrides the logic level when closed
};

struct LatchReach {
    std::array<uint8_t, 8> lines{};
    uint8_t count = 0;
};

struct WiringIndex {
    std::array<LineDrivers, LineCount> lines{};
    std::array<LatchReach, LatchCount> latches{};
};

consteval WiringIndex IndexWires() {
    WiringIndex index;
    for (size_t i = 0; i < std::size(Wires); ++i) {
        const Wire& w = Wires[i];
        int8_t& slot = w.kind == WireKind::Logic ? index.lines[w.line].logic : index.lines[w.line].closer;
        if (slot >= 0) throw "a line with two logic drivers or two switches has no single level";
        slot = static_cast<int8_t>(i);
        LatchReach& reach = index.latches[w.latch];
        bool known = false;
        for (uint8_t k = 0; k < reach.count; ++k) known = known || reach.lines[k] == w.line;
        if (!known) reach.lines[reach.count++] = w.line;
    }
    return index;
}

constexpr WiringIndex Wiring = IndexWires();

}  // namespace

Circuit::Circuit() { recomputeAll(); }

bool Circuit::setLatch(int index, uint8_t value) {
    if (latches_[index] == value) return false;
    latches_[index] = value;
    if (index == L10) return false;  // the data register reaches the socket only through setData
    if (!powered_) return false;
    if (index == L9) {
        recomputeLatch9();
    } else if ((index == L2 || index == L3) && RailsFor(latches_[L2], latches_[L3]) != lines_.rails) {
        recomputeAll();  // every high level moves with the rails
    } else {
        const LatchReach& reach = Wiring.latches[index];
        for (uint8_t k = 0; k < reach.count; ++k) recomputeLine(reach.lines[k]);
    }
    return true;
}

// One line as recomputeAll sets it: the logic level, overridden by a closed switch.
void Circuit::recomputeLine(int line) {
    const LineDrivers& d = Wiring.lines[line];
    Millivolts mv = 0;
    if (d.logic >= 0) {
        const Wire& w = Wires[d.logic];
        if (((latches_[w.latch] >> w.bit) & 1) != w.inverted) mv = lines_.rails.vcc;
    }
    if (d.closer >= 0) {
        const Wire& w = Wires[d.closer];
        if (((latches_[w.latch] >> w.bit) & 1) != w.inverted)
            mv = w.kind == WireKind::VccSwitch ? lines_.rails.vcc : lines_.rails.vpp;
    }
    setLine(line, mv);
}

bool Circuit::setData(uint8_t data) {
    if (lines_.data == data) return false;
    lines_.data = data;
    if (!powered_) return false;
    for (int i = 0; i < 8; ++i) setLine(DataLines[i], ((data >> i) & 1) ? lines_.rails.vcc : 0);
    return true;
}

bool Circuit::setPowered(bool on) {
    if (powered_ == on) return false;
    powered_ = on;
    recomputeAll();
    return true;
}

void Circuit::recomputeLatch9() {
    const Millivolts high = lines_.rails.vcc;
    const uint8_t v = latches_[L9];
    // s12..s5 carry bits 0..7 (the first eight wires of Wires).
    for (int bit = 0; bit < 8; ++bit) setLine(12 - bit, ((v >> bit) & 1) ? high : 0);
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
