#pragma once
// The control states of every family: the Latch11, Latch1 and Latch2 values that put a chip into
// read mode and into program mode, the Latch2 value after each program pulse, and the extra
// step that program mode runs. Written once, keyed by FamilyCode; a family without a row enters
// no state.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/family.h"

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
    Family family;
    ModeValues read;
    ModeValues program;
    AfterPulse afterPulse;
    ExtraStep extra;
    // The 24- and 28-pin EPROMs of the first families get Latch9 := 0xFF twice whenever a state
    // is applied.
    bool latch9Twice = false;
    // quarnbatch's program-state Latch1 where it differs from quarndesk's.
    std::optional<uint8_t> batchProgramLatch1 = std::nullopt;
    // The read-state Latch1 of the family's 512 KiB members, where it differs from the smaller
    // members'. Their pin 1 is A18, where the smaller ones have RESET#, which must stay high.
    std::optional<uint8_t> readLatch1WithA18 = std::nullopt;
};

// Row modifiers, so that the table states only what differs: StateRow{...} | Latch9Twice{}.
struct Latch9Twice {};
constexpr StateRow operator|(StateRow row, Latch9Twice) {
    row.latch9Twice = true;
    return row;
}
struct BatchProgramLatch1 {
    uint8_t value;
};
constexpr StateRow operator|(StateRow row, BatchProgramLatch1 batch) {
    row.batchProgramLatch1 = batch.value;
    return row;
}

struct ReadLatch1WithA18 {
    uint8_t value;
};
constexpr StateRow operator|(StateRow row, ReadLatch1WithA18 wide) {
    row.readLatch1WithA18 = wide.value;
    return row;
}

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
using F = Family;
constexpr std::nullopt_t once = std::nullopt;

