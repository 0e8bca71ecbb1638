// The EPROM-class part models: pin-outs, programming levels, pulse times and signatures.
// Pulse times are the model's defaults, short enough for the pulse widths the programmer's
// algorithms give (see sim/README.md); PartOptions chooses the datasheet's instead, or one time.

#include "sim/eprom.h"
#include "sim/parts.h"

namespace sim {

namespace {

// Data-pin tables list D0 first; the unlisted entries are zero, and a byte-wide pinout reads only
// the first eight.
constexpr std::array<uint8_t, 16> Data24 = {9, 10, 11, 13, 14, 15, 16, 17};
constexpr std::array<uint8_t, 16> Data28 = {11, 12, 13, 15, 16, 17, 18, 19};
constexpr std::array<uint8_t, 16> Data32 = {13, 14, 15, 17, 18, 19, 20, 21};
// Brisk x16 data: D0 on pin 19 counting down to D7 on pin 12, then D8 on pin 10 down to D15 on pin
// 3, skipping pin 11, which the Brisk pinouts use as ground.
constexpr std::array<uint8_t, 16> DataBrisk = {19, 18, 17, 16, 15, 14, 13, 12, 10, 9, 8, 7, 6, 5, 4, 3};
// Tallow x16 data interleaves the two bytes: D0 to D7 on pins 14, 16, 18, 20, 23, 25, 27 and 29,
// D8 to D15 on the pins one above each, skipping pin 22, which the Tallow pinouts use for VCC.
constexpr std::array<uint8_t, 16> DataTallow = {14, 16, 18, 20, 23, 25, 27, 29,
                                                15, 17, 19, 21, 24, 26, 28, 30};

// clang-format off
// 24-pin.
constexpr EpromPinout Pinout2716{
    .pins = 24, .address = {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19},
    .data = Data24, .dataBits = 8, .vcc = 24, .gnd = 12, .ce = 18, .oe = 20, .vpp = 21, .a9 = 22};
// In every table the a9 pin equals address entry 9, so A9 is decoded as an address bit and also
// compared with the identification and erase levels. Here /OE and VPP share pin 20, as the OeVpp
// style needs, and A11 sits on pin 21, the 2716's VPP pin.
constexpr EpromPinout Pinout2732{
    .pins = 24, .address = {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19, 21},
    .data = Data24, .dataBits = 8, .vcc = 24, .gnd = 12, .ce = 18, .oe = 20, .vpp = 20, .a9 = 22};
// No /OE: ce names pin 20, the PD/PGM pin the PdPgm style reads, with A11 on pin 18 and VPP on pin
// 21.
constexpr EpromPinout Pinout2532{
    .pins = 24, .address = {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19, 18},
    .data = Data24, .dataBits = 8, .vcc = 24, .gnd = 12, .ce = 20, .vpp = 21, .a9 = 22};
// ce and vpp are both pin 20 (/E and VPP), and the 13th address entry puts A12 on pin 21.
constexpr EpromPinout Pinout68764{
    .pins = 24, .address = {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19, 18, 21},
    .data = Data24, .dataBits = 8, .vcc = 24, .gnd = 12, .ce = 20, .vpp = 20, .a9 = 22};
// CY7C291: pin 20 /CS1 and VPP, pin 19 CS2 and VFY, pin 18 CS3 and PGM, A10 on pin 21.
constexpr EpromPinout PinoutCy7c291{
    .pins = 24, .address = {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 21},
    .data = Data24, .dataBits = 8, .vcc = 24, .gnd = 12, .ce = 20, .oe = 19, .pgm = 18, .vpp = 20, .a9 = 22};
// 28-pin.
constexpr EpromPinout Pinout28Pgm{
    .pins = 28, .address = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26},
    .data = Data28, .dataBits = 8, .vcc = 28, .gnd = 14, .ce = 20, .oe = 22, .pgm = 27, .vpp = 1, .a9 = 24};
// Pinout28Ce puts A14 on pin 27 where Pinout28Pgm has /PGM, so parts using it program with /CE
// pulses.
constexpr EpromPinout Pinout28Ce{
    .pins = 28, .address = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 27},
    .data = Data28, .dataBits = 8, .vcc = 28, .gnd = 14, .ce = 20, .oe = 22, .vpp = 1, .a9 = 24};
