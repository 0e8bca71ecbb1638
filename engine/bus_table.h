#pragma once
// How each family's chip sits on the latches: its address layout (class) and its write strobe.
// Written once, keyed by FamilyCode; a family without a row loads no address and strobes nothing.

#include <array>
#include <optional>

#include "engine/family.h"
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
// Batch60 is quarnbatch's own strobe of the AT29C256 family.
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

// How long one unit of a program pulse is. The EPROM families with their own pulse timing count
// calibrated units (DelayUnit := ProgramPulse when one is selected); the later families count raw
// port reads (DelayUnit := 1) until a Program Pulse value is typed in.
enum class PulseUnit { Calibrated, PortRead };

// How an EEPROM takes a command or page byte without a program pulse (the protection sequences,
// Protect and the page writer): /WE on Latch11 bit 6, or on Latch1 bit 2 for the 128K part.
enum class EepromWrite { Latch11Bit6, Latch1Bit2 };

struct BusRow {
    Family family;
    AddressClass addressClass;
    Strobe strobe;
    PulseUnit pulseUnit;
    // quarnbatch's strobe where it differs from quarndesk's.
    std::optional<Strobe> batchStrobe = std::nullopt;
    EepromWrite eepromWrite = EepromWrite::Latch11Bit6;
    // The 2M-word Tallow parts carry A21 on Latch1 bit 3 as well as on Latch3.
    bool latch1CarriesA21 = false;
};

// Row modifiers, so that the table states only what differs: BusRow{...} | BatchStrobe{S::S17}.
struct BatchStrobe {
    Strobe strobe;
};
constexpr BusRow operator|(BusRow row, BatchStrobe batch) {
    row.batchStrobe = batch.strobe;
    return row;
}
constexpr BusRow operator|(BusRow row, EepromWrite write) {
    row.eepromWrite = write;
    return row;
}
struct Latch1CarriesA21 {};
constexpr BusRow operator|(BusRow row, Latch1CarriesA21) {
    row.latch1CarriesA21 = true;
    return row;
}

