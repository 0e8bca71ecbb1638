#pragma once
// What identification makes of the two bytes a chip gives out in its identification mode:
// the maker's name from the manufacturer byte, then, in that maker's table, the part's name and
// the DeviceNumber of its list row (0 where the list has no row for the part).

#include <cstdint>
#include <span>
#include <string_view>

namespace catalogue {

// The device tables; some makers share one under several manufacturer bytes.
enum class Maker { AMD, Fujitsu, Atmel, ST, Microchip, Intel, National, TI, Toshiba, OKI, SST, WinBond };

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
