/*
 * Turns a typed device name or number into a catalogue row, and matches rows against list
 * patterns. FactsOf splits a row's text into name, maker, voltage and organisation. NamesOf
 * expands the name and caption into every uppercase spelling. FindDeviceByName matches the typed
 * text against those spellings and narrows the result by an "@maker" or "@number" qualifier. When
 * that fails, it tries maker prefixes and boot-block suffixes, then builds an error with substring
 * or near-spelling suggestions. Names are recomputed from the rows on every call; nothing is
 * cached.
 */
#include "cli/device_lookup.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "catalogue/device_list.h"
#include "cli/wording.h"

namespace cli {

namespace {

using catalogue::DeviceRow;

// False for empty text, so an empty string is neither a number nor a word.
bool AllOf(std::string_view text, int (*test)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

bool IsNumber(std::string_view text) {
    return AllOf(text, [](int c) { return std::isdigit(c); });
}

// Gives -1 unless the whole text is a number that fits an int: "12a", "" and an overflowing text
// all give -1.
int NumberOf(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The row text's units: words, with a group in parentheses that starts a word kept whole
// ("(+5 Only)"); parentheses inside a word belong to it ("28(H)(C)64(X)").
std::vector<std::string_view> Units(std::string_view text) {
    std::vector<std::string_view> units;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = i;
        // An unclosed '(' takes the rest of the text as one unit.
        if (text[i] == '(') {
            end = text.find(')', i);
            end = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            while (end < text.size() && text[end] != ' ') ++end;
        }
        units.push_back(text.substr(i, end - i));
        i = end;
    }
    return units;
}

// Accepts "5V" or "3.3V"; a bare "V" is refused by the size test.
bool IsVoltage(std::string_view inner) {
    if (inner.size() < 2 || inner.back() != 'V') return false;
    inner.remove_suffix(1);
    return std::all_of(inner.begin(), inner.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

bool IsWord(std::string_view text) {
    return AllOf(text, [](int c) { return std::isalpha(c); });
}

// Every way of taking or leaving the parenthesised parts of a name: "28(C)16" -> 2816, 28C16.
void Expand(std::string_view name, std::string prefix, std::vector<std::string>& out) {
    // Only the first group is handled here; the recursion handles the rest, so n groups give 2^n
    // names, with the group left out first. "28(H)(C)64(X)" gives 8 names. An unclosed '(' is kept
    // literally.
    const size_t open = name.find('(');
    const size_t close = open == std::string_view::npos ? open : name.find(')', open);
    if (close == std::string_view::npos) {
        out.push_back(prefix + std::string(name));
        return;
    }
    const std::string before(name.substr(0, open));
    const std::string_view inside = name.substr(open + 1, close - open - 1);
    const std::string_view rest = name.substr(close + 1);
    Expand(rest, prefix + before, out);
    Expand(rest, prefix + before + std::string(inside), out);
}

void AddNames(std::string_view name, std::vector<std::string>& names) {
    std::vector<std::string> expanded;
    Expand(name, "", expanded);
    for (const std::string& n : expanded) {
        names.push_back(Upper(n));
        // "29C256/257" also gives "29C256". The slash > 0 test keeps an empty name out.
        if (const size_t slash = n.find('/'); slash != std::string::npos && slash > 0)
            names.push_back(Upper(n.substr(0, slash)));
    }
}

// Makers the rows spell one way and users another.
bool SameMaker(std::string_view rowMaker, std::string_view asked) {
    const std::string a = Upper(asked);
    const std::string m = Upper(rowMaker);
    if (m.empty()) return false;
    if (a == m) return true;
    return (m == "MXIC" && a == "MACRONIX") || (m == "ST" && a == "STMICRO");
}

std::vector<const DeviceRow*> DeviceRows() {
    std::vector<const DeviceRow*> rows;
    for (const DeviceRow& row : catalogue::DeviceList)
        if (row.isDevice()) rows.push_back(&row);
    return rows;
}

// NamesOf gives uppercase names, so upperName must already be uppercase to be found.
bool HasName(const DeviceRow& row, const std::string& upperName) {
    const auto names = NamesOf(row);
    return std::find(names.begin(), names.end(), upperName) != names.end();
}

// Shows at most `limit` rows as "number name" and adds ", ..." when there are more.
std::string Listed(const std::vector<const DeviceRow*>& rows, size_t limit) {
    std::string text;
    for (size_t i = 0; i < rows.size() && i < limit; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(rows[i]->DeviceNumber) + " " + DisplayName(*rows[i]);
    }
    if (rows.size() > limit) text += ", ...";
    return text;
}

constexpr size_t ShownCandidates = 8;

// The prefixes makers put before the common part number (AT28C256 is Atmel's 28C256), for the
// makers of the device list and of the identification tables. The list names most parts
// without them; a name with one is the maker's row where the list has one, else the common row.
struct MakerPrefix {
    std::string_view maker;  // as the list spells it (MXIC, ST), so that SameMaker compares it
    std::string_view prefix;
};
// clang-format off
constexpr MakerPrefix MakerPrefixes[] = {
    {"Atmel", "AT"}, {"AMD", "AM"}, {"ST", "M"}, {"SST", "SST"}, {"MXIC", "MX"}, {"Winbond", "W"},
    {"Intel", "P"}, {"Intel", "D"}, {"Intel", "N"}, {"National", "NMC"}, {"National", "NM"},
    {"Dallas", "DS"}, {"Amic", "A"}, {"Mosel", "V"}, {"ASD", "AE"}, {"Fujitsu", "MBM"},
    {"TI", "TMS"}, {"Toshiba", "TC"}, {"OKI", "MSM"}, {"Microchip", "MC"}, {"Cypress", "CY"},
};
// clang-format on

// A boot-block part's suffix (-T top, -B bottom): the list names the part once for both.
std::string_view WithoutBootSuffix(std::string_view name) {
    // "28F400-T" gives "28F400"; a name of just "-T" is kept.
    if (name.size() > 2 && name[name.size() - 2] == '-' && (name.back() == 'B' || name.back() == 'T'))
        name.remove_suffix(2);
    return name;
}

// What a name with a maker's prefix or a boot-block suffix is, where the list has it only
// without them; none when neither applies or nothing answers to the rest either.
std::optional<Lookup> WithoutMakersMarks(const std::string& name) {
    for (const MakerPrefix& mark : MakerPrefixes) {
        if (name.size() <= mark.prefix.size() || name.rfind(mark.prefix, 0) != 0 ||
            !std::isdigit(static_cast<unsigned char>(name[mark.prefix.size()])))
            continue;
        const std::string rest = name.substr(mark.prefix.size());
        Lookup byMaker = FindDeviceByName(rest + "@" + std::string(mark.maker));
        if (byMaker.row) return byMaker;
        Lookup common = FindDeviceByName(rest);
        // The common row belongs to a different maker, so the next prefix is tried.
        if (common.row && !FactsOf(*common.row).maker.empty() &&
            !SameMaker(FactsOf(*common.row).maker, mark.maker))
            continue;  // another maker's own part
        // An ambiguous common name is returned with its candidates, not only a single row.
        if (common.row || !common.candidates.empty()) return common;
    }
    // The boot-block suffix is tried only after no prefix gave an answer, and only a single found
    // row is returned.
    const std::string_view bare = WithoutBootSuffix(name);
    if (bare.size() != name.size()) {
        Lookup common = FindDeviceByName(bare);
        if (common.row) return common;
    }
    return std::nullopt;
}

}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
    // Optimal string alignment: insertions, deletions, changes and swaps of neighbours cost 1.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    // A row or column of the table is the cost of building one string from nothing. "27C265"
    // against "27C256" is one swap, distance 1.
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

RowFacts FactsOf(const DeviceRow& row) {
    RowFacts facts;
    const auto units = Units(row.RowText);
    // Text with no units gives all-empty facts.
    if (units.empty()) return facts;
    facts.name = std::string(units.front());
    for (size_t i = 1; i < units.size(); ++i) {
        std::string_view unit = units[i];
        if (unit == "X" && i + 1 < units.size()) {
            // The words counted from the device's size, the width from the row: a row that
            // counts wrong ("M29F040 ... 256K X 8" for 512K bytes) is not repeated.
            const int width = NumberOf(units[i + 1]);
            // Example: DeviceEnd 0x7FFFF gives 524288 bytes. Width 8 gives 524288 words, but the
            // row's "256K" is 262144, so the text becomes "512K x 8". Width 16 would halve the
            // words. A width that does not parse gives -1 and counts words as bytes.
            const int64_t bytes = int64_t{row.DeviceEnd} + 1;
            const int64_t words = width >= 8 ? bytes / (width / 8) : bytes;
            const std::string_view listed = units[i - 1];
            const size_t digits = std::min(listed.find_first_not_of("0123456789"), listed.size());
            // A count with no letter is in single words, one with 'K' is in 1024s, and any other
            // letter means 1024 * 1024.
            const int64_t unitWords = digits == listed.size() ? 1
                                      : listed[digits] == 'K' ? 1024
                                                              : 1024 * 1024;
            const int64_t listedWords = int64_t{NumberOf(listed.substr(0, digits))} * unitWords;
            const std::string count = listedWords == words ? std::string(listed)
                                      : words % 1024 == 0  ? std::to_string(words / 1024) + "K"
                                                           : std::to_string(words);
            facts.organisation = count + " x " + std::string(units[i + 1]);
            continue;
        }
        const bool grouped = unit.front() == '(' && unit.back() == ')';
        const std::string_view inner = grouped ? unit.substr(1, unit.size() - 2) : unit;
        if (grouped && IsVoltage(inner)) {
            facts.voltage = std::string(inner);
        } else if (IsWord(inner) && facts.maker.empty() && facts.voltage.empty() &&
                   facts.organisation.empty() && (i + 1 >= units.size() || units[i + 1] != "X")) {
            facts.maker = std::string(inner);
        }
    }
    return facts;
}

std::vector<std::string> NamesOf(const DeviceRow& row) {
    std::vector<std::string> names;
    const std::string name = FactsOf(row).name;
    names.push_back(Upper(name));
    AddNames(name, names);
    names.push_back(Upper(row.Caption));
    AddNames(row.Caption, names);
    // A caption with a maker after the part ("271000 Nec") answers to the part alone too.
    if (const size_t space = row.Caption.find(' '); space != std::string_view::npos)
        AddNames(row.Caption.substr(0, space), names);
    // Sorted and made unique, so a spelling reached several ways appears once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string DisplayName(const DeviceRow& row) {
    const RowFacts facts = FactsOf(row);
    // A list name with optional letters, 28(H)(C)64(X), is shown as the Device button's caption.
    const std::string name =
        facts.name.find('(') == std::string::npos ? facts.name : std::string(row.Caption);
    return facts.maker.empty() ? name : name + " (" + facts.maker + ")";
}

Lookup FindDeviceByName(std::string_view typed) {
    Lookup result;
    const std::string_view text = Trim(typed);
    if (text.empty()) {
        result.error = "the device name is empty; give a number or a name ('quarn list' shows them)";
        return result;
    }
    // A number names the device of that number, unless it is a part name (2716, 27256).
    const auto isPartName = [&] {
        return std::any_of(
            catalogue::DeviceList.begin(), catalogue::DeviceList.end(),
            [&](const DeviceRow& row) { return row.isDevice() && HasName(row, std::string(text)); });
    };
    if (IsNumber(text) && !isPartName()) {
        result.row = catalogue::FindDevice(NumberOf(text));
        if (!result.row)
            result.error =
                "no device has the number " + std::string(text) + "; 'quarn list' shows the numbers";
        return result;
    }

    // "29C256@Atmel" narrows by maker, "29C256@114" by device number. Text without '@' keeps the
    // whole text as the name.
    const size_t at = text.find('@');
    const std::string name = Upper(Trim(text.substr(0, at)));
    const std::string_view qualifier =
        at == std::string_view::npos ? std::string_view{} : Trim(text.substr(at + 1));

    std::vector<const DeviceRow*> named;
    for (const DeviceRow* row : DeviceRows())
        if (HasName(*row, name)) named.push_back(row);

    std::vector<const DeviceRow*> chosen;
    for (const DeviceRow* row : named) {
        if (qualifier.empty() || (IsNumber(qualifier) && row->DeviceNumber == NumberOf(qualifier)) ||
            (!IsNumber(qualifier) && SameMaker(FactsOf(*row).maker, qualifier)))
            chosen.push_back(row);
    }

    // When several rows share the name and there is no qualifier, a single row whose own caption
    // gives that name wins. The others are reported in alsoNamed.
    if (chosen.size() > 1 && qualifier.empty()) {
        std::vector<const DeviceRow*> byCaption;
        for (const DeviceRow* row : chosen) {
            std::vector<std::string> captionNames;
            AddNames(row->Caption, captionNames);
            if (std::find(captionNames.begin(), captionNames.end(), name) != captionNames.end())
                byCaption.push_back(row);
        }
        if (byCaption.size() == 1) {
            result.row = byCaption.front();
            for (const DeviceRow* row : chosen)
                if (row != result.row) result.alsoNamed.push_back(row);
            return result;
        }
    }

    const std::string quoted = "\"" + std::string(text) + "\"";
    if (chosen.size() == 1) {
        result.row = chosen.front();
    } else if (chosen.size() > 1) {
        result.candidates = chosen;
        // The message shows the "@maker" form when any of the rows has a maker.
        std::string example = "the number";
        for (const DeviceRow* row : chosen) {
            const std::string maker = FactsOf(*row).maker;
            if (!maker.empty()) {
                example =
                    "the maker (" + std::string(Trim(text.substr(0, at))) + "@" + maker + ") or the number";
                break;
            }
        }
        result.error = quoted + " names " + std::to_string(chosen.size()) +
                       " devices: " + Listed(chosen, ShownCandidates) + "; give " + example;
    } else if (!named.empty()) {
        result.candidates = named;
        result.error = "no device " + quoted + "; " + std::string(Trim(text.substr(0, at))) + " names " +
                       Listed(named, ShownCandidates);
    } else if (auto plain = qualifier.empty() ? WithoutMakersMarks(name) : std::nullopt) {
        return *plain;
    } else {
        for (const DeviceRow* row : DeviceRows()) {
            const auto names = NamesOf(*row);
            if (std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                    // The empty-name guard matters for text such as "@Atmel", whose name part is
                    // empty.
                    return !name.empty() && n.find(name) != std::string::npos;
                }))
                result.candidates.push_back(row);
        }
        result.error = "no device is named " + quoted;
        if (!result.candidates.empty()) {
            result.error += "; names that contain it: " + Listed(result.candidates, ShownCandidates);
        } else {
            // A typo (27C265): the rows with the nearest names, if any is near at all.
            constexpr size_t Near = 2;
            size_t best = Near + 1;
            for (const DeviceRow* row : DeviceRows()) {
                size_t distance = Near + 1;
                for (const std::string& n : NamesOf(*row))
                    distance = std::min(distance, EditDistance(name, n));
                // Keeps every row at the smallest distance of at most 2. With distances 3, 2, 1, 1
                // the 3 is never added, the 2 is added, the first 1 clears it, and two rows at 1
                // remain.
                if (distance < best) result.candidates.clear();
                if (distance <= std::min(best, Near)) result.candidates.push_back(row);
                best = std::min(best, distance);
            }
            if (!result.candidates.empty())
                result.error += "; the nearest names: " + Listed(result.candidates, ShownCandidates);
        }
        // The hint pattern uses at most the first three letters of the uppercased name.
        const std::string start = name.substr(0, std::min<size_t>(name.size(), 3));
        result.error += "; 'quarn list PATTERN' finds devices by name (quarn list '" + start + "*')";
    }
    return result;
}

bool NameMatches(std::string_view name, std::string_view pattern) {
    const std::string p = Upper(pattern);
    const std::string n = Upper(name);
    // A pattern with a wildcard must match the whole name, as fnmatch does. A plain pattern need
    // only appear within the name, so "29C" matches "AT29C256".
    if (p.find_first_of("*?[") != std::string::npos) return ::fnmatch(p.c_str(), n.c_str(), 0) == 0;
    return n.find(p) != std::string::npos;
}

bool RowMatches(const DeviceRow& row, std::string_view pattern) {
    // An empty pattern lists every row. A number also matches the row with that device number,
    // besides any names that contain it.
    if (pattern.empty()) return true;
    if (IsNumber(pattern) && row.DeviceNumber == NumberOf(pattern)) return true;
    const auto names = NamesOf(row);
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& n) { return NameMatches(n, pattern); }))
        return true;
    const std::string maker = FactsOf(row).maker;
    return !maker.empty() && NameMatches(maker, pattern);
}

}  // namespace cli