namespace bus_rows {
using C = AddressClass;
using S = Strobe;
using F = Family;
constexpr PulseUnit Calibrated = PulseUnit::Calibrated;
constexpr PulseUnit PortRead = PulseUnit::PortRead;

// clang-format off
inline constexpr std::array BusTable{
    //     family                        class  strobe    pulse unit
    BusRow{F::Eprom2716,                 C::J,  S::S1,    Calibrated},
    BusRow{F::Eprom2732,                 C::J,  S::S2,    Calibrated},
    BusRow{F::Eprom2764,                 C::J,  S::S3,    Calibrated},
    BusRow{F::Eprom27256,                C::J,  S::S4,    Calibrated},
    BusRow{F::Eprom27512,                C::J,  S::S2,    Calibrated},
    BusRow{F::Eprom2532,                 C::B,  S::S8,    Calibrated},
    BusRow{F::Eprom2564,                 C::C,  S::S9,    Calibrated},
    BusRow{F::Eprom68764,                C::C,  S::S10,   Calibrated},
    BusRow{F::CypressProm7C291,          C::D,  S::S11,   Calibrated},
    BusRow{F::PagedEprom27513,           C::E,  S::S2,    Calibrated},
    BusRow{F::NationalEprom27256,        C::J,  S::S13,   Calibrated},
    BusRow{F::NationalEprom27C512,       C::J,  S::S14,   Calibrated},
    BusRow{F::CypressEprom27C128,        C::J,  S::S12,   Calibrated},
    BusRow{F::Eprom27C100,               C::K,  S::S7,    PortRead},
    BusRow{F::ErasableEprom27SF256,      C::J,  S::S13,   PortRead},
    BusRow{F::ErasableEprom27SF512,      C::J,  S::S14,   PortRead},
    BusRow{F::ErasableEprom27SF010,      C::J,  S::S5,    PortRead},
    BusRow{F::PagedEprom27C011,          C::E,  S::S3,    PortRead},
    BusRow{F::Eprom27C010,               C::J,  S::S5,    PortRead},
    BusRow{F::Eprom27C040,               C::J,  S::S6,    PortRead},
    BusRow{F::Eprom27C080,               C::J,  S::S2,    PortRead},
    BusRow{F::TallowEpromX16,            C::T,  S::S6,    PortRead},
    BusRow{F::TallowEprom27C322,         C::T,  S::S2,    PortRead} | Latch1CarriesA21{},
    BusRow{F::LatchedEprom87C257,        C::J,  S::S4,    PortRead},
    BusRow{F::Eeprom28C16,               C::J,  S::S15,   PortRead},
    BusRow{F::Eeprom28C64,               C::G,  S::S16,   PortRead},
    BusRow{F::BatteryRam2K,              C::J,  S::S15,   PortRead},
    BusRow{F::BatteryRam8K,              C::G,  S::S16,   PortRead},
    BusRow{F::BatteryRam32K,             C::G,  S::S16,   PortRead},
    BusRow{F::BatteryRam128K,            C::G,  S::S18,   PortRead},
    BusRow{F::PageEeprom28C256,          C::G,  S::S16,   PortRead},
    BusRow{F::PageEeprom28C010,          C::J,  S::S17,   PortRead} | EepromWrite::Latch1Bit2,
    BusRow{F::JedecFlash5555,            C::F,  S::S17,   PortRead},
    BusRow{F::Sst28sf040,                C::F,  S::S17,   PortRead},
    BusRow{F::JedecFlash555,             C::F,  S::S17,   PortRead},
    BusRow{F::Am29F004,                  C::F,  S::S17,   PortRead},
    BusRow{F::JedecFlash555Protected,    C::F,  S::S17,   PortRead},
    BusRow{F::AtmelBootBlockFlash,       C::F,  S::S17,   PortRead},
    BusRow{F::IntelFlash12V,             C::J,  S::None,  PortRead},
    BusRow{F::IntelBootBlock28F001,      C::J,  S::None,  PortRead},
    BusRow{F::MxFlash28F1000,            C::J,  S::None,  PortRead},
    BusRow{F::SectorFlashAt29C256,       C::J,  S::S19,   PortRead} | BatchStrobe{S::Batch60},
    BusRow{F::SectorFlash,               C::F,  S::S20,   PortRead} | BatchStrobe{S::S17},
    BusRow{F::SstLpcFlash,               C::M,  S::None,  PortRead},
    BusRow{F::IntelFirmwareHub,          C::M,  S::None,  PortRead},
    BusRow{F::IntelFlashX16,             C::W,  S::S17,   PortRead},
    BusRow{F::AmdFlashX16,               C::X,  S::S17,   PortRead},
};
// clang-format on
}  // namespace bus_rows

using bus_rows::BusTable;

constexpr const BusRow* FindBusRow(Family family) { return FindFamilyRow(BusTable, family); }

// The strobe a program uses for a family, or none for a family without a row.
constexpr std::optional<Strobe> StrobeFor(qlink::Variant variant, Family family) {
    const BusRow* row = FindBusRow(family);
    if (!row) return std::nullopt;
    if (variant == qlink::Variant::Batch && row->batchStrobe) return row->batchStrobe;
    return row->strobe;
}

// How a family's EEPROM takes a command or page byte; a family without a row as most do.
constexpr EepromWrite EepromWriteOf(Family family) {
    const BusRow* row = FindBusRow(family);
    return row ? row->eepromWrite : EepromWrite::Latch11Bit6;
}

// Whether a family's program pulses are timed in calibrated units. No device selected yet
// counts as calibrated, as at start.
constexpr bool CalibratedPulses(Family family) {
    const BusRow* row = FindBusRow(family);
    return !row || row->pulseUnit == PulseUnit::Calibrated;
}

}  // namespace engine
