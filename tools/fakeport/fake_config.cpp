/*
 * Turns option names and values into a fakeport Config, and carries them between the launcher and
 * the preloaded library as newline-separated "name=value" text. Apply routes each name: base and
 * every sim- option go to the simulator's own parser, device and log are stored, and fault is
 * split on commas for applyFault. Decode applies the lines in order and stops at the first error,
 * so later lines are left unapplied.
 */
#include "tools/fakeport/fake_config.h"

#include <charconv>

namespace fakeport {

namespace {

// Accepts only the whole text as an unsigned number, so empty text, trailing characters or
// overflow give nullopt. With base 16 a 0x prefix is dropped only when digits follow it, so "0x"
// alone fails.
std::optional<uint64_t> number(std::string_view text, int base) {
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> applyFault(Config& config, std::string_view fault) {
    if (fault == "busy") {
        config.claimBusy = true;
    } else if (fault == "denied") {
        config.openDenied = true;
    } else if (fault.rfind("gone=", 0) == 0) {
        // The count after the five characters of "gone=" is decimal, so "gone=12" lets 12 accesses
        // through, while "gone=" or "gone=x" is refused.
        config.goneAfter = number(fault.substr(5), 10);
        if (!config.goneAfter) return "--fault gone=N: N is a number of register accesses";
    } else {
        return "--fault: unknown fault \"" + std::string(fault) + "\" (gone=N, busy, denied)";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Apply(Config& config, std::string_view name, std::string_view value) {
    // Encode writes each value on one line, so a line break would split it into a malformed
    // option.
    if (value.find('\n') != std::string_view::npos)
        return "--" + std::string(name) + ": a value may not hold a line break";
    if (name == "base") {
        // The simulator checks the range (room for the ECP register above the base).
        return sim::ParseOption(config.sim, "sim-base", value);
    }
    if (name == "device") {
        // "/dev/" alone is refused: a name must follow the prefix.
        if (value.rfind("/dev/", 0) != 0 || value.size() <= 5)
            return "--device must name a device under /dev";
        config.device = std::string(value);
        return std::nullopt;
    }
    if (name == "log") {
        config.logPath = std::string(value);
        return std::nullopt;
    }
    if (name == "fault") {
        size_t start = 0;
        // Empty entries are skipped: "busy,,denied" applies two faults, and a trailing comma or an
        // empty value applies none.
        while (start <= value.size()) {
            const size_t comma = std::min(value.find(',', start), value.size());
            if (comma > start)
                if (auto error = applyFault(config, value.substr(start, comma - start))) return error;
            start = comma + 1;
        }
        return std::nullopt;
    }
    if (name.rfind("sim-", 0) == 0) return sim::ParseOption(config.sim, name, value);
    return "unknown option --" + std::string(name);
}

std::string Encode(const Options& options) {
    std::string text;
    for (const auto& [name, value] : options) text += name + "=" + value + "\n";
    return text;
}

std::optional<std::string> Decode(std::string_view text, Config& config) {
    while (!text.empty()) {
        // A last line with no line break still counts; clamping the prefix removal keeps it inside
        // the text.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        // The name ends at the first '=', so a value may itself hold '='.
        if (eq == std::string_view::npos) return "malformed option \"" + std::string(line) + "\"";
        if (auto error = Apply(config, line.substr(0, eq), line.substr(eq + 1))) return error;
    }
    return std::nullopt;
}

}  // namespace fakeport
