/*
 * Simulates an EPROM-class chip from its pin voltages. Each update first credits the time since
 * the last event to the mode then in force, then decodes power, logic levels, the address with any
 * page register or latch, and the data, and picks a mode from the style's control-pin table. drive
 * puts stored words or signature bytes on the data pins. Program time builds up per bit in
 * progress_ until it reaches programNs_, and erase time builds up in eraseNs_ until eraseMs;
 * setFaults changes what reads back (stuck), how long a bit needs (weak) and whether it takes at
 * all (dead).
 */
#include "sim/eprom.h"

#include <algorithm>

namespace sim {

namespace {
constexpr Millivolts MinSupply = 2700;       // below this the chip is unpowered
constexpr Millivolts ProgramSupply = 4500;   // programming needs a full 5 V class supply
constexpr Millivolts IdentifyLevel = 11500;  // A9 at VID/VH
constexpr Millivolts EraseMax = 13500;
}  // namespace

// Pulse time is the override if non-zero, else the datasheet or model figure, in ns (100 µs gives
// 100,000). bytes_ covers every word of every page at the blank value: a byte-wide part with 14
// address pins and 2 page bits gets 1 << 16 = 65,536 bytes.
Eprom::Eprom(std::string name, const EpromTraits& traits, uint32_t programUsOverride, bool datasheetTiming)
    : name_(std::move(name)),
      traits_(traits),
      programNs_(static_cast<uint64_t>(programUsOverride ? programUsOverride
                                       : datasheetTiming ? traits.datasheetUs
                                                         : traits.programUs) *
                 1000),
      bytesPerWord_(traits.pinout->dataBits / 8),
      bytes_(static_cast<size_t>(bytesPerWord_) << (traits.addressPins + traits.pageBits), traits.blank),
      addressBus_(std::span(traits.pinout->address).first(static_cast<size_t>(traits.addressPins))),
      dataBus_(std::span(traits.pinout->data).first(static_cast<size_t>(traits.pinout->dataBits))) {}

// Words are stored low byte first. Stuck bits alter only the value read, never bytes_, and read as
// programmed: cleared where blank is 0xFF, set where it is 0x00.
uint16_t Eprom::word(uint32_t address) const {
    const size_t at = static_cast<size_t>(address) * bytesPerWord_;
    uint16_t v = bytes_[at];
    if (bytesPerWord_ == 2) v = static_cast<uint16_t>(v | bytes_[at + 1] << 8);
    if (!stuck_.empty()) {
        for (int b = 0; b < bytesPerWord_; ++b) {
            const auto it = stuck_.find(static_cast<uint32_t>(at + b));
            if (it == stuck_.end()) continue;
            const uint16_t mask = static_cast<uint16_t>(it->second << (8 * b));
            v = traits_.blank ? static_cast<uint16_t>(v & ~mask) : static_cast<uint16_t>(v | mask);
        }
    }
    return v;
}

// integrate runs before re-decoding so the elapsed time goes to the mode, address and data that
// held during it, not to the new pin state.
void Eprom::update(const ChipPins& p, uint64_t nowNs) {
    integrate(nowNs);
    const EpromPinout& po = *traits_.pinout;
    const Millivolts vcc = p.mv[po.vcc];
    if (vcc < MinSupply || p.mv[po.gnd] > 500) {
        powered_ = false;
        mode_ = Mode::Off;
        levels_.forget();
        return;
    }
    if (!powered_) {  // power-on reset
        page_ = 0;
        pageWeHigh_ = true;
        powered_ = true;
    }
    // At 5 V the threshold handed to levels_ is 2.5 V, and a pin counts as elevated above 6.5 V.
    const Millivolts half = vcc / 2;
    const PinSet levels = levels_.update(p, half);
    const auto high = [&](uint8_t pin) { return ((levels >> pin) & 1) != 0; };
    const auto elevated = [&](uint8_t pin) { return p.mv[pin] > vcc + 1500; };
    const auto atVpp = [&](uint8_t pin) {
        return p.mv[pin] >= traits_.vpp.min && p.mv[pin] <= traits_.vpp.max;
    };

    const auto data = static_cast<uint16_t>(dataBus_(levels));
    uint32_t a = addressBus_(levels);

    const bool ce = high(po.ce);
    if (po.pageWe) {
        // The page register takes the low data bits on the rising edge of its strobe while the
        // chip is selected and no programming voltage is on.
        const bool we = high(po.pageWe);
        // With 2 page bits the mask is 0b11, so data 0x06 selects page 2; the elevated check keeps
        // program pulses on a strobe shared with /PGM from reloading the page.
        if (we && !pageWeHigh_ && !ce && !elevated(po.vpp))
            page_ = static_cast<uint8_t>(data & ((1u << traits_.pageBits) - 1));
        pageWeHigh_ = we;
    }
    // For example, page 3 over 14 address pins adds 0xC000 to the address.
    a |= static_cast<uint32_t>(page_) << traits_.addressPins;
    if (!traits_.latchedAddress || ce) address_ = a;  // the 87C257 latch is transparent while ALE/CE is high
    dataIn_ = data;

    Mode m = Mode::Standby;
    const bool canProgram = vcc >= ProgramSupply;
    const bool oe = po.oe ? high(po.oe) : false;
    switch (traits_.style) {
        case EpromStyle::CePgmHigh:
            if (ce && oe && atVpp(po.vpp))
                m = Mode::Program;
            else if (!ce && !oe)
                m = Mode::Output;
            break;
        case EpromStyle::PgmPin:
            if (!ce && oe && !high(po.pgm) && atVpp(po.vpp))
                m = Mode::Program;
            else if (!ce && !oe)
                m = Mode::Output;
            break;
        case EpromStyle::CePulse:
            if (!ce && oe && atVpp(po.vpp))
                m = Mode::Program;
            else if (!oe && (!ce || elevated(po.vpp)))
                m = Mode::Output;
            break;
        case EpromStyle::OeVpp:
            if (!ce && atVpp(po.oe))
                m = Mode::Program;
            else if (!ce && !oe)
                m = Mode::Output;
            break;
        case EpromStyle::PdPgm:
            if (!ce && atVpp(po.vpp))
                m = Mode::Program;
            else if (!ce && !elevated(po.vpp))
                m = Mode::Output;
            break;
        case EpromStyle::EVpp:
            if (atVpp(po.ce))
                m = Mode::Program;
            else if (!ce)
                m = Mode::Output;
            break;
        // VPP on /CS1 with PGM low programs; with PGM high and VFY low it verifies; a plain read
        // needs /CS1 low with VFY and PGM high.
        case EpromStyle::Cypress:
            if (atVpp(po.ce) && !high(po.pgm))
                m = Mode::Program;
            else if (atVpp(po.ce) && !oe && high(po.pgm))
                m = Mode::Output;  // program verify
            else if (!ce && oe && high(po.pgm))
                m = Mode::Output;
            break;
    }
    if (m == Mode::Program && !canProgram) m = Mode::Standby;
    // Erase overrides the table's choice: it needs VPP from eraseMinMv to 13.5 V, A9 at least
    // eraseMinMv, /CE low, /PGM low where present, and /OE high unless /OE is the VPP pin. At 12 V
    // on both, an 11.4 V minimum passes.
    if (traits_.eraseMinMv && canProgram) {
        const Millivolts vpp = p.mv[po.vpp];
        const bool pgmLow = !po.pgm || !high(po.pgm);
        if (vpp >= traits_.eraseMinMv && vpp <= EraseMax && p.mv[po.a9] >= traits_.eraseMinMv && !ce &&
            pgmLow && (po.oe == po.vpp || oe))
            m = Mode::Erase;
    }
    // Parts with mfg 0 never identify; since erase was decided first, an erase condition is never
    // read as Identify.
    if (m == Mode::Output && traits_.mfg && p.mv[po.a9] >= IdentifyLevel) m = Mode::Identify;
    mode_ = m;
}

// Output and Identify drive all data pins; every other mode returns an empty DataDrive. In
// Identify, A0 selects the byte: an even address gives mfg, an odd one gives dev.
DataDrive Eprom::drive(uint64_t) {
    const uint16_t all = static_cast<uint16_t>((1u << traits_.pinout->dataBits) - 1);
    if (mode_ == Mode::Output) return {all, word(address_)};
    if (mode_ == Mode::Identify)
        return {all, static_cast<uint16_t>((address_ & 1) ? traits_.dev : traits_.mfg)};
    return {};
}

void Eprom::integrate(uint64_t nowNs) {
    const uint64_t ns = nowNs - since_;
    since_ = nowNs;
    if (ns == 0) return;
    if (mode_ == Mode::Program) {
        programFor(address_, dataIn_, ns);
    } else if (mode_ == Mode::Erase) {
        // eraseNs_ resets only when an erase completes, so erase time adds up across interrupted
        // periods.
        eraseNs_ += ns;
        if (eraseNs_ >= static_cast<uint64_t>(traits_.eraseMs) * 1'000'000) {
            eraseAll();
            eraseNs_ = 0;
        }
    }
}

void Eprom::programFor(uint32_t address, uint16_t data, uint64_t ns) {
    const uint16_t all = static_cast<uint16_t>((1u << traits_.pinout->dataBits) - 1);
    const size_t at = static_cast<size_t>(address) * bytesPerWord_;
    uint16_t cell = bytes_[at];
    if (bytesPerWord_ == 2) cell = static_cast<uint16_t>(cell | bytes_[at + 1] << 8);
    // Programming only moves bits away from the blank value.
    const uint16_t wanted = static_cast<uint16_t>((traits_.blank ? (cell & ~data) : (~cell & data)) & all);
    if (!wanted) return;
    auto& given = progress_[address];
    bool pending = false;
    for (int bit = 0; bit < traits_.pinout->dataBits; ++bit) {
        if (!((wanted >> bit) & 1)) continue;
        const uint32_t byteAddress = static_cast<uint32_t>(at + bit / 8);
        // Dead bits never take and are not pending, so they never keep the word's counters alive.
        if (!dead_.empty() && dead_.count(byteAddress)) continue;
        uint64_t need = programNs_;
        if (!weak_.empty())
            if (const auto w = weak_.find(byteAddress); w != weak_.end()) need *= w->second;
        // Counters saturate at 2^32 - 1 ns instead of wrapping. When a bit needs 100,000 ns, two
        // 60,000 ns periods first store 60,000 and then reach 120,000, which takes the bit.
        const uint64_t sum = std::min<uint64_t>(static_cast<uint64_t>(given[bit]) + ns, 0xFFFFFFFFu);
        if (sum >= need) {
            cell = static_cast<uint16_t>(cell ^ (1u << bit));
            given[bit] = 0;
        } else {
            given[bit] = static_cast<uint32_t>(sum);
            pending = true;
        }
    }
    bytes_[at] = static_cast<uint8_t>(cell);
    if (bytesPerWord_ == 2) bytes_[at + 1] = static_cast<uint8_t>(cell >> 8);
    if (!pending) progress_.erase(address);
}

void Eprom::eraseAll() {
    // Clearing progress_ discards partial pulse credit, so bits that were interrupted start over.
    std::fill(bytes_.begin(), bytes_.end(), traits_.blank);
    progress_.clear();
}

bool Eprom::uvErase() {
    if (!traits_.windowed) return false;
    eraseAll();
    return true;
}

void Eprom::setFaults(const CellFaults& faults) {
    stuck_.clear();
    weak_.clear();
    dead_.clear();
    // Each call replaces all earlier faults; stuck masks for one address are ORed, a weak factor
    // of 0 becomes 1, and a repeated weak address keeps the last factor.
    for (const auto& s : faults.stuck) stuck_[s.address] |= s.mask;
    for (const auto& w : faults.weak) weak_[w.address] = std::max<uint32_t>(w.factor, 1);
    for (uint32_t d : faults.dead) dead_[d] = true;
}

}  // namespace sim
