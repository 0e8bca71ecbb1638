// What quarn reads back from the core and from files: identification bytes against the
// device rows, mismatch lines, and the format of an image file.

#include <gtest/gtest.h>

#include <string>

#include "catalogue/device_list.h"
#include "cli/device_ids.h"
#include "cli/file_format.h"
#include "cli/mismatch.h"

namespace cli {
namespace {

std::vector<std::string> Texts(const std::vector<KnownId>& ids) {
    std::vector<std::string> texts;
    for (const auto& id : ids) texts.push_back(IdText(id.bytes));
    return texts;
}

TEST(DeviceIds, ARowTakesItsOwnBytesOrItsTwins) {
    using Ids = std::vector<std::string>;
    EXPECT_EQ(Texts(IdBytesOf(*catalogue::FindDevice(117))), (Ids{"1F/52", "1F/D5"}));  // AT29C010: its own
    EXPECT_EQ(Texts(IdBytesOf(*catalogue::FindDevice(121))), (Ids{"1F/17"}));  // AT49F010: the AT49LV010's
    EXPECT_EQ(Texts(IdBytesOf(*catalogue::FindDevice(130))), (Ids{"1F/35"}));  // AT29BV010: its 3 V twin only
    EXPECT_TRUE(IdBytesOf(*catalogue::FindDevice(173)).empty());               // DS1220Y: no bytes, no check
    // Every byte pair the tables name a row for is that row's.
    for (const auto& row : catalogue::DeviceList) {
        if (!row.isDevice()) continue;
        for (const KnownId& id : IdBytesOf(row)) {
            const auto rows = RowsAnswering(id.bytes);
            EXPECT_NE(std::find(rows.begin(), rows.end(), &row), rows.end()) << row.RowText;
        }
    }
    EXPECT_EQ(DescribedIdText({0x1F, 0xD5}), "1F/D5 (Mfg. Atmel Flash 29C010)");
    EXPECT_EQ(DescribedIdText({0xFF, 0xFF}), "FF/FF (no maker has the byte FF)");
}

TEST(Mismatch, TheTallyKeepsTheFirstDifferencesAndCountsThemAll) {
    MismatchTally tally;
    for (uint32_t a = 0; a < MismatchTally::KeptLimit + 5; ++a) tally.add({a, std::nullopt, 1, 2});
    EXPECT_EQ(tally.count(), MismatchTally::KeptLimit + 5);
    EXPECT_EQ(tally.kept().size(), MismatchTally::KeptLimit);
    EXPECT_EQ(tally.first()->address, 0u);
}

TEST(FileFormat, TheNameSaysWhatIsWritten) {
    using image::FileType;
    EXPECT_EQ(FormatOfExtension("a.hex"), FileType::IntelHex);
    EXPECT_EQ(FormatOfExtension("A.HEX"), FileType::IntelHex);
    for (const char* name : {"a.s19", "a.s28", "a.s37", "a.srec", "a.mot"})
        EXPECT_EQ(FormatOfExtension(name), FileType::MotorolaHex) << name;
    EXPECT_EQ(FormatOfExtension("a.tek"), FileType::TektronixHex);
    for (const char* name : {"a.bin", "a.rom", "a", ".hex.bak"})
        EXPECT_EQ(FormatOfExtension(name), FileType::Binary) << name;
    for (const char* word : {"bin", "ihex", "srec", "tek", "ascii"}) {
        const auto type = FormatByName(word);
        ASSERT_TRUE(type) << word;
        EXPECT_EQ(FormatName(*type), word);
    }
    EXPECT_FALSE(FormatByName("auto"));
    EXPECT_FALSE(FormatByName("elf"));
}

}  // namespace
}  // namespace cli
