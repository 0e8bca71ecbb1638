#pragma once
// What identification makes of the two bytes a chip gives out in its identification mode:
// the maker's name from the manufacturer byte, then, in that maker's table, the part's name and
// the DeviceNumber of its list row (0 where the list has no row for the part).
//
// The bytes are the makers' own (datasheets; the field's public chip databases agree). Where a
// 5 V part and its 3 V twin answer the same bytes, the entry names the 3 V row: read at 3.3 V a
// 5 V part merely refuses to write, while 5 V on a 3 V part overstresses it. x16 parts on the
// Fennel board answer in byte mode: the device byte is the low byte of the device word.

#include <cstdint>
#include <span>
#include <string_view>

namespace catalogue {

// The device tables; Intel's serves two manufacturer bytes. Philips is named with no parts.
enum class Maker {
    AMD,
    Fujitsu,
    Philips,
    AtmelEprom,
    Atmel,
    ST,
    Microchip,
    Mosel,
    Intel,
    National,
    TI,
    Toshiba,
    OKI,
    SST,
    Macronix,
    WinBond,
    AMIC,
};

struct Manufacturer {
    uint8_t MfgId;
    std::string_view Caption;  // the Mfg text
    Maker table;
};

struct DeviceId {
    uint8_t DevId;
    std::string_view DevName;  // the Dev text
    int FoundDevice;           // DeviceNumber of the list row, 0 for none
};

// The maker of `mfgId`, or none.
const Manufacturer* FindManufacturer(uint32_t mfgId);
// The part of `devId` in a maker's table, or none.
const DeviceId* FindDeviceId(Maker maker, uint32_t devId);

// The whole tables, for self-checks and listings.
std::span<const Manufacturer> Manufacturers();
std::span<const DeviceId> DeviceIds(Maker maker);

}  // namespace catalogue
