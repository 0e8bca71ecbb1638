/*
 * Turns simulator options into fields of a Config, one name and value per ParseOption call,
 * returning error text instead of failing. Numbers go through ParseUnsigned, which demands that
 * the whole text be a number no larger than a given maximum; hexadecimal values may carry a 0x
 * prefix. Part and fault lists are split on commas, and every item is checked before anything is
 * stored, so a rejected option leaves the Config unchanged. LinePartImage derives the image name
 * of each part sharing a 1-Wire line, and PartNames lists the part table.
 */
#include "sim/config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "sim/faults.h"
#include "sim/parts.h"

namespace sim {

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Only digits of the base with nothing left over pass: "0x378" in base 16 gives 0x378, while
// "378h" and "0x" alone fail because characters remain, and values too large for uint64_t fail
// through from_chars.
bool ParseUnsigned(std::string_view text, int base, uint64_t max, uint64_t& out) {
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size() && out <= max;
}

}  // namespace

std::optional<std::string> ParseOption(Config& config, std::string_view name, std::string_view value) {
    while (!name.empty() && name.front() == '-') name.remove_prefix(1);
    std::string option = "--";
    option += name;
    std::string quoted = "\"";
    quoted.append(value).append("\"");
    uint64_t n = 0;
    if (name == "sim-part") {
        std::vector<std::string> names;
        // The split runs until start passes the end, so "DS2502," gives "DS2502" and an empty
        // name, which is looked up like any other.
        for (size_t start = 0; start <= value.size();) {
            const size_t comma = std::min(value.find(',', start), value.size());
            names.emplace_back(value.substr(start, comma - start));
            start = comma + 1;
        }
        for (const std::string& part : names) {
            const PartModel* model = FindPartModel(part);
            if (!model) return option + ": unknown part \"" + part + "\" (--sim-list shows the names)";
            // Only the 1-Wire hook-up takes more than one part: they share its line.
            if (names.size() > 1 && model->mount != Mount::OneWire)
                return option + ": " + quoted + ": only 1-Wire parts (DS2502, DS2505, DS2506) share a line";
        }
        // A single name leaves lineParts empty.
        config.part = names.front();
        config.lineParts.assign(names.begin() + 1, names.end());
    } else if (name == "sim-image") {
        if (value.empty()) return option + ": needs a file name";
        config.imagePath = std::string(value);
    } else if (name == "sim-base") {
        // The ECP register sits at base + 0x402, which must still be a port number.
        if (!ParseUnsigned(value, 16, 0xFFFF - 0x402, n) || n == 0)
            return option + ": " + quoted + " is not a port base (hexadecimal, e.g. 378)";
        config.base = uint16_t(n);
    } else if (name == "sim-revision") {
        // Upper-casing makes the revision names case-insensitive.
        const std::string r = Upper(value);
        if (r == "II")
            config.revisionIIA = false;
        else if (r == "IIA")
            config.revisionIIA = true;
        else
            return option + ": " + quoted + " is not a revision (II or IIA)";
    } else if (name == "sim-fault") {
        // Checked here so that a typo is reported with the options, not at start-up.
        FaultSet check;
        // Empty items between commas are skipped, each item is parsed into a throwaway FaultSet,
        // and the whole text is kept unparsed only once every item passes.
        size_t start = 0;
        while (start <= value.size()) {
            const size_t comma = std::min(value.find(',', start), value.size());
            if (comma > start)
                if (auto e = AddFault(check, value.substr(start, comma - start))) return e;
            start = comma + 1;
        }
        config.faults.emplace_back(value);
    } else if (name == "sim-serial") {
        // The limit is the largest 48-bit value, and 0 is refused because Config uses it for the
        // model's own serial number.
        if (!ParseUnsigned(value, 16, 0xFFFF'FFFF'FFFFULL, n) || n == 0)
            return option + ": " + quoted + " is not a 48-bit serial number (hexadecimal, e.g. 1B81C)";
        config.serial = n;
    } else if (name == "sim-family") {
        if (!ParseUnsigned(value, 16, 0xFF, n) || n == 0)
            return option + ": " + quoted + " is not a family code (hexadecimal 01 to FF, e.g. 89)";
        config.family = uint8_t(n);
    } else if (name == "sim-timing") {
        if (value == "datasheet")
            config.datasheetTiming = true;
        else if (value == "model")
            config.datasheetTiming = false;
        else
            return option + ": " + quoted + " is not a timing (model or datasheet)";
    } else if (name == "sim-program-us") {
        if (!ParseUnsigned(value, 10, 10'000'000, n) || n == 0)
            return option + ": " + quoted + " is not a pulse time in µs (1 to 10000000)";
        config.programUs = uint32_t(n);
    } else if (name == "sim-tick-ns") {
        if (!ParseUnsigned(value, 10, 1'000'000'000, n) || n == 0)
            return option + ": " + quoted + " is not a port access time in ns";
        config.clock.tickNs = uint32_t(n);
    } else if (name == "sim-port") {
        if (value == "direct")
            config.clock.port = PortCost::Direct;
        else if (value == "ppdev")
            config.clock.port = PortCost::Ppdev;
        else
            return option + ": " + quoted + " is not a port kind (direct or ppdev)";
    } else if (name == "sim-spin-ns") {
        // Unlike the other times, 0 is accepted here.
        if (!ParseUnsigned(value, 10, 1'000'000'000, n))
            return option + ": " + quoted + " is not a loop time in ns";
        config.clock.spinNs = uint32_t(n);
    } else if (name == "sim-start") {
        const size_t dot = value.find('.');
        uint64_t seconds = 0, ms = 0;
        // Seconds must come before any dot, so ".5" and "12." both fail, and more than three
        // millisecond digits also fail.
        if (!ParseUnsigned(value.substr(0, dot), 10, 59, seconds) ||
            (dot != std::string_view::npos &&
             (value.size() - dot - 1 > 3 || !ParseUnsigned(value.substr(dot + 1), 10, 999, ms))))
            return option + ": " + quoted + " is not a time within the minute (seconds 0-59, optionally .ms)";
        // Millisecond digits are padded on the right: "12.5" gives 500 ms and "12.05" gives 50 ms.
        if (dot != std::string_view::npos)
            for (size_t digits = value.size() - dot - 1; digits < 3; ++digits) ms *= 10;
        config.clock.start = platform::LocalTime{int(seconds), int(ms)};
    } else {
        return option + ": not a simulator option";
    }
    return std::nullopt;
}

std::string LinePartImage(const std::string& path, size_t n) {
    // For n above 1, "dir/chip.bin" with n 3 becomes "dir/chip-3.bin", and a name without an
    // extension just gets the suffix.
    if (n <= 1 || path.empty()) return path;
    const std::filesystem::path file(path);
    return (file.parent_path() / (file.stem().string() + "-" + std::to_string(n) + file.extension().string()))
        .string();
}

std::vector<std::string> PartNames() {
    std::vector<std::string> names;
    // The order follows PartModels().
    for (const PartModel& m : PartModels()) names.push_back(m.name);
    return names;
}

}  // namespace sim