// A15 takes pin 1, freed from VPP, which moves onto /OE at pin 22.
constexpr EpromPinout Pinout28OeVpp{
    .pins = 28, .address = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 27, 1},
    .data = Data28, .dataBits = 8, .vcc = 28, .gnd = 14, .ce = 20, .oe = 22, .vpp = 22, .a9 = 24};
// Same 14 address pins as Pinout28Pgm; pin 27 is the page strobe, and the page bits supply the
// address lines above A13.
constexpr EpromPinout Pinout27513{
    .pins = 28, .address = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26},
    .data = Data28, .dataBits = 8, .vcc = 28, .gnd = 14, .ce = 20, .oe = 22, .vpp = 22, .a9 = 24, .pageWe = 27};
// Pin 27 is both /PGM and the page strobe; update loads the page only while VPP is not elevated,
// so program pulses on that pin leave the page unchanged.
constexpr EpromPinout Pinout27C011{
    .pins = 28, .address = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26},
    .data = Data28, .dataBits = 8, .vcc = 28, .gnd = 14, .ce = 20, .oe = 22, .pgm = 27, .vpp = 1, .a9 = 24, .pageWe = 27};
// 2564: PD/PGM on pin 22, A11 on pin 20, A12 on pin 23 (pins 2, 26 and 27 are not decoded).
constexpr EpromPinout Pinout2564{
    .pins = 28, .address = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 20, 23},
    .data = Data28, .dataBits = 8, .vcc = 28, .gnd = 14, .ce = 22, .vpp = 1, .a9 = 24};
// 32-pin.
constexpr EpromPinout Pinout32Pgm{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30},
    .data = Data32, .dataBits = 8, .vcc = 32, .gnd = 16, .ce = 22, .oe = 24, .pgm = 31, .vpp = 1, .a9 = 26};
// A18 sits on pin 31 in place of /PGM, for the CePulse parts.
constexpr EpromPinout Pinout32Ce{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30, 31},
    .data = Data32, .dataBits = 8, .vcc = 32, .gnd = 16, .ce = 22, .oe = 24, .vpp = 1, .a9 = 26};
// A19 takes pin 1, and VPP moves onto /OE at pin 24.
constexpr EpromPinout Pinout32OeVpp{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30, 31, 1},
    .data = Data32, .dataBits = 8, .vcc = 32, .gnd = 16, .ce = 22, .oe = 24, .vpp = 24, .a9 = 26};
// 27C100 / 27C301 / NEC 27C1000: /OE on pin 2, A16 on pin 24.
constexpr EpromPinout Pinout27C100{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 24},
    .data = Data32, .dataBits = 8, .vcc = 32, .gnd = 16, .ce = 22, .oe = 2, .pgm = 31, .vpp = 1, .a9 = 26};
// 40-pin x16 (Brisk): pin 39 is /PGM on the 64K and 128K-word parts, A17 on the 256K-word parts.
constexpr EpromPinout PinoutBriskPgm{
    .pins = 40, .address = {21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38},
    .data = DataBrisk, .dataBits = 16, .vcc = 40, .gnd = 11, .ce = 2, .oe = 20, .pgm = 39, .vpp = 1, .a9 = 31};
// The 18th entry makes pin 39 A17, so the CePulse parts using this pinout have no /PGM.
constexpr EpromPinout PinoutBriskCe{
    .pins = 40, .address = {21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39},
    .data = DataBrisk, .dataBits = 16, .vcc = 40, .gnd = 11, .ce = 2, .oe = 20, .vpp = 1, .a9 = 31};
