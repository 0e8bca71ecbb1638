// The command-driven flash part models: JEDEC single-supply flash (x8, LPC in its multiplexed
// mode, x16 on the Fennel board), the 12 V flash parts, the status-register flash parts and the
// SST 28SF040. Model times are short enough for the programmer's polls (see sim/README.md);
// --sim-timing datasheet gives the datasheets' chip-erase and program times instead.

#include <span>

#include "sim/bus_pinouts.h"
#include "sim/command_flash.h"
#include "sim/jedec_flash.h"
#include "sim/parts.h"

namespace sim {

namespace {

using namespace pinouts;

// Erase units in KiB from address 0, bottom-boot order (the last one repeats to the end).
// clang-format off
constexpr uint16_t AmdBoot[] = {16, 8, 8, 32, 64};
constexpr uint16_t Mx001Boot[] = {8, 4, 4, 8, 8, 32, 64};
constexpr uint16_t At49F002Boot[] = {16, 8, 8, 96, 128};
constexpr uint16_t W49F002Boot[] = {128, 96, 8, 8, 16};
constexpr uint16_t Lv320Boot[] = {8, 8, 8, 8, 8, 8, 8, 8, 64};
constexpr uint16_t Boot28F001[] = {8, 4, 4, 112};
constexpr uint16_t IntelBoot[] = {16, 8, 8, 96, 128};
// clang-format on

// Byte program times are the datasheets' typical ones; every erase takes the model's 50 ms, short
// enough for the chip-erase polls (600 polls of 1 ms), unless datasheet timing is asked for.
constexpr uint32_t EraseMs = 50;

constexpr uint8_t DeviceUnknown = 0x00;

constexpr JedecTraits Jedec(const BusPinout& p, int bits, bool at555, uint16_t mfg, uint16_t dev, bool dq5,
                            uint32_t programUs, uint32_t datasheetChipEraseMs) {
    JedecTraits t{};
    t.pinout = &p;
    t.addressBits = bits;
    t.unlock1 = at555 ? 0x555 : 0x5555;
    t.unlock2 = at555 ? 0x2AA : 0x2AAA;
    t.commandMask = at555 ? 0x7FF : 0x7FFF;
    t.mfg = mfg;
    t.dev = dev;
    t.dq5 = dq5;
    t.programUs = programUs;
    t.eraseMs = EraseMs;
    t.datasheetChipEraseMs = datasheetChipEraseMs;
    return t;
}
constexpr JedecTraits Uniform(JedecTraits t, uint16_t kib) {
    t.uniformKib = kib;
    return t;
}
constexpr JedecTraits Sectors(JedecTraits t, std::span<const uint16_t> kib, bool top = false) {
    t.sectorsKib = kib;
    t.topBoot = top;
    return t;
}
constexpr JedecTraits Blocks(JedecTraits t, uint16_t kib) {
    t.blockKib = kib;
    return t;
}
// A boot block the lockout command (AA/55/80/AA/55/40) protects for good.
constexpr JedecTraits BootLockout(JedecTraits t, uint16_t kib, bool top = false) {
    t.bootKib = kib;
    t.bootAtTop = top;
    return t;
}
constexpr JedecTraits X16(JedecTraits t) {
    t.x16 = true;
    return t;
}

// AMD-style (DQ5) and SST/Atmel/Winbond-style (DQ7/DQ6 only) x8 parts.
constexpr JedecTraits Amd(int bits, bool at555, uint8_t mfg, uint8_t dev, const BusPinout& p = Pinout32) {
    return Jedec(p, bits, at555, mfg, dev, true, 7, 8000);
}
constexpr JedecTraits Sst(int bits, uint8_t dev, bool lpc = false) {
    return Blocks(Uniform(Jedec(lpc ? PinoutMux : Pinout32, bits, false, 0xBF, dev, false, 14, 70), 4),
                  lpc ? 64 : 0);
}
constexpr JedecTraits Atmel(int bits, uint8_t dev, const BusPinout& p = Pinout32) {
    return Jedec(p, bits, false, 0x1F, dev, false, 50, 10'000);
}
constexpr JedecTraits Winbond(int bits, uint8_t dev) {
    return Jedec(Pinout32, bits, false, 0xDA, dev, false, 35, 100);
}
// x16 AMD-style parts in byte mode on the Fennel board: commands decode on word A10..A0.
constexpr JedecTraits AmdX16(int bits, uint8_t mfg, uint16_t dev, std::span<const uint16_t> kib,
                             bool lowVoltage = false) {
    return X16(Sectors(
        Jedec(PinoutFennelAmd, bits, true, mfg, dev, true, lowVoltage ? 9 : 7, lowVoltage ? 11'000 : 11'000),
        kib));
}

// clang-format off
constexpr StatusFlashTraits BootBlock(const BusPinout& p, int bits, bool x16, uint16_t dev,
                                      std::span<const uint16_t> kib, uint16_t bootKib, bool top) {
    return {.pinout = &p, .addressBits = bits, .x16 = x16, .mfg = 0x89, .dev = dev, .blocksKib = kib,
            .topBoot = top, .bootKib = bootKib, .programUs = 10, .eraseMs = EraseMs};
}
constexpr StatusFlashTraits Mx28f(int bits, uint8_t dev) {
    return {.pinout = &Pinout32Vpp, .addressBits = bits, .mfg = 0xC2, .dev = dev, .uniformKib = 16,
            .chipErase = true, .programUs = 15, .eraseMs = EraseMs};
}
constexpr StatusFlashTraits FirmwareHub(int bits, uint8_t dev) {
    return {.pinout = &PinoutMux, .addressBits = bits, .mfg = 0x89, .dev = dev, .uniformKib = 64,
            .programUs = 10, .eraseMs = EraseMs};
}
// clang-format on
// 12 V flash: one 10 µs pulse programs a byte; the chip erases after three 10 ms pulses (the
// datasheets' typical second is 100 of them).
constexpr QuickPulseTraits QuickPulse(int bits, uint8_t dev) {
    return {.pinout = &Pinout32Vpp,
            .addressBits = bits,
            .mfg = 0x89,
            .dev = dev,
            .programUs = 10,
            .eraseMs = 30,
            .datasheetEraseMs = 1000};
}

struct StatusEntry {
    const char* name;
    std::vector<std::string> aliases;
    Mount mount;
    StatusFlashTraits traits;
};

struct JedecEntry {
    const char* name;
    std::vector<std::string> aliases;
    Mount mount;
    JedecTraits traits;
};

}  // namespace

std::vector<PartModel> FlashModels() {
    constexpr Mount bare = Mount::Socket;
    // clang-format off
    const std::vector<JedecEntry> jedecParts = {
        // Commands at 5555/2AAA (A14..A0 compared).
        {"Am29F010", {}, bare, Uniform(Amd(17, false, 0x01, 0x20), 16)},
        // No datasheet at hand gives the Am29F020's or the W29F040's device byte: they answer 00,
        // which names no part, so identification shows the maker and selects nothing.
        {"Am29F020", {}, bare, Uniform(Amd(18, false, 0x01, DeviceUnknown), 64)},
        {"Am29F040", {}, bare, Uniform(Amd(19, false, 0x01, 0xA4), 64)},
        {"Am29LV040", {"Am29LV040B"}, bare, Uniform(Amd(19, true, 0x01, 0x4F), 64)},
        {"AT49F512", {}, bare, Atmel(16, 0x03)},
        {"AT49F010", {}, bare, Atmel(17, 0x17)},
        {"AT49HF010", {}, bare, Atmel(17, 0x17)},
        {"AT49F020", {}, bare, BootLockout(Atmel(18, 0x0B), 8)},
        {"AT49F040", {}, bare, BootLockout(Atmel(19, 0x13), 16)},
        {"AT49BV512", {"AT49LV512"}, bare, Atmel(16, 0x03)},
        {"AT49LV010", {}, bare, Atmel(17, 0x17)},
        {"AT49BV010", {}, bare, Atmel(17, 0x17)},
        {"AT49LV020", {}, bare, BootLockout(Atmel(18, 0x0B), 8)},
        {"AT49BV020", {}, bare, BootLockout(Atmel(18, 0x0B), 8)},
        {"AT49LV040", {}, bare, BootLockout(Atmel(19, 0x13), 16)},
        {"AT49BV040", {}, bare, BootLockout(Atmel(19, 0x13), 16)},
        {"29C51002", {"V29C51002T", "29C51002T"}, bare, BootLockout(Uniform(Jedec(Pinout32, 18, false, 0x40, 0x02, false, 20, 100), 0), 8, true)},
        {"SST39SF512", {"39SF512"}, bare, Sst(16, 0xB4)},
        {"SST39SF010", {"39SF010", "SST39SF010A"}, bare, Sst(17, 0xB5)},
        {"SST39SF020", {"39SF020", "SST39SF020A"}, bare, Sst(18, 0xB6)},
        {"SST39SF040", {"39SF040"}, bare, Sst(19, 0xB7)},
        {"SST39VF512", {"39VF512"}, bare, Sst(16, 0xD4)},
        {"SST39VF010", {"39VF010"}, bare, Sst(17, 0xD5)},
        {"SST39VF020", {"39VF020"}, bare, Sst(18, 0xD6)},
        {"SST39VF040", {"39VF040"}, bare, Sst(19, 0xD7)},
        {"W29F040", {"29F040 Winbond"}, bare, Winbond(19, DeviceUnknown)},
        // Pin 1 is not connected on the model (the software holds it low in the read state).
        {"W49F002", {"49F002", "W49F002N"}, bare, BootLockout(Sectors(Winbond(18, 0x0B), W49F002Boot), 16, true)},
        {"W49F020", {"49F020"}, bare, BootLockout(Winbond(18, 0x8C), 8)},
        // RESET# on pin 1.
        {"AT49F001", {}, bare, BootLockout(Sectors(Atmel(17, 0x05, Pinout32Reset), AmdBoot), 16)},
        {"AT49F002", {}, bare, BootLockout(Sectors(Atmel(18, 0x07, Pinout32Reset), At49F002Boot), 16)},
        {"AT49LV001", {}, bare, BootLockout(Sectors(Atmel(17, 0x05, Pinout32Reset), AmdBoot), 16)},
        {"AT49BV001", {}, bare, BootLockout(Sectors(Atmel(17, 0x05, Pinout32Reset), AmdBoot), 16)},
        {"AT49LV002", {}, bare, BootLockout(Sectors(Atmel(18, 0x07, Pinout32Reset), At49F002Boot), 16)},
        {"AT49BV002", {}, bare, BootLockout(Sectors(Atmel(18, 0x07, Pinout32Reset), At49F002Boot), 16)},
        // Commands at 555/2AA (A10..A0 compared). The 256 KiB parts are modelled as their
        // variants without RESET# (pin 1 not connected); see sim/README.md.
        {"Am29F002", {"Am29F002N", "Am29F002B"}, bare, Sectors(Amd(18, true, 0x01, 0x34), AmdBoot)},
        {"Am29F004", {"Am29F004B"}, bare, Sectors(Amd(19, true, 0x01, 0x7B), AmdBoot)},
        {"A29002", {"A29002/21", "A29002/0021"}, bare, Sectors(Amd(18, true, 0x37, 0x0D), AmdBoot)},
        {"A29040", {"A29040B"}, bare, Uniform(Amd(19, true, 0x37, 0x86), 64)},
        {"MX29F001", {"29F001"}, bare, Sectors(Amd(17, true, 0xC2, 0x19), Mx001Boot)},
        {"MX29F002", {"29F002"}, bare, Sectors(Amd(18, true, 0xC2, 0x34), AmdBoot)},
        {"MX29F004", {"29F004"}, bare, Sectors(Amd(19, true, 0xC2, 0x46), AmdBoot)},
        {"MX29F022", {"29F022"}, bare, Sectors(Amd(18, true, 0xC2, 0x37), AmdBoot)},
        {"MX29F040", {"29F040"}, bare, Uniform(Amd(19, true, 0xC2, 0xA4), 64)},
        {"MX29F4000", {"29F4000"}, bare, Uniform(Amd(19, true, 0xC2, 0xA4), 64)},
        // The list's row is the 3 V M29W040 (its caption and voltage), which answers E3; the 5 V
        // M29F040 answers E2.
        {"M29F040", {"ST29W040", "M29W040"}, bare, Uniform(Amd(19, true, 0x20, 0xE3), 64)},
        // LPC parts in the multiplexed programming mode.
        {"SST49LF002", {"49LF002", "SST49LF002A"}, bare, Sst(18, 0x57, true)},
        {"SST49LF003", {"49LF003", "SST49LF003A"}, bare, Sst(19, 0x1B, true)},
        {"SST49LF004", {"49LF004", "SST49LF004A"}, bare, Sst(19, 0x60, true)},
        {"SST49LF008", {"49LF008", "SST49LF008A"}, bare, Sst(20, 0x5A, true)},
        {"SST49LF020", {"49LF020"}, bare, Sst(18, 0x61, true)},
        {"SST49LF030", {"49LF030", "SST49LF030A"}, bare, Sst(19, 0x1C, true)},
        {"SST49LF040", {"49LF040"}, bare, Sst(19, 0x51, true)},
        {"SST49LF080", {"49LF080", "SST49LF080A"}, bare, Sst(20, 0x5B, true)},
        // x16 on the Fennel board, byte mode.
        {"Am29F100", {"Am29F100B"}, Mount::Fennel, AmdX16(17, 0x01, 0x22DF, AmdBoot)},
        {"Am29F200", {"Am29F200B"}, Mount::Fennel, AmdX16(18, 0x01, 0x2257, AmdBoot)},
        {"Am29F400", {"Am29F400B"}, Mount::Fennel, AmdX16(19, 0x01, 0x22AB, AmdBoot)},
        {"Am29F800", {"Am29F800B"}, Mount::Fennel, AmdX16(20, 0x01, 0x2258, AmdBoot)},
        {"M29F100", {"ST29F100"}, Mount::Fennel, AmdX16(17, 0x20, 0x00D1, AmdBoot)},
        {"M29F200", {"ST29F200"}, Mount::Fennel, AmdX16(18, 0x20, 0x00D4, AmdBoot)},
        {"M29F400", {"ST29F400"}, Mount::Fennel, AmdX16(19, 0x20, 0x00D6, AmdBoot)},
        {"M29F800", {"ST29F800"}, Mount::Fennel, AmdX16(20, 0x20, 0x0058, AmdBoot)},
        {"M29W800", {"ST29W800"}, Mount::Fennel, AmdX16(20, 0x20, 0x005B, AmdBoot, true)},
        {"Am29LV800", {"Am29LV800B"}, Mount::Fennel, AmdX16(20, 0x01, 0x225B, AmdBoot, true)},
        {"Am29LV160", {"Am29LV160B"}, Mount::Fennel, AmdX16(21, 0x01, 0x2249, AmdBoot, true)},
        {"Am29LV320", {"Am29LV320B"}, Mount::Fennel, AmdX16(22, 0x01, 0x22F9, Lv320Boot, true)},
    };
    const std::vector<StatusEntry> statusParts = {
        {"28F001BX", {"28F001BX-T", "28F001BX-T/B"}, bare, BootBlock(Pinout32Boot, 17, false, 0x94, Boot28F001, 8, true)},
        {"28F001BX-B", {}, bare, BootBlock(Pinout32Boot, 17, false, 0x95, Boot28F001, 8, false)},
        {"MX28F1000", {"28F1000", "MX28F1000P"}, bare, Mx28f(17, 0x1A)},
        {"MX28F2000", {"28F2000", "MX28F2000P"}, bare, Mx28f(18, 0x2A)},
        {"N82802AB", {"82802AB"}, bare, FirmwareHub(19, 0xAD)},
        {"N82802AC", {"82802AC"}, bare, FirmwareHub(20, 0xAC)},
        {"28F200", {"28F200BX-T", "28F200-T"}, Mount::Fennel, BootBlock(PinoutFennelIntel, 18, true, 0x2274, IntelBoot, 16, true)},
        {"28F200-B", {"28F200BX-B"}, Mount::Fennel, BootBlock(PinoutFennelIntel, 18, true, 0x2275, IntelBoot, 16, false)},
        {"28F400", {"28F400BX-T", "28F400-T"}, Mount::Fennel, BootBlock(PinoutFennelIntel, 19, true, 0x4470, IntelBoot, 16, true)},
        {"28F400-B", {"28F400BX-B"}, Mount::Fennel, BootBlock(PinoutFennelIntel, 19, true, 0x4471, IntelBoot, 16, false)},
        {"28F800", {"28F800BX-T", "28F800-T"}, Mount::Fennel, BootBlock(PinoutFennelIntel, 20, true, 0x889C, IntelBoot, 16, true)},
        {"28F800-B", {"28F800BX-B"}, Mount::Fennel, BootBlock(PinoutFennelIntel, 20, true, 0x889D, IntelBoot, 16, false)},
    };
    const std::vector<std::pair<const char*, QuickPulseTraits>> quickPulseParts = {
        {"28F256", QuickPulse(15, 0xB9)},
        {"28F512", QuickPulse(16, 0xB8)},
        {"28F010", QuickPulse(17, 0xB4)},
        {"28F020", QuickPulse(18, 0xBD)},
    };
    // clang-format on
    std::vector<PartModel> models;
    for (const auto& [name, traits] : quickPulseParts) {
        const std::string n = name;
        const QuickPulseTraits t = traits;
        models.push_back({n, {}, bare, [n, t](const PartOptions& options) -> std::unique_ptr<Part> {
                              return std::make_unique<QuickPulseFlash>(n, t, options.datasheetTiming);
                          }});
    }
    for (const StatusEntry& e : statusParts) {
        const std::string name = e.name;
        const StatusFlashTraits traits = e.traits;
        models.push_back(
            {name, e.aliases, e.mount, [name, traits](const PartOptions&) -> std::unique_ptr<Part> {
                 return std::make_unique<StatusFlash>(name, traits);
             }});
    }
    models.push_back(
        {"SST28SF040", {"28SF040", "28SF040A"}, bare, [](const PartOptions&) -> std::unique_ptr<Part> {
             return std::make_unique<Sst28sf>("SST28SF040", Pinout32);
         }});
    for (const JedecEntry& e : jedecParts) {
        const std::string name = e.name;
        const JedecTraits traits = e.traits;
        models.push_back(
            {name, e.aliases, e.mount, [name, traits](const PartOptions& options) -> std::unique_ptr<Part> {
                 return std::make_unique<JedecFlash>(name, traits, options.datasheetTiming);
             }});
    }
    return models;
}

}  // namespace sim
