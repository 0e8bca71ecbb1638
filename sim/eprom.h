#pragma once
// Datasheet model of the EPROM-class parts: UV-erasable and one-time EPROMs, the Cypress
// PROMs (blank = 0x00), the paged 27513/27C011, the latched-address 87C257, the x16 EPROMs,
// and the electrically erasable 27SF/27E parts.
//
// The model decodes its pins as a chip would: supply, control pins, the VPP level on its
// programming pin, A9 at the identification level. Programming moves bits away from the blank
// value only, and only while the datasheet's program condition holds; each bit needs a
// cumulative pulse time before it takes.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/part.h"

namespace sim {

// How the control pins combine (the datasheet mode tables).
enum class EpromStyle : uint8_t {
    CePgmHigh,  // 2716: CE/PGM pulsed high with /OE high programs; VPP on its own pin
    PgmPin,     // separate /PGM: /CE L, /OE H, /PGM L with VPP programs (2764, 27C010, 27C100)
    CePulse,    // /CE L with /OE H and VPP programs; /OE L with VPP verifies whatever /CE is
    OeVpp,      // /OE doubles as VPP: /CE L with VPP on /OE programs (2732, 27512, 27C080)
    PdPgm,      // one PD/PGM pin: low reads, low with VPP programs (2532, 2564)
    EVpp,       // /E doubles as VPP: low reads, at VPP programs (68764)
    Cypress,    // /CS1-VPP, CS2-VFY, CS3-PGM (CY7C291)
};

// Chip pin numbers of each function (0 = none). A table leaves out /OE, /PGM and the page
// strobe where a part does not have them.
struct EpromPinout {
    int pins;
    std::array<uint8_t, 21> address;  // A0 upwards; a part uses the first addressPins entries
    std::array<uint8_t, 16> data;     // D0 upwards; 8 or 16 used
    int dataBits;
    uint8_t vcc, gnd;
    // Role pins as the style reads them.
    uint8_t ce;
    uint8_t oe = 0;
    uint8_t pgm = 0;
    uint8_t vpp;
    uint8_t a9;          // identification pin (A9)
    uint8_t pageWe = 0;  // page-register write strobe (27513, 27C011)
};

struct VppWindow {
    Millivolts min, max;
};

struct EpromTraits {
    EpromStyle style;
    const EpromPinout* pinout;
    int addressPins;       // address pins decoded (word address for x16 parts)
    int pageBits;          // paged parts: bits of the page register (2 = 4 pages, 3 = 8 pages)
    VppWindow vpp;         // the programming level the part accepts
    uint32_t programUs;    // cumulative pulse time a bit needs (the model's default)
    uint32_t datasheetUs;  // the same as the datasheet gives it
    uint8_t blank;         // 0xFF, or 0x00 for the Cypress parts
    bool windowed;         // UV erasable
    bool latchedAddress;   // 87C257: the address latch closes when ALE/CE (the ce pin) falls
    uint8_t mfg, dev;      // signature bytes; mfg 0 = no signature
    // Electrical erase (27SF/27E): VPP on the programming pin and on A9, /CE low (and /PGM low
    // on 32-pin parts), held for eraseMs in all.
    Millivolts eraseMinMv;  // 0 = not electrically erasable
    uint32_t eraseMs;
};

class Eprom : public Part {
public:
    // programUsOverride: pulse time for every cell (0: the traits'); datasheetTiming: use the
    // datasheet's time instead of the model's default.
    Eprom(std::string name, const EpromTraits& traits, uint32_t programUsOverride = 0,
          bool datasheetTiming = false);

    const std::string& name() const override { return name_; }
    int pinCount() const override { return traits_.pinout->pins; }
    std::span<const uint8_t> dataPins() const override {
        return {traits_.pinout->data.data(), static_cast<size_t>(traits_.pinout->dataBits)};
    }
    uint8_t vccPin() const override { return traits_.pinout->vcc; }
    uint8_t gndPin() const override { return traits_.pinout->gnd; }

    void update(const ChipPins& pins, uint64_t nowNs) override;
    DataDrive drive(uint64_t nowNs) override;

    std::span<uint8_t> contents() override { return bytes_; }
    uint8_t blankValue() const override { return traits_.blank; }
    bool uvErase() override;
    void setFaults(const CellFaults& faults) override;

    const EpromTraits& traits() const { return traits_; }

private:
    enum class Mode : uint8_t { Off, Standby, Output, Identify, Program, Erase };

    uint16_t word(uint32_t address) const;
    void integrate(uint64_t nowNs);  // credits the time since the last event to a pulse or erase
    void programFor(uint32_t address, uint16_t data, uint64_t ns);
    void eraseAll();

    std::string name_;
    const EpromTraits traits_;
    uint64_t programNs_;
    int bytesPerWord_;
    std::vector<uint8_t> bytes_;
    PinGather addressBus_, dataBus_;
    PinLevels levels_;

    // Decoded state.
    Mode mode_ = Mode::Off;
    bool powered_ = false;
    uint32_t address_ = 0;  // as decoded (paged: with the page), latched on the 87C257
    uint16_t dataIn_ = 0;
    uint8_t page_ = 0;
    bool pageWeHigh_ = true;
    uint64_t since_ = 0;
    uint64_t eraseNs_ = 0;

    // Pulse time already given to bits that have not taken yet, by word address.
    std::unordered_map<uint32_t, std::array<uint32_t, 16>> progress_;
    // Faults by byte address.
    std::unordered_map<uint32_t, uint8_t> stuck_;
    std::unordered_map<uint32_t, uint32_t> weak_;
    std::unordered_map<uint32_t, bool> dead_;
};

}  // namespace sim