// 42-pin x16 (Tallow): pin 32 is BYTE/VPP (word mode when high), A20 on the 27C322, whose
// /G doubles as VPP.
constexpr EpromPinout PinoutTallowCe{
    .pins = 42, .address = {10, 9, 8, 7, 6, 5, 4, 3, 41, 40, 39, 38, 37, 36, 35, 34, 33, 2, 1, 42},
    .data = DataTallow, .dataBits = 16, .vcc = 22, .gnd = 12, .ce = 11, .oe = 13, .vpp = 32, .a9 = 40};
// The 21st entry reads pin 32 as A20, and VPP moves onto /G at pin 13 for the OeVpp style.
constexpr EpromPinout PinoutTallow322{
    .pins = 42, .address = {10, 9, 8, 7, 6, 5, 4, 3, 41, 40, 39, 38, 37, 36, 35, 34, 33, 2, 1, 42, 32},
    .data = DataTallow, .dataBits = 16, .vcc = 22, .gnd = 12, .ce = 11, .oe = 13, .vpp = 13, .a9 = 40};
// clang-format on

constexpr VppWindow Vpp25{24000, 26000};
// 21 V parts accept 20.5 to 21.5 V, so a 25 V level does not program them.
constexpr VppWindow Vpp21{20500, 21500};
constexpr VppWindow Vpp125{12250, 13250};  // 12.5 to 13.0 V parts; the programmer gives 12.75 V
constexpr VppWindow Vpp12{11400, 12600};   // 27SF: 12 V +-5 %
// Spans 11.4 to 13.25 V, taking both 12 V and the 12.75 V level; a Vpp125 part rejects 12 V, since
// 12,000 is below 12,250.
constexpr VppWindow Vpp27E{11400, 13250};
// 11.75 to 13.0 V; the 12.75 V level falls inside.
constexpr VppWindow Vpp322{11750, 13000};

// Default cumulative pulse times (µs). NMOS parts are rated at 50 ms (25 V) and 1 ms (21 V),
// CMOS at 100 µs; the defaults are set so that the programmer's pulse series reaches them.
constexpr uint32_t Nmos25Us = 500;
// Nmos21Us already equals the datasheet's 1 ms, so DatasheetUs leaves it unchanged.
constexpr uint32_t Nmos21Us = 1000;
// CmosUs is already the datasheet's 100 µs; the 27C322 rows pass 50 directly, which DatasheetUs
// also keeps.
constexpr uint32_t CmosUs = 100;
// DatasheetUs maps SfUs to 20; only the electrically erasable rows use it.
constexpr uint32_t SfUs = 10;  // single-read pulses on the 27SF/27E families

// What the datasheets ask for, by the model's class: 50 ms for the fixed-pulse NMOS parts
// (25 V, and the 21 V 2732A/2532A), 1 ms for the 21 V 2764/27128, 100 µs Quick-Pulse CMOS,
// 50 µs for the ST margin-mode parts, about 20 µs for the 27SF/27E (unconfirmed).
constexpr uint32_t DatasheetUs(uint32_t modelUs) {
    // The switch keys on the value, not the class: a 2716 at 500 µs maps to 50,000 µs, so
    // datasheet timing gives programNs_ 50,000,000 instead of 500,000. Any other row passing 500
    // or 10 is mapped the same way.
    switch (modelUs) {
        case Nmos25Us:
            return 50'000;
        case SfUs:
            return 20;
        default:
            return modelUs;
    }
}

