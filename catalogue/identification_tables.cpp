/*
 * Holds the identification tables: one table of manufacturer bytes, each tagged with a Maker, and
 * one device table per Maker that pairs a device byte with a display name and a device-list
 * number. A lookup takes two steps: FindManufacturer turns the manufacturer byte into a
 * Manufacturer row, and FindDeviceId takes that Maker and the device byte to the matching
 * DeviceId. Every table is a constexpr array in an unnamed namespace handed out as a span, so the
 * pointers the finders return refer to static storage and stay valid for the whole run.
 */
#include "catalogue/identification_tables.h"

#include <algorithm>

namespace catalogue {

namespace {

// clang-format off
constexpr Manufacturer ManufacturerTable[] = {
    {0x01, "Mfg. AMD", Maker::AMD},
    {0x04, "Mfg. Fujitsu", Maker::Fujitsu},
    {0x15, "Mfg. Philips", Maker::Philips},
    {0x1E, "Mfg. Atmel OTP", Maker::AtmelEprom},  // not a JEP106 byte: Atmel's EPROMs answer it
    {0x1F, "Mfg. Atmel Flash", Maker::Atmel},
    {0x20, "Mfg. ST", Maker::ST},
    {0x29, "Mfg. Microchip", Maker::Microchip},
    {0x37, "Mfg. AMIC", Maker::AMIC},  // AMIC's bank-2 code without the 7F, as its parts answer at 0
    {0x40, "Mfg. Mosel", Maker::Mosel},
    {0x88, "Mfg. Intel OTP", Maker::Intel},  // not a JEP106 byte either
    {0x89, "Mfg. Intel", Maker::Intel},
    {0x8F, "Mfg. National", Maker::National},
    {0x97, "Mfg. TI", Maker::TI},
    {0x98, "Mfg. Toshiba", Maker::Toshiba},
    {0xAE, "Mfg. OKI", Maker::OKI},
    {0xBF, "Mfg. SST", Maker::SST},
    {0xC2, "Mfg. Macronix", Maker::Macronix},
    {0xDA, "Mfg. WinBond", Maker::WinBond},
};

// Two manufacturer bytes carry this Maker, so both reach this one table. Several device bytes here
// give the same number (0x8C and 0x8D both give 22), so one list row can be reached from more than
// one answer.
constexpr DeviceId IntelIds[] = {
    {0x01, "2732A", 6},
    {0x04, "27256", 21},
    {0x05, "27010", 36},
    {0x07, "27C64", 12},
    {0x08, "2764A", 11},
    {0x0D, "27512", 29},
    {0x0F, "27513", 34},
    {0x24, "87C257", 22},
    {0x27, "68C257", 22},
    {0x31, "27C011", 45},
    {0x34, "27C020", 46},
    {0x35, "27C010", 36},
    {0x37, "87C64", 12},
    {0x3D, "27C040", 51},
    {0x70, "28F400-T", 105},
    {0x71, "28F400-B", 105},
    {0x74, "28F200-T", 104},
    {0x75, "28F200-B", 104},
    {0x85, "27011", 45},
    {0x89, "27128A", 17},
    {0x8C, "27C256", 22},
    {0x8D, "27C256", 22},
    {0x94, "28F001BX-T", 103},
    {0x95, "28F001BX-B", 103},
    {0x9C, "28F800-T", 106},
    {0x9D, "28F800-B", 106},
    {0xAC, "82802AC", 190},
    {0xAD, "82802AB", 189},
    {0xB4, "28F010", 101},
    {0xB8, "28F512", 100},
    {0xB9, "28F256A", 99},
    {0xBD, "28F020", 102},
    {0xF9, "27C513", 35},
    {0xFC, "27C128", 18},
    {0xFD, "27C512", 30},
};
// A number of 0, as at 0xAD and 0xD5, names no device-list row, because FindDevice returns nullptr
// for any number at or below 0.
constexpr DeviceId AMDIds[] = {
    {0x04, "27256", 21},
    {0x0E, "27C010", 36},
    {0x10, "27C256", 22},
    {0x15, "27C64", 12},
    {0x16, "27C128", 18},
    {0x1C, "27C080", 57},
    {0x20, "29F010", 109},
    {0x23, "29F400T", 107},
    {0x25, "28F512", 100},
    {0x29, "28F020A", 102},
    {0x2A, "28F020", 102},
    {0x2F, "28F256A", 99},
    {0x34, "29F002B", 112},
    {0x49, "29LV160B", 195},
    {0x4F, "29LV040", 211},
    {0x51, "29F200T", 193},
    {0x57, "29F200B", 193},
    {0x58, "29F800B", 187},
    {0x5B, "29LV800B", 207},
    {0x77, "29F004T", 113},
    {0x7B, "29F004B", 113},
    {0x91, "27C512", 30},
    {0x97, "27C020", 46},
    {0x9B, "27C040", 51},
    {0xA1, "28F256", 99},
    {0xA2, "28F010A", 101},
    {0xA4, "29F040", 111},
    {0xA7, "28F010", 101},
    {0xAB, "29F400B", 107},
    {0xAD, "29F016", 0},
    {0xAE, "28F512A", 100},
    {0xB0, "29F002T", 112},
    {0xC4, "29LV160T", 195},
    {0xD5, "29F080", 0},
    {0xD6, "29F800T", 187},
    {0xD9, "29F100T", 192},
    {0xDA, "29LV800T", 207},
    {0xDF, "29F100B", 192},
    {0xF6, "29LV320T", 200},
    {0xF9, "29LV320B", 200},
};
constexpr DeviceId OKIIds[] = {
    {0x85, "271000", 40},
    {0x86, "271024", 0},
    {0x89, "272000", 47},
    {0x8C, "27401", 52},
};
// This is a separate Maker, with its own manufacturer byte, from the table that follows, so one
// device byte can mean different rows. For example, 0x05 gives 36 here but 141 in the next table.
constexpr DeviceId AtmelEpromIds[] = {
    {0x05, "27C010", 36},
    {0x8A, "27C080", 57},
    {0x8C, "27C256", 22},
};
// The AT49 parts answer the same bytes at 5 V and at 3 V (F, LV, BV): each names its 3 V row.
constexpr DeviceId AtmelIds[] = {
    {0x03, "49(F)(BV)512", 206},
    {0x04, "49F/LV/BV001T", 141},
    {0x05, "49F/LV/BV001", 141},
    {0x07, "49F/LV/BV002", 143},
    {0x08, "49F/LV/BV002T", 143},
    {0x0B, "49F/LV/BV020", 137},
    {0x13, "49F/BV/LV040", 139},
    {0x17, "49F/LV/BV010", 135},
    {0x25, "29C1024", 0},  // x16
    {0x35, "29LV010", 129},
    {0x3D, "29LV512", 128},
    {0x52, "29C010", 117},
    {0x5D, "29C512", 116},
    {0xA4, "29C040", 119},
    {0xBA, "29LV/BV020", 131},
    {0xBC, "29LV256", 127},
    {0xC4, "29LV/BV040", 133},
    {0xD5, "29C010", 117},
    {0xDA, "29C020", 118},
    // The 28-pin AT29C256 never reads out here: every set-up that powers a 28-pin part holds
    // its /WE low. DC read by the identification comes from the 32-pin AT29C257.
    {0xDC, "29C256/257", 115},
};
// The entries at 0x02, 0x86 and 0xF2 carry 0, so they are named but select nothing.
constexpr DeviceId TIIds[] = {
    {0x02, "27C291/2", 0},
    {0x04, "27C256", 22},
    {0x07, "27C64", 12},
    {0x08, "27C32", 7},
    {0x46, "27C010", 36},
    {0x50, "27C040", 51},
    {0x83, "27C128", 18},
    {0x85, "27C512", 30},
    {0x86, "27C210", 0},
    {0xF2, "27C49", 0},
};
constexpr DeviceId MicrochipIds[] = {
    {0x02, "27C64", 12},
    {0x0D, "27C512", 30},
    {0x83, "27C128", 18},
    {0x8C, "27C256", 22},
    {0x94, "27HC256", 22},
    {0x97, "27HC1616", 0},
};
// There is a single entry, so any other device byte under this Maker yields nullptr.
constexpr DeviceId FujitsuIds[] = {
    {0x62, "27C256", 22},
};
// Pairs such as 0xD0 and 0xD1 select the same number, 196, so only the name tells the two answers
// apart.
constexpr DeviceId STIds[] = {
    {0x04, "27256", 21},
    {0x05, "27C1001", 41},
    {0x3D, "27C512", 30},
    {0x42, "27C801", 59},
    {0x58, "29F800B", 188},
    {0x5B, "29W800B", 201},
    {0x8D, "27C256", 22},  // M27C256B (ST datasheet: manufacturer 20, device 8D)
    {0xD0, "29F100T", 196},
    {0xD1, "29F100B", 196},
    {0xD3, "29F200T", 194},
    {0xD4, "29F200B", 194},
    {0xD5, "29F400T", 108},
    {0xD6, "29F400B", 108},
    {0xD7, "29W800T", 201},
    // The list's M29F040 row is the 3 V M29W040; the 5 V M29F040 takes the 5 V row of its family.
    {0xE2, "29F040", 146},
    {0xE3, "29W040", 210},
    {0xEC, "29F800T", 188},
};
// 0x85 gives 33 here, while the same name gives 30 in other tables, so the number depends on the
// Maker as well as the name.
constexpr DeviceId NationalIds[] = {
    {0x85, "27C512", 33},
    {0x86, "27C010", 36},
    {0xC2, "27C64", 12},
};
constexpr DeviceId ToshibaIds[] = {
    {0x54, "27256", 21},
};
// Four entries carry 0 and select nothing. Pairs such as 0x50 and 0x51, or 0x52 and 0x61, share
// one number each.
constexpr DeviceId SSTIds[] = {
    {0x04, "28SF/LS040", 156},
    {0x07, "29EE010", 157},
    {0x08, "29LE/VE010", 0},
    {0x10, "29EE020", 158},
    {0x12, "29LE/VE020", 0},
    {0x1B, "49LF003", 164},
    {0x1C, "49LF030", 168},
    {0x3D, "29LE/VE512", 0},
    {0x50, "49LF040B", 169},
    {0x51, "49LF040", 169},
    {0x52, "49LF020A", 167},
    {0x57, "49LF002", 163},
    {0x5A, "49LF008", 166},
    {0x5B, "49LF080", 170},
    {0x5D, "29EE512", 0},
    {0x60, "49LF004", 165},
    {0x61, "49LF020", 167},
    {0xA3, "27SF256", 92},
    {0xA4, "27SF512", 93},
    {0xA5, "27SF010", 94},
    {0xA6, "27SF020", 95},
    {0xB4, "39SF512", 159},
    {0xB5, "39SF010", 160},
    {0xB6, "39SF020", 161},
    {0xB7, "39SF040", 162},
    {0xD4, "39VF512", 202},
    {0xD5, "39VF010", 203},
    {0xD6, "39VF020", 204},
    {0xD7, "39VF040", 205},
};
constexpr DeviceId MacronixIds[] = {
    {0x18, "29F001T", 149},
    {0x19, "29F001B", 149},
    {0x34, "29F002B", 150},
    {0x36, "29F022T", 152},
    {0x37, "29F022B", 152},
    {0x45, "29F004T", 151},
    {0x46, "29F004B", 151},
    {0xA4, "29F040", 153},
    {0xB0, "29F002T", 150},
};
// 0x0B and 0x25 carry the same name and number, so either answer selects 184.
constexpr DeviceId WinBondIds[] = {
    {0x01, "W27E010", 98},
    {0x02, "W27E257", 96},
    {0x08, "W27C512", 97},
    {0x0B, "49F002", 184},
    {0x25, "49F002", 184},
    {0x45, "29C020", 172},
    {0x46, "29C040", 183},
    {0x8C, "49F020", 186},
    {0xC1, "29EE011", 171},
    {0xC8, "29EE512", 182},
};
constexpr DeviceId AMICIds[] = {
    {0x0D, "29002B", 145},
    {0x86, "29040", 146},
    {0x8C, "29002T", 145},
};
constexpr DeviceId MoselIds[] = {
    {0x02, "29C51002T", 155},
    {0xA2, "29C51002B", 155},
};
// clang-format on

}  // namespace

// Exposes the manufacturer table as a span over static storage, in table order.
std::span<const Manufacturer> Manufacturers() { return ManufacturerTable; }

std::span<const DeviceId> DeviceIds(Maker maker) {
    switch (maker) {
        case Maker::AMD:
            return AMDIds;
        case Maker::Fujitsu:
            return FujitsuIds;
        case Maker::Philips:
            // This Maker has no device table, so it gets an empty span and FindDeviceId returns
            // nullptr for every device byte under it.
            return {};
        case Maker::AtmelEprom:
            return AtmelEpromIds;
        case Maker::Atmel:
            return AtmelIds;
        case Maker::ST:
            return STIds;
        case Maker::Microchip:
            return MicrochipIds;
        case Maker::Mosel:
            return MoselIds;
        case Maker::Intel:
            return IntelIds;
        case Maker::National:
            return NationalIds;
        case Maker::TI:
            return TIIds;
        case Maker::Toshiba:
            return ToshibaIds;
        case Maker::OKI:
            return OKIIds;
        case Maker::SST:
            return SSTIds;
        case Maker::Macronix:
            return MacronixIds;
        case Maker::WinBond:
            return WinBondIds;
        case Maker::AMIC:
            return AMICIds;
    }
    // Reached only for a value that no case names, and it also yields an empty span.
    return {};
}

// A linear search that returns the first row whose byte matches, or nullptr, so the table's order
// is not relied on. 0x88 and 0x89 both come back with the same Maker.
const Manufacturer* FindManufacturer(uint32_t mfgId) {
    const auto table = Manufacturers();
    const auto hit =
        std::find_if(table.begin(), table.end(), [&](const Manufacturer& m) { return m.MfgId == mfgId; });
    return hit == table.end() ? nullptr : &*hit;
}

// Searches only the given Maker's table, so a byte that appears only under another Maker is not
// found; the first match wins.
const DeviceId* FindDeviceId(Maker maker, uint32_t devId) {
    const auto table = DeviceIds(maker);
    const auto hit =
        std::find_if(table.begin(), table.end(), [&](const DeviceId& d) { return d.DevId == devId; });
    return hit == table.end() ? nullptr : &*hit;
}

}  // namespace catalogue
