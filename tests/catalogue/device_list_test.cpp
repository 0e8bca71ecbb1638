/*
 * Checks the static device catalogue against hand-written expectations and against itself.
 * FindDevice looks up a row by device number, FindListRow gives that row's index in DeviceList,
 * and RowNumber reads the number back out of a row's display text. One test compares chosen rows
 * field by field. Others check the list's size and numbering, its header and separator rows, and
 * where higher numbers stand among earlier groups. The last one walks every row and checks rules
 * that hold whatever the row's values are. The tests only read the list, so they may run in any
 * order.
 */
#include "catalogue/device_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace catalogue_tests {
namespace {

using catalogue::DeviceList;
using catalogue::DeviceRow;
using catalogue::FindDevice;
using catalogue::Note;
using engine::Family;

// One expected catalogue row. The fields from strobe onward have defaults, so most initialisers
// only spell out the leading fields. A row that needs a later field, such as sector or note, must
// also spell out every field before it in declaration order.
struct ExpectedRow {
    int number;
    const char* text;
    const char* caption;
    // Plain integer, compared with what engine::Code gives for the row's Family enum. This lets
    // the table list bare numbers.
    int family;
    // Last byte address, one less than the size: 0x7FF is a 2K part and 0x1FFFFF a 2M one.
    int32_t end;
    int vpp;
    bool strobe = false;
    // The byte an erased cell reads. Only the rows that set it to 0x00 differ from the default.
    uint8_t blank = 0xFF;
    bool erase = false;
    bool progId = false;
    uint8_t idTop = 0;
    bool protect = false;
    int sector = 0;
    Note note = Note::None;
};

// Rows where a slip is likely: the Cypress parts, the x16 parts and their adapters, the
// numbers 182 and above standing inside earlier groups, captions that differ from the row
// name, odd sizes, and the rows quarnbatch runs differently.
const ExpectedRow Checked[] = {
    {4, "CY7C291/2A/3A      (12.5V)      2K X 8  4", "CY7C291/2/3", 9, 0x7FF, 6, false, 0x00},
    {20, "CY27C128 (Cypress) (12.5V)     16K X 8  20", "CY27C128", 13, 0x3FFF, 6, true, 0x00},
    {28, "CY27C256           (12.5V)     32K X 8  28", "CY27C256", 4, 0x7FFF, 6, false, 0x00},
    {5, "2732               (25V)        4K X 8  5", "2732", 2, 0xFFF, 1, true},
    {8, "2532               (25V)        4K X 8  8", "2532", 6, 0xFFF, 1},
    {27, "27C256 (National)  (12.5V)     32K X 8  27", "NMC27256", 11, 0x7FFF, 6},
    {38, "27V101  (ST)       (12.5V)    128K X 8  38", "27V010", 20, 0x1FFFF, 6, true},
    {44, "27C1000 (Nec)      (12.5V)    128K X 8  44", "271000 Nec", 15, 0x1FFFF, 6},
    {62, "27C210             (12.5V)     64K X 16 62", "27C210", 20, 0x1FFFF, 6, true, 0xFF, false, false, 0,
     false, 0, Note::BriskPicture},
    {74, "27W402  (ST)       (12.5V)    256K X 16 74", "27W402", 21, 0x7FFFF, 6, false, 0xFF, false, false, 0,
     false, 0, Note::BriskPicture},
    {85, "27V322  (ST)       (12.5V)      2M X 16 85", "27V322", 24, 0x3FFFFF, 8, false, 0xFF, false, false,
     0, false, 0, Note::TallowPicture},
    {86, "28(C)16            (5V)         2K X 8  86", "28C16", 30, 0x7FF, 5, false, 0xFF, false, true, 0x1F},
    {89, "28(H)(C)64B        (5V)         8K X 8  89", "28C64B", 37, 0x1FFF, 5, false, 0xFF, false, true,
     0x3F, true},
    {91, "28(C)010           (5V)       128K X 8  91", "28C010", 38, 0x1FFFF, 5, false, 0xFF, false, true,
     0x7F, true},
    {93, "27SF512  SST       (12.5V)     64K X 8  93", "27SF512", 17, 0xFFFF, 4, true, 0xFF, true, false, 0,
     false, 0, Note::QuarnelIIMessage},
    {96, "27E257  Winbond    (12.5V)     32K X 8  96", "27E257", 16, 0x7FFF, 11, false, 0xFF, true, false, 0,
     false, 0, Note::QuarnelIIMessage},
    {105, "28F400     Intel              256K X 16 105", "28F400", 80, 0x7FFFF, 4, false, 0xFF, true, false,
     0, false, 0, Note::Flash16Group},
    {195, "Am29LV160   AMD    (3V)       1Meg X 16 195", "Am29LV160", 81, 0x1FFFFF, 10, false, 0xFF, true,
     false, 0, false, 0, Note::Pin1Message},
    {200, "Am29LV320   AMD    (3V)       2Meg X 16 200", "Am29LV320", 81, 0x3FFFFF, 10, false, 0xFF, true,
     false, 0, false, 0, Note::Pin1Message},
    {211, "Am29LV040  AMD     (3V)       512K X 8  211", "Am29LV040", 40, 0x7FFFF, 10, false, 0xFF, true},
    {114, "AT29C256  Atmel    (5V)        32K X 8  114", "AT29C256", 60, 0x7FFF, 5, false, 0xFF, false, false,
     0, false, 64},
    {128, "AT29LV512 Atmel    (3V)        64K X 8  128", "AT29L512", 61, 0xFFFF, 10, false, 0xFF, false,
     false, 0, false, 128},
    {130, "AT29BV010 Atmel    (3V)       128K X 8  130", "AT29BV010", 61, 0x1FFFF, 10, false, 0xFF, false,
     false, 0, false, 128},
    {134, "AT29BV040 Atmel    (3V)       512K X 8  134", "AT29BV040", 61, 0x7FFFF, 10, false, 0xFF, false,
     false, 0, false, 256},
    {206, "AT49BV512 Atmel    (3V)        64K X 8  206", "AT49LV512", 40, 0xFFFF, 10, false, 0xFF, true},
    {145, "A29002/21  Amic    (5V)       256K X 8  145", "A29002/0021", 42, 0x3FFFF, 5, false, 0xFF, true},
    {156, "28SF040 SST        (5V)       512K X 8  156", "28SF040", 41, 0x7FFFF, 5, true, 0xFF, true},
    {164, "49LF003 SST LPC    (3V)       384K X 8  164", "49LF003", 70, 0x5FFFF, 10, false, 0xFF, true},
    {190, "N82802AC Intel LPC (3V)      1024K X 8  190", "N82802AC", 71, 0xFFFFF, 9, false, 0xFF, true},
    {182, "29EE512 Winbond    (5V)        64K X 8  182", "W29EE512", 61, 0xFFFF, 5, false, 0xFF, false, false,
     0, false, 128},
    {183, "29C040  Winbond    (5V)       512K X 8  183", "W29C040", 61, 0x7FFFF, 5, false, 0xFF, false, false,
     0, false, 256},
    {197, "AE29F2008  ASD     (5V)       256K X 8  197", "AE29F2008", 61, 0x3FFFF, 5, false, 0xFF, false,
     false, 0, false, 128},
    {208, "M48Z512A(Y) ST     (5V)       128K X 8  208", "N48Z512A(Y)", 36, 0x7FFFF, 5},
    {209, "M48Z512AV   ST     (3V)       128K X 8  209", "N48Z35AV", 36, 0x7FFFF, 10},
    {210, "M29F040 ST         (3V)       256K X 8  210", "ST29W040", 44, 0x7FFFF, 10, false, 0xFF, true},
    {173, "DS1220Y Dallas     (5V)         2K X 8  173", "DS1220Y", 33, 0x7FF, 5},
};

// For each expected row, finds the row by number and compares all fourteen fields. SCOPED_TRACE
// tags every failure with the device number. ASSERT_NE ends the test at the first number with no
// row, so the field reads never touch a null pointer.
TEST(DeviceList, RowsHoldTheirValuesFieldByField) {
    for (const ExpectedRow& want : Checked) {
        SCOPED_TRACE(want.number);
        const DeviceRow* row = FindDevice(want.number);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->DeviceNumber, want.number);
        EXPECT_EQ(row->RowText, want.text);
        EXPECT_EQ(row->Caption, want.caption);
        // FamilyCode is an enum, so it is turned into the integer the table lists before
        // comparing.
        EXPECT_EQ(engine::Code(row->FamilyCode), want.family);
        EXPECT_EQ(row->DeviceEnd, want.end);
        EXPECT_EQ(row->VppCode, want.vpp);
        EXPECT_EQ(row->AddressStrobe, want.strobe);
        EXPECT_EQ(row->BlankValue, want.blank);
        EXPECT_EQ(row->EraseBut, want.erase);
        EXPECT_EQ(row->ProgId, want.progId);
        EXPECT_EQ(row->IdTop, want.idTop);
        EXPECT_EQ(row->Protect, want.protect);
        EXPECT_EQ(row->SectorSize, want.sector);
        EXPECT_EQ(row->note, want.note);
    }
}

