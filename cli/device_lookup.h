#pragma once
// Finding a device row by what a person types: a device number of the list (22; a number that
// is a part name, such as 2716, is the part), a part name
// in any case (27c256, Am29F040, 28hc64), or a name with a qualifier after '@' that settles a
// name several rows share: a maker (27C256@National, 29F040@MXIC) or the device number
// (27C256@22). Where several rows answer to a name and exactly one of them has it as its
// caption (the name the Device button shows), that one is meant: 27C256 is the common 27C256,
// whose caption it is, not the National part listed as "27C256 (National)" whose caption is
// NMC27256; the others are named in `alsoNamed`. Also what a row's text says in its columns.
//
// Works over the catalogue's rows alone, so that the windows can use it as well.

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/device_row.h"

namespace cli {

// The columns of a device row's text.
struct RowFacts {
    std::string name;          // first column: "27C256", "28(H)(C)64(X)", "AT49F010"
    std::string maker;         // "National", "Atmel", "ST"; empty for rows every maker's part fits
    std::string voltage;       // "12.5V", "5V"; empty where the row names none
    std::string organisation;  // "32K x 8", "64K x 16"
};
RowFacts FactsOf(const catalogue::DeviceRow& row);

// Every name a row answers to, upper case: its first column as it stands, and with each
// optional part in parentheses taken and left out (28(C)16: 2816 and 28C16), the part before a
// '/' (CY7C291), and the caption the Device button shows (NMC27256).
std::vector<std::string> NamesOf(const catalogue::DeviceRow& row);

// "27C256", or "27C256 (National)" where the row names a maker; the caption (28C64) for a
// list name with optional letters (28(H)(C)64(X)).
std::string DisplayName(const catalogue::DeviceRow& row);

struct Lookup {
    const catalogue::DeviceRow* row = nullptr;  // the device meant; null when none is settled
    // When none is settled: every row the name fits (ambiguous), or rows whose names contain
    // the text (unknown name), in list order.
    std::vector<const catalogue::DeviceRow*> candidates;
    std::string error;  // why no row was chosen, with the way out; empty when `row` is set
    // With `row`: the other rows that answer to the name (a note for the user).
    std::vector<const catalogue::DeviceRow*> alsoNamed;
};
Lookup FindDeviceByName(std::string_view text);

// The edit distance of two names (a neighbour swap counts one), for suggestions.
size_t EditDistance(std::string_view a, std::string_view b);

// For `quarn list PATTERN`: a case-blind pattern with the wildcards * and ?, or (without
// wildcards) a text that a name, the maker or the device number contains.
bool RowMatches(const catalogue::DeviceRow& row, std::string_view pattern);
// The same test for a name of the 1-Wire parts, which have no row.
bool NameMatches(std::string_view name, std::string_view pattern);

}  // namespace cli
