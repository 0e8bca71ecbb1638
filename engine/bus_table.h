#pragma once
// How each family's chip sits on the latches: its address layout (class) and its write strobe.
// Written once, keyed by FamilyCode; a family without a row loads no address and strobes nothing.

#include <array>
#include <optional>

#include "link/link.h"

namespace engine {

// The address layouts.
enum class AddressClass {
    J,  // byte-wide parts
    K,  // A16 on Latch1 bit 4
    B,  // A11 on Latch1 bit 7, fixed Latch11 bits
    C,  // A11 on Latch1 bit 7, A12 selects the Latch11 pattern
    D,  // page OR'ed into the state, A10 on Latch11 bit 3
    E,  // paged parts with a page register
    F,  // JEDEC flash
    G,  // byte-wide RAM and EEPROM
    M,  // address-multiplexed parts (row, then column)
    T,  // 42-pin parts on the Tallow adapter
    W,  // x16 Intel flash on the Fennel adapter (word page cache)
    X,  // x16 AMD flash on the Fennel adapter (no cache)
};

// The write strobes. None: the family writes through WriteCommandCycle or WriteMuxCycle.
// Batch60 is quarnbatch's own strobe of FamilyCode 60.
enum class Strobe {
    None,
    S1,
    S2,
    S3,
    S4,
    S5,
    S6,
    S7,
    S8,
    S9,
    S10,
    S11,
    S12,
    S13,
    S14,
    S15,
    S16,
    S17,
    S18,
    S19,
    S20,
    Batch60
};

struct BusRow {
    int family;
    AddressClass addressClass;
    Strobe strobe;
};

namespace bus_rows {
using C = AddressClass;
using S = Strobe;
// clang-format off
inline constexpr std::array BusTable{
    BusRow{ 1, C::J, S::S1},  BusRow{ 2, C::J, S::S2},  BusRow{ 3, C::J, S::S3},  BusRow{ 4, C::J, S::S4},
    BusRow{ 5, C::J, S::S2},  BusRow{ 6, C::B, S::S8},  BusRow{ 7, C::C, S::S9},  BusRow{ 8, C::C, S::S10},
    BusRow{ 9, C::D, S::S11}, BusRow{10, C::E, S::S2},  BusRow{11, C::J, S::S13}, BusRow{12, C::J, S::S14},
    BusRow{13, C::J, S::S12}, BusRow{15, C::K, S::S7},  BusRow{16, C::J, S::S13}, BusRow{17, C::J, S::S14},
    BusRow{18, C::J, S::S5},  BusRow{19, C::E, S::S3},  BusRow{20, C::J, S::S5},  BusRow{21, C::J, S::S6},
    BusRow{22, C::J, S::S2},  BusRow{23, C::T, S::S6},  BusRow{24, C::T, S::S2},  BusRow{25, C::J, S::S4},
    BusRow{30, C::J, S::S15}, BusRow{31, C::G, S::S16}, BusRow{33, C::J, S::S15}, BusRow{34, C::G, S::S16},
    BusRow{35, C::G, S::S16}, BusRow{36, C::G, S::S18}, BusRow{37, C::G, S::S16}, BusRow{38, C::J, S::S17},
    BusRow{40, C::F, S::S17}, BusRow{41, C::F, S::S17}, BusRow{42, C::F, S::S17}, BusRow{43, C::F, S::S17},
    BusRow{44, C::F, S::S17}, BusRow{45, C::F, S::S17}, BusRow{50, C::J, S::None}, BusRow{51, C::J, S::None},
    BusRow{52, C::J, S::None}, BusRow{60, C::J, S::S19}, BusRow{61, C::F, S::S20}, BusRow{70, C::M, S::None},
    BusRow{71, C::M, S::None}, BusRow{80, C::W, S::S17}, BusRow{81, C::X, S::S17},
};
// clang-format on
}  // namespace bus_rows

using bus_rows::BusTable;

constexpr const BusRow* FindBusRow(int family) {
    for (const auto& row : BusTable)
        if (row.family == family) return &row;
    return nullptr;
}

// The strobe a program uses for a family: quarnbatch has its own strobe for FamilyCode 60 and
// uses S17 for FamilyCode 61.
constexpr std::optional<Strobe> StrobeFor(qlink::Variant variant, int family) {
    const BusRow* row = FindBusRow(family);
    if (!row) return std::nullopt;
    if (variant == qlink::Variant::Batch) {
        if (family == 60) return Strobe::Batch60;
        if (family == 61) return Strobe::S17;
    }
    return row->strobe;
}

}  // namespace engine