// clang-format off
inline constexpr std::array StateTable{
    //       family                        read: L11  L1    then  L2                program: L11 L1  then  L2             after-pulse    extra
    StateRow{F::Eprom2716,                 {0x08, 0x62, once, VppAnd(0x7F)}, {0x08, 0x52, once, VppAnd(0xF7)}, A::Or08,        X::None} | Latch9Twice{},
    StateRow{F::Eprom2732,                 {0x00, 0x62, once, VppAnd(0x7F)}, {0x00, 0xF2, once, VppAnd(0xF7)}, A::Or08,        X::None} | Latch9Twice{},
    StateRow{F::Eprom2764,                 {0xE0, 0x60, once, VppAnd(0x7F)}, {0xE0, 0x70, once, VppAnd(0xF5)}, A::Or08,        X::None} | Latch9Twice{},
    StateRow{F::Eprom27256,                {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0xF0, once, VppAnd(0xF5)}, A::Or08,        X::None} | Latch9Twice{},
    StateRow{F::Eprom27512,                {0x20, 0x60, once, VppAnd(0x7F)}, {0x20, 0xF0, once, VppAnd(0xF7)}, A::Or08,        X::None} | Latch9Twice{},
    StateRow{F::Eprom2532,                 {0x08, 0x62, once, VppAnd(0x7F)}, {0x08, 0x72, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{F::Eprom2564,                 {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0x70, once, VppAnd(0xF5)}, A::Or08Clear80, X::None},
    StateRow{F::Eprom68764,                {0x00, 0x62, once, VppAnd(0x7F)}, {0x00, 0x72, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{F::CypressProm7C291,          {0x04, 0xE2, once, VppAnd(0x7F)}, {0x04, 0xF2, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{F::PagedEprom27513,           {0xE0, 0x60, once, VppAnd(0x7F)}, {0xE0, 0xF0, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{F::NationalEprom27256,        {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0xF0, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{F::NationalEprom27C512,       {0x20, 0x60, once, VppAnd(0x7F)}, {0x20, 0xF0, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{F::CypressEprom27C128,        {0xE0, 0x60, once, VppAnd(0x7F)}, {0xE0, 0x70, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{F::Eprom27C100,               {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x6F, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{F::ErasableEprom27SF256,      {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0xF0, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{F::ErasableEprom27SF512,      {0x20, 0x60, once, VppAnd(0x7F)}, {0x20, 0xF0, once, VppAnd(0xF7)}, A::Or08,        X::None},
    StateRow{F::ErasableEprom27SF010,      {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{F::PagedEprom27C011,          {0xE0, 0x60, once, VppAnd(0x7F)}, {0xE0, 0x70, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{F::Eprom27C010,               {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{F::Eprom27C040,               {0x20, 0x6A, once, VppAnd(0x7B)}, {0x20, 0xFA, once, VppAnd(0xF2)}, A::Or09,        X::None},
    StateRow{F::Eprom27C080,               {0x20, 0x62, once, VppAnd(0x7B)}, {0x20, 0xF2, once, VppAnd(0xF3)}, A::Or08,        X::None},
    StateRow{F::TallowEpromX16,            {0x20, 0x6A, once, VppAnd(0x7B)}, {0x20, 0xFA, once, VppAnd(0xF2)}, A::Or09,        X::None},
    StateRow{F::TallowEprom27C322,         {0x20, 0x62, once, VppAnd(0x7B)}, {0x20, 0xF2, once, VppAnd(0xF3)}, A::Or08,        X::None},
    StateRow{F::LatchedEprom87C257,        {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0xF0, once, VppAnd(0xF5)}, A::Or08,        X::None},
    StateRow{F::Eeprom28C16,               {0x08, 0x62, once, VppAnd(0x7F)}, {0x08, 0x72, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{F::Eeprom28C64,               {0x60, 0x60, once, VppAnd(0x7F)}, {0x60, 0x70, once, VppAnd(0xF7)}, A::Or08Clear80, X::None},
    StateRow{F::BatteryRam2K,              {0x08, 0xF2, 0x62, Fixed(0x3F)},  {0x08, 0xF2, 0x72, Fixed(0x37)},  A::Or08Clear80, X::None},
    StateRow{F::BatteryRam8K,              {0x40, 0xF0, 0x60, Fixed(0x3F)},  {0x40, 0xF0, 0x70, Fixed(0x37)},  A::Or08Clear80, X::None},
    StateRow{F::BatteryRam32K,             {0x60, 0xF0, 0x60, Fixed(0x3F)},  {0x60, 0xF0, 0x70, Fixed(0x37)},  A::Or08Clear80, X::None},
    StateRow{F::BatteryRam128K,            {0x60, 0xF2, 0x62, Fixed(0x3B)},  {0x60, 0xF2, 0x72, Fixed(0x33)},  A::Or08Clear80, X::None},
    StateRow{F::PageEeprom28C256,          {0x60, 0x60, once, VppAnd(0x7F)}, {0x60, 0x70, once, VppAnd(0xF7)}, A::Or08Clear80, X::EepromProtectionDisable},
    StateRow{F::PageEeprom28C010,          {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x76, once, VppAnd(0xF3)}, A::Or08Clear80, X::EepromProtectionDisable},
    StateRow{F::JedecFlash5555,            {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, Fixed(0x33)},  A::Or08Clear80, X::None},
    StateRow{F::Sst28sf040,                {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, VppAnd(0xF3)}, A::Or08Clear80, X::SstUnprotectFirst},
    StateRow{F::JedecFlash555,             {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x76, once, VppAnd(0xF3)}, A::Or08Clear80, X::None} | ReadLatch1WithA18{0x66},
    StateRow{F::Am29F004,                  {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, Fixed(0x33)},  A::Or08Clear80, X::None},
    StateRow{F::JedecFlash555Protected,    {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, Fixed(0x33)},  A::Or08Clear80, X::ShortProtectionDisable},
    StateRow{F::AtmelBootBlockFlash,       {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF3)}, A::Or08Clear80, X::None} | BatchProgramLatch1{0x76},
    StateRow{F::IntelFlash12V,             {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{F::IntelBootBlock28F001,      {0x20, 0x6C, once, VppAnd(0x7B)}, {0x20, 0x7C, once, VppAnd(0xF2)}, A::Or08Clear80, X::None},
    StateRow{F::MxFlash28F1000,            {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{F::SectorFlashAt29C256,       {0xA0, 0x60, once, VppAnd(0x7F)}, {0xA0, 0x70, once, Fixed(0x37)},  A::Or08Clear80, X::LongDisableThenRewrite},
    StateRow{F::SectorFlash,               {0x20, 0x66, once, VppAnd(0x7B)}, {0x20, 0x76, once, Fixed(0x33)},  A::Or08Clear80, X::LongProtectionDisable},
    StateRow{F::SstLpcFlash,               {0x6C, 0x77, once, VppAnd(0x7B)}, {0x6C, 0x77, once, VppAnd(0x73)}, A::Or08Clear80, X::None},
    StateRow{F::IntelFirmwareHub,          {0x6C, 0x77, once, VppAnd(0x7B)}, {0x6C, 0x77, once, VppAnd(0x72)}, A::Or08Clear80, X::None},
    StateRow{F::IntelFlashX16,             {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF2)}, A::Or08,        X::None},
    StateRow{F::AmdFlashX16,               {0x20, 0x6E, once, VppAnd(0x7B)}, {0x20, 0x7E, once, VppAnd(0xF3)}, A::Or08Clear80, X::None},
};
// clang-format on
}  // namespace state_rows

using state_rows::StateTable;

constexpr const StateRow* FindStateRow(Family family) { return FindFamilyRow(StateTable, family); }

}  // namespace engine
