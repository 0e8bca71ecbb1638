#pragma once
// The programmer's circuit: six latches that drive the ZIF socket's lines, its supplies and
// the data bus driver. The wiring is data (Wires below, documented in sim/README.md as a
// table of latch bit to socket pin); the Circuit turns latch values into line voltages.
//
// Socket lines are numbered like the 32-pin ZIF (1..32); 33..36 are the AUX0..AUX3 header
// beside it, which only the adapters use.

#include <array>
#include <cstdint>
#include <span>

namespace sim {

using Millivolts = int32_t;

// The six latches, by position in the latch file.
enum LatchIndex : uint8_t { L1 = 0, L2, L3, L9, L10, L11, LatchCount };

// The latch a control-port code (bits 0, 1, 3) addresses, or -1 (codes 0 and 8 address none).
constexpr int LatchForCode(uint8_t code) {
    switch (code) {
        // clang-format off
        case 0x01: return L1;
        case 0x02: return L2;
        case 0x03: return L3;
        case 0x09: return L9;
        case 0x0A: return L10;
        case 0x0B: return L11;
        default: return -1;
            // clang-format on
    }
}

inline constexpr int ZifLines = 32;
inline constexpr int Aux0 = 33;  // AUX0..AUX3 = 33..36
inline constexpr int LineCount = 37;
inline constexpr int GroundLine = 16;

// A set of socket lines, bit n = line n.
using LineSet = uint64_t;
inline constexpr LineSet AllLines = (LineSet{1} << LineCount) - 1;

// Socket lines of the data bus D0..D7.
inline constexpr std::array<uint8_t, 8> DataLines = {13, 14, 15, 17, 18, 19, 20, 21};
// Data bit carried by a socket line, or -1.
constexpr int DataBitOfLine(int line) {
    for (int i = 0; i < 8; ++i)
        if (DataLines[i] == line) return i;
    return -1;
}

enum class WireKind : uint8_t {
    Logic,      // push-pull output between 0 V and the VCC rail (s28/s30 can source supply current)
    VppSwitch,  // closes the VPP rail onto the line, overriding its logic level
    VccSwitch,  // closes the VCC rail onto the line
};

struct Wire {
    uint8_t latch;  // LatchIndex
    uint8_t bit;
    uint8_t line;
    bool inverted;  // Logic: the line is NOT the bit. Switches: closed when the bit is 0
    WireKind kind;
};

// Latch bit -> socket line. Bits not listed here are supply controls (see RailsFor) or
// not connected (Latch2 bit 6).
// clang-format off
inline constexpr Wire Wires[] = {
    // Latch9: A0..A7 of a bottom-aligned 32-pin part.
    {L9, 0, 12, false, WireKind::Logic}, {L9, 1, 11, false, WireKind::Logic},
    {L9, 2, 10, false, WireKind::Logic}, {L9, 3, 9, false, WireKind::Logic},
    {L9, 4, 8, false, WireKind::Logic},  {L9, 5, 7, false, WireKind::Logic},
    {L9, 6, 6, false, WireKind::Logic},  {L9, 7, 5, false, WireKind::Logic},
    // Latch11.
    {L11, 0, 27, false, WireKind::Logic}, {L11, 1, 26, false, WireKind::Logic},
    {L11, 2, 23, false, WireKind::Logic}, {L11, 3, 25, false, WireKind::Logic},
    {L11, 4, 4, false, WireKind::Logic},  {L11, 5, 28, true, WireKind::Logic},  // 24-pin VCC
    {L11, 6, 29, false, WireKind::Logic}, {L11, 7, 3, false, WireKind::Logic},
    // Latch1.
    {L1, 0, 2, false, WireKind::Logic},  {L1, 1, 30, true, WireKind::Logic},  // 28-pin VCC
    {L1, 2, 31, false, WireKind::Logic}, {L1, 3, 1, false, WireKind::Logic},
    {L1, 4, 24, false, WireKind::Logic}, {L1, 7, 22, false, WireKind::Logic},
    {L1, 5, 25, true, WireKind::VppSwitch}, {L1, 6, 24, true, WireKind::VppSwitch},
    // Latch2: switches (bit 3 data driver, bits 4, 5, 7 supply levels, bit 6 not connected).
    {L2, 0, 1, true, WireKind::VppSwitch}, {L2, 1, 3, true, WireKind::VppSwitch},
    {L2, 2, 32, true, WireKind::VccSwitch},
    // Latch3: the AUX header, and the VH switch onto A9 (active high).
    {L3, 0, Aux0 + 0, false, WireKind::Logic}, {L3, 1, Aux0 + 1, false, WireKind::Logic},
    {L3, 2, Aux0 + 2, false, WireKind::Logic}, {L3, 3, Aux0 + 3, false, WireKind::Logic},
    {L3, 6, 26, false, WireKind::VppSwitch},
};
// clang-format on

// Latch values at power-up: the board's reset puts it in the safe state (socket dead).
inline constexpr std::array<uint8_t, LatchCount> PowerUpLatches = {0x62, 0x3F, 0x10, 0x00, 0x00, 0x20};

struct Rails {
    Millivolts vcc = 0;  // the logic-high level and the supply of s28, s30, s32
    Millivolts vpp = 0;  // behind every VPP/VH switch
    bool operator==(const Rails&) const = default;
};

// Supply levels from Latch2 and Latch3.
constexpr Rails RailsFor(uint8_t latch2, uint8_t latch3) {
    Rails r;
    r.vcc = (latch3 & 0x10) ? ((latch2 & 0x80) ? 6250 : 5000) : 3300;
    if (latch3 & 0x20) {
        r.vpp = (latch2 & 0x20) ? 12000 : (latch2 & 0x10) ? 20250 : 24250;
        if (latch3 & 0x80) r.vpp += 750;
    }
    return r;
}

// Everything the socket sees: line voltages (data lines as the programmer side drives or
// holds them), the rails, and the programmer-side data byte.
struct SocketLines {
    std::array<Millivolts, LineCount> mv{};
    Rails rails;
    uint8_t data = 0;
};

class Circuit {
public:
    Circuit();

    uint8_t latch(int index) const { return latches_[index]; }
    // Loads a latch. Returns true when any socket line other than the data lines changed.
    bool setLatch(int index, uint8_t value);
    // The programmer-side levels of the data lines (its driver, or what the bus holds).
    // Returns true when they changed.
    bool setData(uint8_t data);
    bool driverEnabled() const { return !(latches_[L2] & 0x08); }
    // Power pack on or off. Off: every line at 0 V. Returns true when lines changed.
    bool setPowered(bool on);
    bool powered() const { return powered_; }

    const SocketLines& lines() const { return lines_; }
    // The lines whose level changed since the last call (every line at first and after a
    // change of the rails or the power), so that what sits in the socket looks at those alone.
    LineSet takeChanged() {
        const LineSet changed = changed_;
        changed_ = 0;
        return changed;
    }
    // Something new in the socket has seen no line yet.
    void markAllChanged() { changed_ = AllLines; }

private:
    void recomputeAll();
    void recomputeLine(int line);
    void setLine(int line, Millivolts mv) {
        if (lines_.mv[line] == mv) return;
        lines_.mv[line] = mv;
        changed_ |= LineSet{1} << line;
    }

    std::array<uint8_t, LatchCount> latches_ = PowerUpLatches;
    bool powered_ = true;
    SocketLines lines_;
    LineSet changed_ = AllLines;
};

}  // namespace sim