// A UV-erasable part; the helpers below change what differs from it.
constexpr EpromTraits UvEprom(EpromStyle style, const EpromPinout& pinout, int addressPins, VppWindow vpp,
                              uint32_t us, uint8_t mfg = 0, uint8_t dev = 0) {
    // Blank is 0xFF, the part is windowed, and it has no pages, latch or electrical erase. With
    // the default mfg of 0, update never enters Identify, so A9 at the identification level just
    // reads data.
    return {.style = style,
            .pinout = &pinout,
            .addressPins = addressPins,
            .pageBits = 0,
            .vpp = vpp,
            .programUs = us,
            .datasheetUs = DatasheetUs(us),
            .blank = 0xFF,
            .windowed = true,
            .latchedAddress = false,
            .mfg = mfg,
            .dev = dev,
            .eraseMinMv = 0,
            .eraseMs = 0};
}
// Only the blank value changes; the style stays whatever the caller passed, so CY27C128 and
// CY27C256 use the PgmPin and CePulse tables. With blank 0x00, programming sets bits and stuck
// bits read as 1.
constexpr EpromTraits Cypress(EpromTraits s) {
    s.blank = 0x00;
    return s;
}
// Pages add address bits above addressPins: 2 bits over 14 pins give four pages of 16 K, 3 bits
// give eight, and the model's byte array grows to match.
constexpr EpromTraits Paged(EpromTraits s, int pageBits) {
    s.pageBits = pageBits;
    return s;
}
// Eprom::update stores the address only while the ce pin is high, so the address holds once ce
// falls.
constexpr EpromTraits Latched(EpromTraits s) {
    s.latchedAddress = true;
    return s;
}
// Electrically erasable: no window; erased by VPP on the programming pin and on A9.
constexpr EpromTraits HvErase(EpromTraits s, Millivolts minimum) {
    // Setting windowed to false makes uvErase refuse the part. eraseMs of 100 is the cumulative
    // time the erase condition must hold, and minimum is the lowest VPP and A9 level that erases.
    s.windowed = false;
    s.eraseMinMv = minimum;
    s.eraseMs = 100;
    return s;
}

// mount picks the plain socket or the x16 adapter the part sits on.
struct Entry {
    const char* name;
    std::vector<std::string> aliases;
    Mount mount;
    EpromTraits traits;
};

}  // namespace

