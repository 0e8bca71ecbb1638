// The EEPROM, battery-backed RAM and sector-write flash part models.
// Write cycle times are the datasheets' maxima; the programmer's polls outlast them.

#include "sim/bus_pinouts.h"
#include "sim/eeprom.h"
#include "sim/parts.h"

namespace sim {

namespace {

using namespace pinouts;

// clang-format off
constexpr EepromTraits ByteWrite(const BusPinout& p, int bits) {
    // Byte-write parts: a pageSize of 1 makes every byte its own write cycle of writeUs, with
    // idRow fixed at 32; fields not named here, dataProtection among them, keep the defaults
    // EepromTraits gives them.
    return {.pinout = &p, .addressBits = bits, .pageSize = 1, .idRow = 32, .writeUs = 1000, .chipEraseMs = 20};
}
// Page-write parts set dataProtection and take page size and idRow from the table, which passes
// the same value for both (64 or 128); their write cycle is ten times the byte-write parts' 1000
// µs.
constexpr EepromTraits PageWrite(const BusPinout& p, int bits, uint16_t page, uint16_t idRow) {
    return {.pinout = &p, .addressBits = bits, .pageSize = page, .dataProtection = true, .idRow = idRow,
            .writeUs = 10'000, .chipEraseMs = 20};
}
// Sector-write flash: pageSize carries the sector size alongside sectorWrite, mfg and dev are the
// signature bytes, and lowVoltage is passed as true only by the LV and BV rows.
constexpr EepromTraits SectorWrite(const BusPinout& p, int bits, uint16_t sector, uint8_t mfg, uint8_t dev,
                                   bool lowVoltage = false) {
    return {.pinout = &p, .addressBits = bits, .pageSize = sector, .sectorWrite = true, .dataProtection = true,
            .mfg = mfg, .dev = dev, .writeUs = 10'000, .chipEraseMs = 20, .lowVoltage = lowVoltage};
}
// clang-format on

struct EepromEntry {
    const char* name;
    std::vector<std::string> aliases;
    EepromTraits traits;
};

// One battery-backed RAM row: the pinout pointer, bits and protectMv go to the BatteryRam
// constructor unchanged; the table uses protectMv values of 4250, 4200 and 2800.
struct RamEntry {
    const char* name;
    std::vector<std::string> aliases;
    const BusPinout* pinout;
    int bits;
    Millivolts protectMv;
};

}  // namespace

// Builds the socket-mounted EEPROM, flash and battery-RAM models in table order, EEPROM rows
// first; every factory ignores its PartOptions and builds the part from the row's fixed settings.
std::vector<PartModel> EepromModels() {
    // clang-format off
    const std::vector<EepromEntry> eeproms = {
        {"28C16", {"28(C)16", "AT28C16"}, ByteWrite(Pinout24, 11)},
        {"28C17", {"28(C)17", "AT28C17"}, ByteWrite(Pinout28, 11)},
        {"28C64", {"28(H)(C)64(X)", "AT28C64"}, ByteWrite(Pinout28, 13)},
        {"28C64B", {"28(H)(C)64B", "AT28C64B"}, PageWrite(Pinout28, 13, 64, 64)},
        {"28C256", {"28(H)(C)256", "AT28C256"}, PageWrite(Pinout28, 15, 64, 64)},
        {"28C010", {"28(C)010", "AT28C010"}, PageWrite(Pinout32, 17, 128, 128)},
        // Sector-write flash. The AT29C256/LV256 carry the pin-out the software drives (/WE on
        // pin 1, A14 on pin 27); see sim/README.md.
        {"AT29C256", {}, SectorWrite(Pinout28WeOnPin1, 15, 64, 0x1F, 0xDC)},
        {"AT29C257", {}, SectorWrite(Pinout32, 15, 64, 0x1F, 0xDC)},
        {"AT29C512", {}, SectorWrite(Pinout32, 16, 128, 0x1F, 0x5D)},
        {"AT29C010", {"AT29C010A"}, SectorWrite(Pinout32, 17, 128, 0x1F, 0xD5)},
        {"AT29C020", {}, SectorWrite(Pinout32, 18, 256, 0x1F, 0xDA)},
        {"AT29C040", {"AT29C040A"}, SectorWrite(Pinout32, 19, 256, 0x1F, 0xA4)},
        {"AT29LV256", {}, SectorWrite(Pinout28WeOnPin1, 15, 64, 0x1F, 0xBC, true)},
        {"AT29LV512", {"AT29L512"}, SectorWrite(Pinout32, 16, 128, 0x1F, 0x3D, true)},
        {"AT29LV010", {}, SectorWrite(Pinout32, 17, 128, 0x1F, 0x35, true)},
        {"AT29BV010", {}, SectorWrite(Pinout32, 17, 128, 0x1F, 0x35, true)},
        {"AT29LV020", {}, SectorWrite(Pinout32, 18, 256, 0x1F, 0xBA, true)},
        {"AT29BV020", {}, SectorWrite(Pinout32, 18, 256, 0x1F, 0xBA, true)},
        {"AT29LV040", {}, SectorWrite(Pinout32, 19, 256, 0x1F, 0xC4, true)},
        {"AT29BV040", {}, SectorWrite(Pinout32, 19, 256, 0x1F, 0xC4, true)},
        {"SST29EE010", {"29EE010"}, SectorWrite(Pinout32, 17, 128, 0xBF, 0x07)},
        {"SST29EE020", {"29EE020"}, SectorWrite(Pinout32, 18, 128, 0xBF, 0x10)},
        {"W29EE512", {"29EE512"}, SectorWrite(Pinout32, 16, 128, 0xDA, 0xC8)},
        {"W29EE011", {"29EE011"}, SectorWrite(Pinout32, 17, 128, 0xDA, 0xC1)},
        {"W29C020", {"29C020"}, SectorWrite(Pinout32, 18, 128, 0xDA, 0x45)},
        {"W29C040", {"29C040"}, SectorWrite(Pinout32, 19, 256, 0xDA, 0x46)},
        {"AE29F2008", {}, SectorWrite(Pinout32, 18, 128, 0xDA, 0x45)},
    };
    const std::vector<RamEntry> rams = {
        {"DS1220Y", {}, &Pinout24, 11, 4250},
        {"DS1225Y", {}, &Pinout28, 13, 4250},
        {"DS1230Y", {}, &Pinout28, 15, 4250},
        {"DS1245Y", {}, &Pinout32Ram, 17, 4250},
        {"DS1249Y", {}, &Pinout32Ram, 18, 4250},
        {"DS1250Y", {}, &Pinout32Ram, 19, 4250},
        {"DS1630Y", {}, &Pinout28, 15, 4250},
        {"DS1645Y", {}, &Pinout32Ram, 17, 4250},
        {"M48Z35", {"M48Z35Y", "M48Z35(Y)", "N48Z35"}, &Pinout28, 15, 4200},
        {"M48Z128", {"M48Z128Y", "M48Z128(Y)", "N48Z128"}, &Pinout32Ram, 17, 4200},
        {"M48Z512A", {"M48Z512AY", "M48Z512A(Y)", "N48Z512A(Y)"}, &Pinout32Ram, 19, 4200},
        {"M48Z128V", {"N48Z128V"}, &Pinout32Ram, 17, 2800},
        {"M48Z512AV", {"N48Z35AV"}, &Pinout32Ram, 19, 2800},
    };
    // clang-format on
    std::vector<PartModel> models;
    for (const EepromEntry& e : eeproms) {
        // Name and traits are copied by value for the lambda to capture, because the eeproms
        // vector is local and is freed on return while the factory may be called later.
        const std::string name = e.name;
        const EepromTraits traits = e.traits;
        // Each call of the factory makes a separate Eeprom, so parts built from one model do not
        // share contents.
        models.push_back(
            {name, e.aliases, Mount::Socket, [name, traits](const PartOptions&) -> std::unique_ptr<Part> {
                 return std::make_unique<Eeprom>(name, traits);
             }});
    }
    for (const RamEntry& r : rams) {
        const std::string name = r.name;
        // The whole row is copied for the same reason as above; the pinout is copied as a pointer,
        // not as a pinout object.
        const RamEntry entry = r;
        models.push_back(
            {name, r.aliases, Mount::Socket, [name, entry](const PartOptions&) -> std::unique_ptr<Part> {
                 return std::make_unique<BatteryRam>(name, *entry.pinout, entry.bits, entry.protectMv);
             }});
    }
    return models;
}

}  // namespace sim