// Only rows where isDevice is true are counted. A multiset catches both a missing and a duplicated
// number, because each count from 1 to 211 must be exactly 1, except 181, which must be 0.
TEST(DeviceList, Holds261RowsWith210DevicesNumbered1To211Except181) {
    EXPECT_EQ(DeviceList.size(), 261u);
    std::multiset<int> numbers;
    for (const DeviceRow& row : DeviceList) {
        if (row.isDevice()) numbers.insert(row.DeviceNumber);
    }
    EXPECT_EQ(numbers.size(), 210u);
    for (int number = 1; number <= 211; ++number) {
        EXPECT_EQ(numbers.count(number), number == 181 ? 0u : 1u) << number;
    }
    // FindDevice gives null for the gap at 181, for 0 (the number non-device rows carry), for
    // numbers past 211 and for negatives.
    EXPECT_EQ(FindDevice(181), nullptr);
    EXPECT_EQ(FindDevice(0), nullptr);
    EXPECT_EQ(FindDevice(212), nullptr);
    EXPECT_EQ(FindDevice(-22), nullptr);
}

// Pins the list's ends. Index 0 is the first header, index 1 is device 1, and index 5 is an empty
// separator that isDevice rejects. The last row is 209, not the highest number.
TEST(DeviceList, StartsWithTheEpromHeaderAndKeepsGroupHeadersAndSeparators) {
    EXPECT_EQ(DeviceList.front().RowText, "                Eprom's");
    EXPECT_EQ(DeviceList[1].DeviceNumber, 1);
    EXPECT_EQ(DeviceList[5].RowText, "");  // separator after the 2K parts
    EXPECT_FALSE(DeviceList[5].isDevice());
    EXPECT_EQ(DeviceList.back().DeviceNumber, 209);
}

