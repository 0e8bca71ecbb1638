/*
 * Turns one item of the --sim-fault list into an entry of a FaultSet. Plain words set flags,
 * noisy= and removed= set counts, KIND=ADDR forms append to the cell and chip lists, and at= items
 * go to AddTimedFault, which appends a TimedFault. Each call returns nullopt on success or an
 * error text that opens with the quoted item. Every check runs before any write, so a rejected
 * item leaves the set as it was.
 */
#include "sim/faults.h"

#include <charconv>

namespace sim {

namespace {

// Appended to the error when an item matches no form, so the message lists every accepted one.
constexpr const char* KnownFaults =
    " (known: power-off, backwards, empty, stuck=ADDR:MASK, dead=ADDR, weak=ADDR[:FACTOR], noisy[=N], "
    "removed=N, no-erase, time-out, program-error, protected, locked=ADDR, at=N:KIND)";

// Succeeds only if the whole text is digits of the base. A 0x prefix is dropped only in base 16
// with a digit after it, so "0x" alone fails when parsing stops at the x; a sign or a value above
// 32 bits also fails.
bool ParseNumber(std::string_view text, int base, uint32_t& out) {
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// at=N:KIND with KIND power-off, flip[=BIT], lost, stuck[=BIT[:LEVEL]] or gone.
std::optional<std::string> AddTimedFault(FaultSet& faults, std::string_view form, const std::string& bad) {
    // With no colon the count is the whole form, so "at=5" passes the number check and is then
    // rejected for its missing KIND.
    const size_t colon = form.find(':');
    uint64_t at = 0;
    const std::string_view count = form.substr(0, colon);
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), at, 10);
    // N is a decimal trace line, and lines count from 1, so 0 is refused.
    if (count.empty() || ec != std::errc() || end != count.data() + count.size() || at == 0)
        return bad + ": at=N:KIND takes a decimal N from 1 (a line number of a --trace file)";
    if (colon == std::string_view::npos)
        return bad + ": at=N:KIND needs a KIND (power-off, flip, lost, stuck, gone)";
    const std::string_view kind = form.substr(colon + 1);
    const size_t eq = kind.find('=');
    const std::string_view name = kind.substr(0, eq);
    const std::string_view args = eq == std::string_view::npos ? std::string_view{} : kind.substr(eq + 1);
    TimedFault fault;
    fault.at = at;
    if (name == "flip" || name == "stuck") {
        fault.kind = name == "flip" ? TimedKind::Flip : TimedKind::Stuck;
        // Without =BIT the bit and level keep their defaults, 0 and low.
        if (eq != std::string_view::npos) {
            const size_t levelAt = args.find(':');
            uint32_t bit = 0, level = 0;
            // For example, stuck=3:1 gives bit 3 held at level 1, while flip=3:1 is refused
            // because only stuck takes a level.
            if (!ParseNumber(args.substr(0, levelAt), 10, bit) || bit > 7 ||
                (levelAt != std::string_view::npos &&
                 (fault.kind == TimedKind::Flip || !ParseNumber(args.substr(levelAt + 1), 10, level) ||
                  level > 1)))
                return bad + (fault.kind == TimedKind::Flip
                                  ? ": at=N:flip=BIT takes a data bit 0 to 7"
                                  : ": at=N:stuck=BIT:LEVEL takes a data bit 0 to 7 and a level 0 or 1");
            fault.bit = static_cast<uint8_t>(bit);
            fault.level = level != 0;
        }
    } else if (eq != std::string_view::npos) {
        return bad + ": only flip and stuck take a data bit";
    } else if (name == "power-off") {
        fault.kind = TimedKind::PowerOff;
    } else if (name == "lost") {
        fault.kind = TimedKind::Lost;
    } else if (name == "gone") {
        fault.kind = TimedKind::Gone;
    } else {
        return bad + ": at=N:KIND knows power-off, flip[=BIT], lost, stuck[=BIT[:LEVEL]] and gone";
    }
    // Timed faults keep the order given, and duplicates are kept.
    faults.timed.push_back(fault);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AddFault(FaultSet& faults, std::string_view item) {
    // Built once so that every error names the item exactly as typed.
    const std::string bad = "--sim-fault: bad fault \"" + std::string(item) + "\"";
    if (item.starts_with("at=")) return AddTimedFault(faults, item.substr(3), bad);
    if (item == "power-off") {
        faults.powerOff = true;
        return std::nullopt;
    }
    if (item == "backwards") {
        faults.backwards = true;
        return std::nullopt;
    }
    if (item == "empty") {
        faults.empty = true;
        return std::nullopt;
    }
    // Electrically written parts.
    if (item == "no-erase" || item == "time-out" || item == "program-error" || item == "protected") {
        // The chained conditional picks which chip flag to set, and protected falls to
        // protectionOn.
        ChipFaults& c = faults.cells.chip;
        (item == "no-erase"        ? c.noErase
         : item == "time-out"      ? c.timeOut
         : item == "program-error" ? c.programError
                                   : c.protectionOn) = true;
        return std::nullopt;
    }
    if (item == "noisy") {
        faults.noisyEvery = DefaultNoisyEvery;
        return std::nullopt;
    }
    if (item.starts_with("noisy=") || item.starts_with("removed=")) {
        const bool noisy = item.starts_with("noisy=");
        uint32_t n = 0;
        // The prefix test above guarantees an '=', so find cannot return npos here. A count of 0
        // is refused.
        if (!ParseNumber(item.substr(item.find('=') + 1), 10, n) || n == 0)
            return bad + (noisy ? ": noisy=N takes a decimal N from 1 (every byte spoiled)"
                                : ": removed=N takes a decimal count of resets from 1");
        (noisy ? faults.noisyEvery : faults.answersResets) = n;
        return std::nullopt;
    }
    // Whatever is left must be KIND=ADDR[:ARG]; a bare unknown word ends here.
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) return bad + KnownFaults;
    const std::string_view kind = item.substr(0, eq);
    const std::string_view args = item.substr(eq + 1);
    const size_t colon = args.find(':');
    const std::string_view first = args.substr(0, colon);
    const std::string_view second =
        colon == std::string_view::npos ? std::string_view{} : args.substr(colon + 1);
    uint32_t address = 0;
    // The address is parsed before the kind is known, so an unknown kind with a bad address
    // reports this error instead of the list of faults.
    if (!ParseNumber(first, 16, address)) return bad + ": the address is hexadecimal";
    if (kind == "stuck") {
        uint32_t mask = 0;
        // For example, stuck=1F0:80 gives address 0x1F0 and mask 0x80. A mask of 0 would hold no
        // bit, and anything above FF is wider than a byte.
        if (colon == std::string_view::npos || !ParseNumber(second, 16, mask) || mask == 0 || mask > 0xFF)
            return bad + ": stuck=ADDR:MASK takes a hexadecimal bit mask 01 to FF";
        faults.cells.stuck.push_back({address, static_cast<uint8_t>(mask)});
        return std::nullopt;
    }
    if (kind == "dead") {
        if (colon != std::string_view::npos) return bad + ": dead=ADDR takes an address only";
        faults.cells.dead.push_back(address);
        return std::nullopt;
    }
    if (kind == "locked") {
        if (colon != std::string_view::npos) return bad + ": locked=ADDR takes an address only";
        faults.cells.chip.locked.push_back(address);
        return std::nullopt;
    }
    if (kind == "weak") {
        // weak=ADDR alone keeps the default factor.
        uint32_t factor = DefaultWeakFactor;
        if (colon != std::string_view::npos &&
            (!ParseNumber(second, 10, factor) || factor < 2 || factor > 1000))
            return bad + ": weak=ADDR:FACTOR takes a decimal factor 2 to 1000";
        faults.cells.weak.push_back({address, factor});
        return std::nullopt;
    }
    // The address parsed, but the kind is none of the four.
    return bad + KnownFaults;
}

}  // namespace sim
