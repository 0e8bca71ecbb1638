#pragma once
// The control states of every family: the Latch11, Latch1 and Latch2 values that put a chip into
// read mode and into program mode, the Latch2 value after each program pulse, and the extra
// step that program mode runs. Written once, keyed by FamilyCode; a family without a row enters
// no state.

#include <array>
#include <cstdint>
#include <optional>

namespace engine {

// A state's Latch2 value: VppLatch2 AND mask, or a constant that ignores the voltage.
struct Latch2Rule {
    bool fromVpp;
    uint8_t value;  // the mask when fromVpp, else the constant

    constexpr uint8_t apply(int32_t vppLatch2) const {
        return fromVpp ? static_cast<uint8_t>(vppLatch2 & value) : value;
    }
};
constexpr Latch2Rule VppAnd(uint8_t mask) { return {true, mask}; }
constexpr Latch2Rule Fixed(uint8_t value) { return {false, value}; }

// One mode of one family. A state with a second Latch1 value is applied twice: first with
// `latch1`, then with `latch1Then`.
struct ModeValues {
    uint8_t latch11;
    uint8_t latch1;
    std::optional<uint8_t> latch1Then;
    Latch2Rule latch2;
};

// AfterPulseLatch2 from the program state's Latch2 value S.
enum class AfterPulse {
    Or08,         // S OR 0x08
    Or09,         // S OR 0x09
    Or08Clear80,  // (S OR 0x08) AND 0x7F
};

enum class ExtraStep {
    None,
    SstUnprotectFirst,        // before the program values: the SST unprotect reads
    EepromProtectionDisable,  // 0x5555/0xAAAA with the EEPROM command write, 50 ms
    ShortProtectionDisable,   // 0x555/0x2AA with the family's write, 300 ms
    LongProtectionDisable,    // 0x5555/0x2AAA with the family's write, 300 ms
    LongDisableThenRewrite,   // as Long, then Latch1 and Latch2 back to the state's values
};

struct StateRow {
    int family;
    ModeValues read;
    ModeValues program;
    AfterPulse afterPulse;
    ExtraStep extra;
};

constexpr uint8_t applyAfterPulse(AfterPulse rule, uint8_t s) {
    switch (rule) {
        case AfterPulse::Or08:
            return static_cast<uint8_t>(s | 0x08);
        case AfterPulse::Or09:
            return static_cast<uint8_t>(s | 0x09);
        case AfterPulse::Or08Clear80:
            return static_cast<uint8_t>((s | 0x08) & 0x7F);
    }
    return s;
}

namespace state_rows {
using A = AfterPulse;
using X = ExtraStep;
constexpr std::nullopt_t once = std::nullopt;

// clang-format off
inline constexpr std::array StateTable{
    //       family  read: L11  L1    then  L2                program: L11 L1  then  L2             after-pulse    extra
    StateRow{ 1, {0x08, 0x62, once, VppAnd(0x7F)}, {0x08, 0x52, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{ 2, {0x00, 0x62, once, VppAnd(0x7F)}, {0x00, 0xF2, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{ 3, {0xE0, 0x60, once, VppAnd(0x7F)}, {0xE0, 0x70, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{ 4, {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0xF0, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{ 5, {0x20, 0x60, once, VppAnd(0x7F)}, {0x20, 0xF0, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{ 6, {0x08, 0x62, once, VppAnd(0x7F)}, {0x08, 0x72, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{ 7, {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0x70, once, VppAnd(0xF5)}, A::Or08Clear80, X::None},
    StateRow{ 8, {0x00, 0x62, once, VppAnd(0x7F)}, {0x00, 0x72, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{ 9, {0x04, 0xE2, once, VppAnd(0x7F)}, {0x04, 0xF2, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{10, {0xE0, 0x60, once, VppAnd(0x7F)}, {0xE0, 0xF0, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{11, {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0xF0, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{12, {0x20, 0x60, once, VppAnd(0x7F)}, {0x20, 0xF0, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{13, {0xE0, 0x60, once, VppAnd(0x7F)}, {0xE0, 0x70, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{15, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x6F, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{16, {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0xF0, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{17, {0x20, 0x60, once, VppAnd(0x7F)}, {0x20, 0xF0, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{18, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{19, {0xE0, 0x60, once, VppAnd(0x7F)}, {0xE0, 0x70, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{20, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{21, {0x20, 0x6A, once, VppAnd(0x7B)}, {0x20, 0xFA, once, VppAnd(0xF2)}, A::Or09,        X::None},
    StateRow{22, {0x20, 0x62, once, VppAnd(0x7B)}, {0x20, 0xF2, once, VppAnd(0xF3)}, A::Or08,        X::None},
    StateRow{23, {0x20, 0x6A, once, VppAnd(0x7B)}, {0x20, 0xFA, once, VppAnd(0xF2)}, A::Or09,        X::None},
    StateRow{24, {0x20, 0x62, once, VppAnd(0x7B)}, {0x20, 0xF2, once, VppAnd(0xF3)}, A::Or08,        X::None},
    StateRow{25, {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0xF0, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{30, {0x08, 0x62, once, VppAnd(0x7F)}, {0x08, 0x72, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{31, {0x60, 0x60, once, VppAnd(0x7F)}, {0x60, 0x70, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{33, {0x08, 0xF2, 0x62, Fixed(0x3F)},  {0x08, 0xF2, 0x72, Fixed(0x37)},  A::Or08Clear80, X::None},
    StateRow{34, {0x40, 0xF0, 0x60, Fixed(0x3F)},  {0x40, 0xF0, 0x70, Fixed(0x37)},  A::Or08Clear80, X::None},
    StateRow{35, {0x60, 0xF0, 0x60, Fixed(0x3F)},  {0x60, 0xF0, 0x70, Fixed(0x37)},  A::Or08Clear80, X::None},
    StateRow{36, {0x60, 0xF2, 0x62, Fixed(0x3B)},  {0x60, 0xF2, 0x72, Fixed(0x33)},  A::Or08Clear80, X::None},
    StateRow{37, {0x60, 0x60, once, VppAnd(0x7F)}, {0x60, 0x70, once, VppAnd(0xF7)}, A::Or08Clear80, X::EepromProtectionDisable},
    StateRow{38, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x76, once, VppAnd(0xF3)}, A::Or08Clear80, X::EepromProtectionDisable},
    StateRow{40, {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, Fixed(0x33)},  A::Or08Clear80, X::None},
    StateRow{41, {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, VppAnd(0xF3)}, A::Or08Clear80, X::SstUnprotectFirst},
    StateRow{42, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x76, once, VppAnd(0xF3)}, A::Or08Clear80, X::None},
    StateRow{43, {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, Fixed(0x33)},  A::Or08Clear80, X::None},
    StateRow{44, {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, Fixed(0x33)},  A::Or08Clear80, X::ShortProtectionDisable},
    StateRow{45, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF3)}, A::Or08Clear80, X::None},
    StateRow{50, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{51, {0x20, 0x6C, once, VppAnd(0x7B)}, {0x20, 0x7C, once, VppAnd(0xF2)}, A::Or08Clear80, X::None},
    StateRow{52, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{60, {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0x70, once, Fixed(0x37)},  A::Or08Clear80, X::LongDisableThenRewrite},
    StateRow{61, {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, Fixed(0x33)},  A::Or08Clear80, X::LongProtectionDisable},
    StateRow{70, {0x6C, 0x77, once, VppAnd(0x7B)}, {0x6C, 0x77, once, VppAnd(0x73)}, A::Or08Clear80, X::None},
    StateRow{71, {0x6C, 0x77, once, VppAnd(0x7B)}, {0x6C, 0x77, once, VppAnd(0x72)}, A::Or08Clear80, X::None},
    StateRow{80, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{81, {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF3)}, A::Or08Clear80, X::None},
};
// clang-format on
}  // namespace state_rows

using state_rows::StateTable;

constexpr const StateRow* FindStateRow(int family) {
    for (const auto& row : StateTable)
        if (row.family == family) return &row;
    return nullptr;
}

}  // namespace engine
