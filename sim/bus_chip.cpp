/*
 * Turns a bus-written chip's pin voltages, at each update, into write and read cycles for the
 * model derived from it. update() handles power loss and reset first, then samples the level pins
 * and decodes the address only when it is needed. It calls busWrite when a write cycle ends and
 * busReadCycle when the outputs turn on. drive() returns busRead for as long as the outputs stay
 * on.
 */
#include "sim/bus_chip.h"

namespace sim {

namespace {
constexpr Millivolts BusMinSupply = 2000;
constexpr Millivolts BusIdentifyLevel = 11500;
}  // namespace

// The array is 2^addressBits bytes, all blank 0xFF (17 bits give 131072 bytes), so size() - 1
// masks any decoded address into range.
BusChip::BusChip(std::string name, const BusPinout& pinout, int addressBits, bool x16)
    : bytes_(static_cast<size_t>(1) << addressBits, 0xFF),
      name_(std::move(name)),
      pinout_(pinout),
      x16_(x16),
      // Multiplexed parts take each half of the address on 11 pins.
      addressBus_(std::span(pinout.address).first(static_cast<size_t>(pinout.rc ? 11 : addressBits))),
      dataBus_(pinout.data) {
    for (uint8_t pin : {pinout.vpp, pinout.a9, pinout.reset, pinout.oe}) levelPins_ |= PinSet{1} << pin;
    levelPins_ &= AllPins;
}

void BusChip::setFaults(const CellFaults& faults) {
    stuck_.clear();
    dead_.clear();
    // Stuck masks given twice for one address combine, and the faults of an earlier call are
    // dropped first.
    for (const auto& s : faults.stuck) stuck_[s.address] |= s.mask;
    for (uint32_t d : faults.dead) dead_[d] = true;
    chipFaults_ = faults.chip;
}

bool BusChip::programBits(uint32_t address, uint8_t data) {
    if (dead(address)) return false;
    // AND can only clear bits: 0xF0 programmed with 0x3C leaves 0x30.
    bytes_[address] &= data;
    return true;
}

bool BusChip::writeByte(uint32_t address, uint8_t data) {
    if (dead(address)) return false;
    bytes_[address] = data;
    return true;
}

void BusChip::update(const ChipPins& p, uint64_t nowNs) {
    const Millivolts vcc = p.mv[pinout_.vcc];
    // With the supply below 2 V or ground above 0.5 V the chip is off, and busReset runs only
    // once, when it goes from on to off.
    if (vcc < BusMinSupply || p.mv[pinout_.gnd] > 500) {
        if (powered_) busReset(nowNs);
        powered_ = false;
        writing_ = outputs_ = false;
        pinLevels_.forget();
        return;
    }
    powered_ = true;
    const Millivolts half = vcc / 2;
    const PinSet pinLevels = pinLevels_.update(p, half);  // bit 0 (no pin) reads low
    const auto high = [&](uint8_t pin) { return ((pinLevels >> pin) & 1) != 0; };

    levels_.vcc = vcc;
    if (pinLevels_.moved() & levelPins_) {
        levels_.vpp = pinout_.vpp ? p.mv[pinout_.vpp] : 0;
        levels_.a9High = pinout_.a9 && p.mv[pinout_.a9] >= BusIdentifyLevel;
        levels_.resetHigh = pinout_.reset && p.mv[pinout_.reset] >= VhMin;
        levels_.oeHigh = p.mv[pinout_.oe] >= VhMin;
    }

    if (pinout_.reset && !high(pinout_.reset)) {
        if (!inReset_) busReset(nowNs);
        inReset_ = true;
        writing_ = outputs_ = false;
        return;
    }
    inReset_ = false;

    const bool ce = pinout_.ce ? high(pinout_.ce) : false;
    const bool oe = high(pinout_.oe);
    const bool we = high(pinout_.we);
    const bool writing = !ce && !we && oe;
    const bool outputs = !ce && !oe && we;

    // The address matters only where a write cycle begins, while the outputs are on, and on
    // the strobe edges of a multiplexed part; decoding it only then keeps the hot path short.
    if (pinout_.rc || outputs || (writing && !writing_)) {
        uint32_t a = addressBus_(pinLevels);
        if (pinout_.rc) {
            const bool rc = high(pinout_.rc);
            // R/C# starts high, so the first fall takes the row. Row 0x123 and column 0x5 give
            // 0x123 | 0x5 << 11 = 0x2923.
            if (rcHigh_ && !rc) row_ = a;
            if (!rcHigh_ && rc) column_ = a;
            rcHigh_ = rc;
            a = row_ | column_ << 11;
        }
        address_ = a & (size() - 1);
    }
    // The address is kept from the cycle's start and the data is taken as the cycle ends, when /CE
    // or /WE rises.
    if (writing && !writing_) writeAddress_ = address_;
    if (!writing && writing_) {
        busWrite(writeAddress_, static_cast<uint8_t>(dataBus_(pinLevels)), nowNs);
    }
    writing_ = writing;
    if (outputs && !outputs_) busReadCycle(address_, nowNs);
    outputs_ = outputs;
}

DataDrive BusChip::drive(uint64_t nowNs) {
    if (!outputs_) return {};
    return {0xFF, busRead(address_, nowNs)};
}

}  // namespace sim
