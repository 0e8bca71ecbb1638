#pragma once
// The device families. A family is the device class that keys every per-family table: the
// control states, the address layout and write strobe, the programming and the erase
// algorithm. The numbers are the FamilyCode values a device row carries, the Device button's
// Tag and quarnbatch's "Device    - " result line; they never change.

#include <iterator>

namespace engine {

enum class Family : int {
    None = 0,  // no device selected yet

    // UV-erasable and one-time-programmable EPROMs.
    Eprom2716 = 1,              // 24-pin 2K: 2716, 27C16, 2516
    Eprom2732 = 2,              // 24-pin 4K
    Eprom2764 = 3,              // 28-pin 8K and 16K: 2764, 27128
    Eprom27256 = 4,             // 28-pin 32K
    Eprom27512 = 5,             // 28-pin 64K
    Eprom2532 = 6,              // 24-pin 4K with the 2532 pin-out, fixed pulses
    Eprom2564 = 7,              // 28-pin 2564
    Eprom68764 = 8,             // 24-pin 68764, 68766
    CypressProm7C291 = 9,       // CY7C291/2/3, blank 0x00
    PagedEprom27513 = 10,       // 28-pin 64K behind a page register
    NationalEprom27256 = 11,    // NMC27256, fixed pulses
    NationalEprom27C512 = 12,   // NMC27C512, fixed pulses
    CypressEprom27C128 = 13,    // blank 0x00
    Eprom27C100 = 15,           // 32-pin 128K with the 27C100 pin-out
    ErasableEprom27SF256 = 16,  // electrically erasable 32K: 27SF256, 27E257
    ErasableEprom27SF512 = 17,  // electrically erasable 64K: 27SF512, 27E512
    ErasableEprom27SF010 = 18,  // electrically erasable 128K/256K: 27SF010, 27SF020, 27E010
    PagedEprom27C011 = 19,      // 32-pin 128K behind a page register
    Eprom27C010 = 20,           // 32-pin 128K/256K; also the x16 27C210 to 27W202 on the Brisk adapter
    Eprom27C040 = 21,           // 32-pin 512K; also the x16 27C240 to 27W402 on the Brisk adapter
    Eprom27C080 = 22,           // 32-pin 1M
    TallowEpromX16 = 23,        // x16 27C200 to 27V160 on the Tallow adapter
    TallowEprom27C322 = 24,     // x16 2M-word 27C322, 27V322 on the Tallow adapter
    LatchedEprom87C257 = 25,    // address-latching 87C257

    // EEPROMs and battery-backed RAMs.
    Eeprom28C16 = 30,
    Eeprom28C64 = 31,       // 28C17, 28C64
    BatteryRam2K = 33,      // DS1220Y
    BatteryRam8K = 34,      // DS1225Y
    BatteryRam32K = 35,     // DS1230Y, DS1630Y, M48Z35
    BatteryRam128K = 36,    // 128K to 512K: DS1245Y to DS1250Y, M48Z128, M48Z512A
    PageEeprom28C256 = 37,  // page write and data protection, 8K/32K: 28C64B, 28C256
    PageEeprom28C010 = 38,  // page write and data protection, 128K

    // Byte-wide flash with JEDEC command sequences.
    JedecFlash5555 = 40,          // 5 V and 3 V parts with commands at 5555/2AAA
    Sst28sf040 = 41,              // SST 28SF040
    JedecFlash555 = 42,           // commands at 555/2AA: Am29F002, MX29F
    Am29F004 = 43,                // Am29F004
    JedecFlash555Protected = 44,  // A29040, MX29F004, M29F040: protection lifted at 555/2AA
    AtmelBootBlockFlash = 45,     // AT49F001/002 and their 3 V twins

    // Byte-wide flash with Intel-style commands.
    IntelFlash12V = 50,         // 12 V bulk-erase 28F256 to 28F020
    IntelBootBlock28F001 = 51,  // 28F001BX
    MxFlash28F1000 = 52,        // MX28F1000, MX28F2000

    // Sector-write flash.
    SectorFlashAt29C256 = 60,  // AT29C256, AT29LV256
    SectorFlash = 61,          // AT29C257 to AT29BV040, 29EE, W29EE, W29C, AE29F2008

    // Address-multiplexed flash in programming mode.
    SstLpcFlash = 70,       // SST 49LF
    IntelFirmwareHub = 71,  // N82802AB, N82802AC

    // x16 flash on the Fennel adapter.
    IntelFlashX16 = 80,  // 28F200/400/800 boot block
    AmdFlashX16 = 81,    // AMD and ST 29F100 to 29LV320
};

// The number of a family, as the result file and the device listing show it.
constexpr int Code(Family family) { return static_cast<int>(family); }

// The row of `family` in a table keyed by family (rows with a `family` member), or none.
template <typename Rows>
constexpr auto FindFamilyRow(const Rows& rows, Family family) {
    using Row = decltype(&*std::begin(rows));
    for (const auto& row : rows)
        if (row.family == family) return static_cast<Row>(&row);
    return static_cast<Row>(nullptr);
}

}  // namespace engine