// Numbers 182 and above stand inside the earlier groups, where the user looks for the part.
TEST(DeviceList, HigherNumbersStandInsideTheirGroups) {
    // Each case names a device and what must stand just above its row: the previous device's
    // number, or 0 for a header or blank row. For such rows headerAbove also gives the expected
    // text.
    const struct {
        int number;
        int before;  // number of the device row just above, 0 for a header or blank row
        const char* headerAbove;
    } placed[] = {
        {182, 0, "                Flash Eprom"},  // the second "Flash Eprom" group opens with it
        {171, 182, nullptr},
        {104, 0, " Requires Fennel Adapter"},
        {192, 106, nullptr},
        {107, 193, nullptr},
        {189, 170, nullptr},
        {198, 176, nullptr},
        {206, 0, ""},
    };
    // FindListRow must return more than 0 so that row - 1 is a valid index. Otherwise the test
    // stops here.
    for (const auto& p : placed) {
        SCOPED_TRACE(p.number);
        const int row = catalogue::FindListRow(p.number);
        ASSERT_GT(row, 0);
        const DeviceRow& above = DeviceList[row - 1];
        EXPECT_EQ(above.DeviceNumber, p.before);
        // The text is checked only where headerAbove is given. The empty string in the 206 case
        // means a blank separator row.
        if (p.headerAbove != nullptr) {
            EXPECT_EQ(above.RowText, p.headerAbove);
        }
    }
}

// RowNumber takes the three characters at offsets 40 to 42. Text of 40 characters or fewer gives
// 0, as do non-digits there. Characters after the third are ignored, so "123456" placed at offset
// 40 yields 123.
TEST(DeviceList, RowNumberReadsColumns41To43) {
    const struct {
        std::string_view text;
        int number;
    } cases[] = {
        {"2716   (+5 Only)   (25V)        2K X 8  1", 1},
        {"27C512             (12.5V)     64K X 8  30", 30},
        {"Am29LV320   AMD    (3V)       2Meg X 16 200", 200},
        {"                Eprom's", 0},
        {"", 0},
        {"0123456789012345678901234567890123456789", 0},  // 40 characters: nothing copied
        {"0123456789012345678901234567890123456789xyz", 0},
        {"0123456789012345678901234567890123456789123456", 123},  // only three characters count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catalogue::RowNumber(c.text), c.number) << c.text;
    }
}

// FindListRow returns an index into DeviceList, not a device number. Device 1 sits at index 1,
// right after the header, and the row found for 30 is identified by its caption. Unknown numbers
// and 0 give -1, never the index of a header row.
TEST(DeviceList, FindListRowFindsTheFirstRowOfANumberOnly) {
    EXPECT_EQ(catalogue::FindListRow(1), 1);
    const int row30 = catalogue::FindListRow(30);
    ASSERT_GT(row30, 0);
    EXPECT_EQ(DeviceList[row30].Caption, "27C512");
    EXPECT_EQ(catalogue::FindListRow(181), -1);
    EXPECT_EQ(catalogue::FindListRow(0), -1);
}

