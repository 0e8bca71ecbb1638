#include "sim/circuit.h"

namespace sim {

Circuit::Circuit() { recomputeAll(); }

bool Circuit::setLatch(int index, uint8_t value) {
    if (latches_[index] == value) return false;
    latches_[index] = value;
    if (index == L10) return false;  // the data register reaches the socket only through setData
    if (!powered_) return false;
    if (index == L9) {
        recomputeLatch9();
    } else {
        recomputeAll();
    }
    return true;
}

bool Circuit::setData(uint8_t data) {
    if (lines_.data == data) return false;
    lines_.data = data;
    if (!powered_) return false;
    for (int i = 0; i < 8; ++i) lines_.mv[DataLines[i]] = ((data >> i) & 1) ? lines_.rails.vcc : 0;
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
    for (int bit = 0; bit < 8; ++bit) lines_.mv[12 - bit] = ((v >> bit) & 1) ? high : 0;
}

void Circuit::recomputeAll() {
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
