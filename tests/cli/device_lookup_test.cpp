/*
 * Checks how the device list is found by what a user types: a number, a caption, a name, or
 * name@maker / name@number resolves to one row, or to none with an error, and an ambiguous name
 * lists its candidates. Other tests check the facts read from the list's columns and the pattern
 * matching used for listing. They also check that each organisation's words × width / 8 equals the
 * device's byte count, DeviceEnd + 1. Every test reads catalogue::DeviceList directly and shares
 * no state with the others.
 */
#include "cli/device_lookup.h"

#include <gtest/gtest.h>

#include <set>

#include "catalogue/device_list.h"

namespace cli {
namespace {

// One typed input and the device number it must resolve to.
struct NameCase {
    const char* typed;
    int number;  // 0: no single device
};

// gtest prints each parameter through this, so a failing case shows the typed text and the
// expected number rather than raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.typed << "\" -> " << c.number; }

class Lookup : public testing::TestWithParam<NameCase> {};

TEST_P(Lookup, FindsTheDeviceMeant) {
    const NameCase& c = GetParam();
    const auto found = FindDeviceByName(c.typed);
    // A zero number expects no row and a non-empty error. This covers an ambiguous name, an
    // unknown maker, a number that does not carry the name ("27C256@30"), a bare number with no
    // device, a prefix ("27C25") and the empty string.
    if (c.number == 0) {
        EXPECT_EQ(found.row, nullptr) << c.typed;
        EXPECT_FALSE(found.error.empty());
    } else {
        // ASSERT rather than EXPECT, so the next line never dereferences a null row.
        ASSERT_NE(found.row, nullptr) << c.typed << ": " << found.error;
        EXPECT_EQ(found.row->DeviceNumber, c.number) << c.typed;
    }
}

// Per these expectations, surrounding spaces and letter case do not matter (" 27c256 " gives 22),
// and "@" followed by a maker or a device number picks one row among those sharing a name.
INSTANTIATE_TEST_SUITE_P(
    Names, Lookup,
    testing::Values(NameCase{"22", 22}, NameCase{" 27c256 ", 22}, NameCase{"27C256@National", 27},
                    NameCase{"27c256@27", 27}, NameCase{"NMC27256", 27}, NameCase{"Am29F040", 111},
                    NameCase{"28hc64", 88}, NameCase{"2864", 88}, NameCase{"28C64X", 88},
                    NameCase{"28c64b", 89}, NameCase{"cy7c291", 4}, NameCase{"m48z35y", 191},
                    NameCase{"28F001BX-T", 103}, NameCase{"2716", 1}, NameCase{"27256", 21},
                    NameCase{"28(H)(C)64(X)", 88}, NameCase{"29f040@mxic", 153},
                    NameCase{"29F040@Macronix", 153}, NameCase{"29F040@185", 185}, NameCase{"29f040", 0},
                    NameCase{"29F040@AMD", 0}, NameCase{"27C256@30", 0}, NameCase{"181", 0}, NameCase{"0", 0},
                    NameCase{"27C25", 0}, NameCase{"", 0}));

TEST(Lookup, AnAmbiguousNameNamesEveryCandidateAndTheWayOut) {
    const auto found = FindDeviceByName("29F040");
    // The two candidates are expected in device-number order, 153 before 185, and the error text
    // lists them in that same order.
    ASSERT_EQ(found.candidates.size(), 2u);
    EXPECT_EQ(found.candidates[0]->DeviceNumber, 153);
    EXPECT_EQ(found.candidates[1]->DeviceNumber, 185);
    EXPECT_EQ(found.error,
              "\"29F040\" names 2 devices: 153 29F040 (MXIC), 185 29F040 (Winbond); give the maker "
              "(29F040@MXIC) or the number");
    // An unknown name offers the names that contain it.
    EXPECT_NE(FindDeviceByName("27C25").error.find("22 27C256, 27 27C256 (National), 28 CY27C256"),
              std::string::npos);
    // A caption settles a name the list column shares, and says who else answers to it.
    const auto common = FindDeviceByName("27C512");
    // "27C512" is row 30's caption, so it settles on 30 even though row 33 answers to the same
    // name; alsoNamed reports 33.
    ASSERT_NE(common.row, nullptr);
    EXPECT_EQ(common.row->DeviceNumber, 30);
    ASSERT_EQ(common.alsoNamed.size(), 1u);
    EXPECT_EQ(common.alsoNamed[0]->DeviceNumber, 33);
}

// Every device is reached by its caption, and by each of its names with its number.
TEST(Lookup, EveryDeviceIsReachableByName) {
    for (const auto& row : catalogue::DeviceList) {
        if (!row.isDevice()) continue;
        const auto byCaption = FindDeviceByName(row.Caption);
        ASSERT_NE(byCaption.row, nullptr) << row.RowText << ": " << byCaption.error;
        EXPECT_EQ(byCaption.row->DeviceNumber, row.DeviceNumber) << row.RowText;
        for (const std::string& name : NamesOf(row)) {
            // The name@number form is used because a bare name may be shared by several rows and
            // so may not resolve alone.
            const auto found = FindDeviceByName(name + "@" + std::to_string(row.DeviceNumber));
            ASSERT_NE(found.row, nullptr) << name << ": " << found.error;
            EXPECT_EQ(found.row->DeviceNumber, row.DeviceNumber) << name;
        }
    }
}

TEST(Lookup, RowFactsReadTheListColumns) {
    struct Case {
        int number;
        RowFacts facts;
    };
    const Case cases[] = {
        {1, {"2716", "", "25V", "2K x 8"}},
        {27, {"27C256", "National", "12.5V", "32K x 8"}},
        {103, {"28F001BX-T/B", "Intel", "", "128K x 8"}},
        {163, {"49LF002", "SST", "3V", "256K x 8"}},
        {195, {"Am29LV160", "AMD", "3V", "1Meg x 16"}},
    };
    for (const auto& c : cases) {
        const RowFacts facts = FactsOf(*catalogue::FindDevice(c.number));
        EXPECT_EQ(facts.name, c.facts.name) << c.number;
        EXPECT_EQ(facts.maker, c.facts.maker) << c.number;
        EXPECT_EQ(facts.voltage, c.facts.voltage) << c.number;
        EXPECT_EQ(facts.organisation, c.facts.organisation) << c.number;
    }
}

TEST(Lookup, ListPatterns) {
    std::set<int> matched;
    for (const auto& row : catalogue::DeviceList)
        if (row.isDevice() && RowMatches(row, "27c5*")) matched.insert(row.DeviceNumber);
    // The match ignores case, and "*" stands for any run of characters, so 27C512, 27C512
    // (National) and 27C513 all match.
    EXPECT_EQ(matched, (std::set<int>{30, 33, 35}));  // 27C512, 27C512 (National), 27C513
    EXPECT_TRUE(RowMatches(*catalogue::FindDevice(185), "winbond"));
    EXPECT_TRUE(RowMatches(*catalogue::FindDevice(22), "22"));
    EXPECT_FALSE(RowMatches(*catalogue::FindDevice(22), "28C"));
    // "?" stands for exactly one character, so "ds25?6" matches "DS2506".
    EXPECT_TRUE(NameMatches("DS2506", "ds25?6"));
}

// The organisation shown for every device holds exactly its bytes (words x width / 8).
TEST(Lookup, EveryOrganisationHoldsTheDevicesBytes) {
    for (const auto& row : catalogue::DeviceList) {
        if (!row.isDevice()) continue;
        const std::string organisation = FactsOf(row).organisation;
        const size_t x = organisation.find(" x ");
        ASSERT_NE(x, std::string::npos) << row.RowText;
        const std::string count = organisation.substr(0, x);
        // "K" scales by 1024 and "M" by 1024 × 1024. For "1Meg x 16", stoll reads the leading 1,
        // giving 1048576 words × 16 / 8 = 2097152 bytes.
        const int64_t scale = count.find('K') != std::string::npos   ? 1024
                              : count.find('M') != std::string::npos ? 1024 * 1024
                                                                     : 1;
        const int64_t words = std::stoll(count) * scale;
        const int64_t width = std::stoll(organisation.substr(x + 3));
        // DeviceEnd is widened to int64_t before adding 1, matching the 64-bit product it is
        // compared with.
        EXPECT_EQ(words * width / 8, int64_t{row.DeviceEnd} + 1) << row.RowText;
    }
    EXPECT_EQ(FactsOf(*catalogue::FindDevice(210)).organisation, "512K x 8");
}

}  // namespace
}  // namespace cli