// What must hold for every row, whatever its values.
TEST(DeviceList, EveryRowIsConsistent) {
    // The only VppCode values a device row may hold. Any other code, 7 for example, fails the
    // check below.
    const std::set<int> vppCodes = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    for (std::size_t index = 0; index < DeviceList.size(); ++index) {
        const DeviceRow& row = DeviceList[index];
        SCOPED_TRACE(std::string(row.RowText));
        // Header and separator rows must be shorter than 41 characters, so RowNumber finds nothing
        // in them and returns 0.
        if (!row.isDevice()) {
            EXPECT_LT(row.RowText.size(), 41u);
            EXPECT_EQ(catalogue::RowNumber(row.RowText), 0);
            continue;
        }
        // Device rows are 41 to 43 characters long, because the number starts at offset 40 and has
        // one to three digits. RowNumber must give back the row's own DeviceNumber.
        EXPECT_GE(row.RowText.size(), 41u);
        EXPECT_LE(row.RowText.size(), 43u);
        EXPECT_EQ(catalogue::RowNumber(row.RowText), row.DeviceNumber);
        // FindListRow must lead back to this very index, which also shows the number does not
        // appear earlier in the list.
        EXPECT_EQ(catalogue::FindListRow(row.DeviceNumber), static_cast<int>(index));
        EXPECT_FALSE(row.Caption.empty());
        EXPECT_NE(row.FamilyCode, Family::None);
        EXPECT_TRUE(vppCodes.count(row.VppCode)) << row.VppCode;
        // Sizes: a power of two from 2K to 4M bytes, or 384K for the 49LF003/030.
        const int64_t bytes = int64_t{row.DeviceEnd} + 1;
        const bool powerOfTwo = (bytes & (bytes - 1)) == 0 && bytes >= 0x800 && bytes <= 0x400000;
        EXPECT_TRUE(powerOfTwo || bytes == 0x60000) << row.DeviceEnd;
        // Runs both ways: a blank value of 0x00 is allowed on exactly rows 4, 20 and 28, and each
        // of those three must have it.
        EXPECT_EQ(row.BlankValue == 0x00,
                  row.DeviceNumber == 4 || row.DeviceNumber == 20 || row.DeviceNumber == 28);
        // Erase and ProgId never come together. ProgId rows must have IdTop 0x1F, 0x3F or 0x7F,
        // every other row must have 0, and Protect requires ProgId.
        EXPECT_FALSE(row.EraseBut && row.ProgId);
        if (row.ProgId) {
            EXPECT_TRUE(row.IdTop == 0x1F || row.IdTop == 0x3F || row.IdTop == 0x7F);
        } else {
            EXPECT_EQ(row.IdTop, 0);
        }
        if (row.Protect) {
            EXPECT_TRUE(row.ProgId);
        }
        // Which rows need a sector size is the family self-check's: those of the sector writer.
        if (row.SectorSize != 0) {
            // A nonzero SectorSize must be 64, 128 or 256 bytes. A size of 0 is not checked here.
            EXPECT_TRUE(row.SectorSize == 64 || row.SectorSize == 128 || row.SectorSize == 256);
        }
        // Groups the two family codes that take the Tallow picture note. The switch and the checks
        // after it use this.
        const bool tallow =
            row.FamilyCode == Family::TallowEpromX16 || row.FamilyCode == Family::TallowEprom27C322;
        // Each note may only appear on its families. The checks after the switch test the other
        // direction, so every x16 family row must also carry its note.
        switch (row.note) {
            case Note::None:
                break;
            case Note::BriskPicture:
                EXPECT_TRUE(row.FamilyCode == Family::Eprom27C010 || row.FamilyCode == Family::Eprom27C040);
                break;
            case Note::TallowPicture:
                EXPECT_TRUE(tallow);
                break;
            case Note::QuarnelIIMessage:
                EXPECT_TRUE(row.FamilyCode == Family::ErasableEprom27SF256 ||
                            row.FamilyCode == Family::ErasableEprom27SF512 ||
                            row.FamilyCode == Family::ErasableEprom27SF010);
                break;
            case Note::Flash16Group:
                EXPECT_EQ(row.FamilyCode, Family::IntelFlashX16);
                break;
            case Note::Pin1Message:
                EXPECT_EQ(row.FamilyCode, Family::AmdFlashX16);
                break;
        }
        // The x16 families always come with their adapter's note.
        if (tallow) {
            EXPECT_EQ(row.note, Note::TallowPicture);
        }
        if (row.FamilyCode == Family::IntelFlashX16) {
            EXPECT_EQ(row.note, Note::Flash16Group);
        }
        if (row.FamilyCode == Family::AmdFlashX16) {
            EXPECT_EQ(row.note, Note::Pin1Message);
        }
    }
}

}  // namespace
}  // namespace catalogue_tests