// Builds one PartModel per row, in table order. Each factory constructs a new Eprom whose pulse
// time comes from the options: programUs when non-zero, else the datasheet time if datasheetTiming
// is set, else the model default.
std::vector<PartModel> EpromModels() {
    using S = EpromStyle;
    // Shorthand for Mount::Socket, used by every byte-wide row.
    const Mount bare = Mount::Socket;
    // clang-format off
    const std::vector<Entry> entries = {
        // 24-pin.
        {"2716", {}, bare, UvEprom(S::CePgmHigh, Pinout2716, 11, Vpp25, Nmos25Us)},
        {"27C16", {}, bare, UvEprom(S::CePgmHigh, Pinout2716, 11, Vpp125, CmosUs)},
        {"2516", {}, bare, UvEprom(S::CePgmHigh, Pinout2716, 11, Vpp25, Nmos25Us)},
        {"CY7C291", {"CY7C292", "CY7C293", "CY7C291/2/3", "CY7C291/2A/3A"}, bare,
         Cypress(UvEprom(S::Cypress, PinoutCy7c291, 11, Vpp125, CmosUs))},
        {"2732", {}, bare, UvEprom(S::OeVpp, Pinout2732, 12, Vpp25, Nmos25Us)},
        {"2732A", {}, bare, UvEprom(S::OeVpp, Pinout2732, 12, Vpp21, Nmos25Us)},
        {"27C32", {}, bare, UvEprom(S::OeVpp, Pinout2732, 12, Vpp125, CmosUs)},
        {"2532", {}, bare, UvEprom(S::PdPgm, Pinout2532, 12, Vpp25, Nmos25Us)},
        {"2532A", {}, bare, UvEprom(S::PdPgm, Pinout2532, 12, Vpp21, Nmos25Us)},
        {"68764", {}, bare, UvEprom(S::EVpp, Pinout68764, 13, Vpp25, Nmos25Us)},
        {"68766", {}, bare, UvEprom(S::EVpp, Pinout68764, 13, Vpp25, Nmos25Us)},
        // 28-pin.
        {"2764", {}, bare, UvEprom(S::PgmPin, Pinout28Pgm, 13, Vpp21, Nmos21Us)},
        {"2764A", {}, bare, UvEprom(S::PgmPin, Pinout28Pgm, 13, Vpp125, CmosUs, 0x89, 0x08)},
        {"27C64", {}, bare, UvEprom(S::PgmPin, Pinout28Pgm, 13, Vpp125, CmosUs, 0x89, 0x07)},
        {"2564", {}, bare, UvEprom(S::PdPgm, Pinout2564, 13, Vpp25, Nmos25Us)},
        {"27128", {}, bare, UvEprom(S::PgmPin, Pinout28Pgm, 14, Vpp21, Nmos21Us)},
        {"27128A", {}, bare, UvEprom(S::PgmPin, Pinout28Pgm, 14, Vpp125, CmosUs, 0x89, 0x89)},
        {"27C128", {}, bare, UvEprom(S::PgmPin, Pinout28Pgm, 14, Vpp125, CmosUs, 0x89, 0xFC)},
        {"57C128", {}, bare, UvEprom(S::PgmPin, Pinout28Pgm, 14, Vpp125, CmosUs)},
        {"CY27C128", {}, bare, Cypress(UvEprom(S::PgmPin, Pinout28Pgm, 14, Vpp125, CmosUs))},
        {"27256", {}, bare, UvEprom(S::CePulse, Pinout28Ce, 15, Vpp125, CmosUs, 0x89, 0x04)},
        {"27C256", {}, bare, UvEprom(S::CePulse, Pinout28Ce, 15, Vpp125, CmosUs, 0x89, 0x8C)},
        {"27V256", {}, bare, UvEprom(S::CePulse, Pinout28Ce, 15, Vpp125, CmosUs)},
        {"27W256", {}, bare, UvEprom(S::CePulse, Pinout28Ce, 15, Vpp125, CmosUs)},
        {"57C256", {}, bare, UvEprom(S::CePulse, Pinout28Ce, 15, Vpp125, CmosUs)},
        {"87C257", {}, bare, Latched(UvEprom(S::CePulse, Pinout28Ce, 15, Vpp125, CmosUs))},
        {"NMC27C256", {"NMC27256"}, bare, UvEprom(S::CePulse, Pinout28Ce, 15, Vpp125, CmosUs)},
        {"CY27C256", {}, bare, Cypress(UvEprom(S::CePulse, Pinout28Ce, 15, Vpp125, CmosUs))},
        {"27512", {}, bare, UvEprom(S::OeVpp, Pinout28OeVpp, 16, Vpp125, CmosUs, 0x89, 0x0D)},  // Intel 27512: 89/0D
        {"27C512", {}, bare, UvEprom(S::OeVpp, Pinout28OeVpp, 16, Vpp125, CmosUs, 0x20, 0x3D)},
        {"27V512", {}, bare, UvEprom(S::OeVpp, Pinout28OeVpp, 16, Vpp125, CmosUs)},
        {"27W512", {}, bare, UvEprom(S::OeVpp, Pinout28OeVpp, 16, Vpp125, CmosUs, 0x20, 0x3D)},
        {"NMC27C512", {}, bare, UvEprom(S::OeVpp, Pinout28OeVpp, 16, Vpp125, CmosUs)},
        {"27513", {}, bare, Paged(UvEprom(S::OeVpp, Pinout27513, 14, Vpp125, CmosUs), 2)},
        {"27C513", {}, bare, Paged(UvEprom(S::OeVpp, Pinout27513, 14, Vpp125, CmosUs), 2)},
        // 32-pin.
        {"27C010", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 17, Vpp125, CmosUs, 0x01, 0x0E)},
        {"27C101", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 17, Vpp125, CmosUs)},
        {"27V101", {"27V010"}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 17, Vpp125, CmosUs)},
        {"27W101", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 17, Vpp125, CmosUs)},
        {"27C1000", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 17, Vpp125, CmosUs)},
        {"27C1001", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 17, Vpp125, CmosUs, 0x20, 0x05)},  // ST M27C1001
        {"27C100", {"27C100 Intel"}, bare, UvEprom(S::PgmPin, Pinout27C100, 17, Vpp125, CmosUs)},
        {"27C301", {"27C301 Nec"}, bare, UvEprom(S::PgmPin, Pinout27C100, 17, Vpp125, CmosUs)},
        {"271000", {"271000 Nec", "27C1000 Nec"}, bare, UvEprom(S::PgmPin, Pinout27C100, 17, Vpp125, CmosUs)},
        {"27C011", {}, bare, Paged(UvEprom(S::PgmPin, Pinout27C011, 14, Vpp125, CmosUs), 3)},
        {"27C020", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 18, Vpp125, CmosUs, 0x01, 0x97)},
        {"27C2001", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 18, Vpp125, CmosUs)},
        {"27C201", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 18, Vpp125, CmosUs)},
        {"27V201", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 18, Vpp125, CmosUs)},
        {"27W201", {}, bare, UvEprom(S::PgmPin, Pinout32Pgm, 18, Vpp125, CmosUs)},
        {"27C040", {}, bare, UvEprom(S::CePulse, Pinout32Ce, 19, Vpp125, CmosUs, 0x01, 0x9B)},
        {"27C401", {}, bare, UvEprom(S::CePulse, Pinout32Ce, 19, Vpp125, CmosUs)},
        {"27V401", {}, bare, UvEprom(S::CePulse, Pinout32Ce, 19, Vpp125, CmosUs)},
        {"27W401", {}, bare, UvEprom(S::CePulse, Pinout32Ce, 19, Vpp125, CmosUs)},
        {"27C4000", {}, bare, UvEprom(S::CePulse, Pinout32Ce, 19, Vpp125, CmosUs)},
        {"27C4001", {}, bare, UvEprom(S::CePulse, Pinout32Ce, 19, Vpp125, CmosUs)},
        {"27C080", {}, bare, UvEprom(S::OeVpp, Pinout32OeVpp, 20, Vpp125, CmosUs, 0x01, 0x1C)},  // AMD Am27C080
        {"27C8001", {}, bare, UvEprom(S::OeVpp, Pinout32OeVpp, 20, Vpp125, CmosUs)},
        {"27C801", {}, bare, UvEprom(S::OeVpp, Pinout32OeVpp, 20, Vpp125, CmosUs, 0x20, 0x42)},
        {"27V801", {}, bare, UvEprom(S::OeVpp, Pinout32OeVpp, 20, Vpp125, CmosUs, 0x20, 0x42)},  // ST M27V801: 20/42
        {"27W801", {}, bare, UvEprom(S::OeVpp, Pinout32OeVpp, 20, Vpp125, CmosUs, 0x20, 0x42)},  // ST M27W801: 20/42
        // x16 on the Brisk adapter.
        {"27C210", {}, Mount::Brisk, UvEprom(S::PgmPin, PinoutBriskPgm, 16, Vpp125, CmosUs)},
        {"27C1024", {}, Mount::Brisk, UvEprom(S::PgmPin, PinoutBriskPgm, 16, Vpp125, CmosUs)},
        {"27V102", {}, Mount::Brisk, UvEprom(S::PgmPin, PinoutBriskPgm, 16, Vpp125, CmosUs)},
        {"27W102", {}, Mount::Brisk, UvEprom(S::PgmPin, PinoutBriskPgm, 16, Vpp125, CmosUs)},
        {"27C220", {}, Mount::Brisk, UvEprom(S::PgmPin, PinoutBriskPgm, 17, Vpp125, CmosUs)},
        {"27C2048", {}, Mount::Brisk, UvEprom(S::PgmPin, PinoutBriskPgm, 17, Vpp125, CmosUs)},
        {"27C202", {}, Mount::Brisk, UvEprom(S::PgmPin, PinoutBriskPgm, 17, Vpp125, CmosUs)},
        {"27W202", {}, Mount::Brisk, UvEprom(S::PgmPin, PinoutBriskPgm, 17, Vpp125, CmosUs)},
        {"27C240", {}, Mount::Brisk, UvEprom(S::CePulse, PinoutBriskCe, 18, Vpp125, CmosUs)},
        {"27C4002", {}, Mount::Brisk, UvEprom(S::CePulse, PinoutBriskCe, 18, Vpp125, CmosUs)},
        {"27C4096", {}, Mount::Brisk, UvEprom(S::CePulse, PinoutBriskCe, 18, Vpp125, CmosUs)},
        {"27V402", {}, Mount::Brisk, UvEprom(S::CePulse, PinoutBriskCe, 18, Vpp125, CmosUs)},
        {"27W402", {}, Mount::Brisk, UvEprom(S::CePulse, PinoutBriskCe, 18, Vpp125, CmosUs)},
        // x16 on the Tallow adapter.
        {"27C200", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 17, Vpp125, CmosUs)},
        {"27C400", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 18, Vpp125, CmosUs, 0x20, 0xB8)},
        {"27V400", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 18, Vpp125, CmosUs)},
        {"27W400", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 18, Vpp125, CmosUs)},
        {"27C800", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 19, Vpp125, CmosUs)},
        {"27V800", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 19, Vpp125, CmosUs)},
        {"27W800", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 19, Vpp125, CmosUs)},
        {"27C160", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 20, Vpp125, CmosUs, 0x20, 0xB1)},
        {"27V160", {}, Mount::Tallow, UvEprom(S::CePulse, PinoutTallowCe, 20, Vpp125, CmosUs)},
        {"27C322", {}, Mount::Tallow, UvEprom(S::OeVpp, PinoutTallow322, 21, Vpp322, 50, 0x20, 0x34)},
        {"27V322", {}, Mount::Tallow, UvEprom(S::OeVpp, PinoutTallow322, 21, Vpp322, 50)},
        // Electrically erasable.
        {"27SF256", {}, bare, HvErase(UvEprom(S::CePulse, Pinout28Ce, 15, Vpp12, SfUs, 0xBF, 0xA3), 11400)},
        {"27SF512", {}, bare, HvErase(UvEprom(S::OeVpp, Pinout28OeVpp, 16, Vpp12, SfUs, 0xBF, 0xA4), 11400)},
        {"27SF010", {}, bare, HvErase(UvEprom(S::PgmPin, Pinout32Pgm, 17, Vpp12, SfUs, 0xBF, 0xA5), 11400)},
        {"27SF020", {}, bare, HvErase(UvEprom(S::PgmPin, Pinout32Pgm, 18, Vpp12, SfUs, 0xBF, 0xA6), 11400)},
        {"27E257", {}, bare, HvErase(UvEprom(S::CePulse, Pinout28Ce, 15, Vpp27E, SfUs, 0xDA, 0x02), 12500)},
        {"27E512", {}, bare, HvErase(UvEprom(S::OeVpp, Pinout28OeVpp, 16, Vpp27E, SfUs, 0xDA, 0x08), 12500)},
        {"27E010", {}, bare, HvErase(UvEprom(S::PgmPin, Pinout32Pgm, 17, Vpp27E, SfUs, 0xDA, 0x01), 12500)},
    };
    // clang-format on
    std::vector<PartModel> models;
    // There is exactly one model per row, so the reserve covers the whole loop.
    models.reserve(entries.size());
    for (const Entry& e : entries) {
        // Name and traits are copied for capture because entries is a local vector freed on
        // return, while the factory may run later.
        const std::string name = e.name;
        const EpromTraits traits = e.traits;
        models.push_back(
            {name, e.aliases, e.mount, [name, traits](const PartOptions& options) -> std::unique_ptr<Part> {
                 // Every part made from the model gets its own contents and pulse state.
                 return std::make_unique<Eprom>(name, traits, options.programUs, options.datasheetTiming);
             }});
    }
    return models;
}

}  // namespace sim
