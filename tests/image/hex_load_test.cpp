// Loading text image files: where each record's bytes land, what ends a load, and how bad or
// oversized files are refused or cut without touching memory outside the buffer.

#include "image/hex_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <tuple>
#include <utility>

#include "file_fixture.h"

namespace {

using image::FileOptions;
using image::FileType;
using image::FileVariant;
using testing_support::RecorderWindow;

// One well-formed file and the bytes it must leave in the buffer; by default it runs with no
// offset, an open window from 0 to 0x3FFFFF, a 4 MiB device mask and split mode 0.
struct Placement {
    const char* name;
    FileType type;
    std::string text;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> expected;  // everything else stays 0
    // Added to each record's address before the window test, e.g. 0x100 moves data from 0x10010 to
    // 0x10110; a negative offset can push a record below zero, where the window at 0 skips it.
    int32_t hexOffset = 0;
    // The window is tested against a record's first address only: a record at 0x12 of 4 bytes
    // under a window of 0x10 to 0x13 loads all 4, while records at 0x0F and 0x14 are skipped
    // whole.
    int32_t hexStart = 0;
    int32_t hexEnd = 0x3FFFFF;
    // The device mask folds the first address, e.g. 0x7FFF turns 0x8010 into 0x0010.
    int32_t deviceTop = 0x3FFFFF;
    // Split mode 1 doubles the mask, so under 0x7FFF the mask becomes 0xFFFF and 0x8010 stays at
    // 0x8010.
    int splitMode = 0;
};

// clang-format off
std::vector<Placement> placements() {
    using T = FileType;
    // Intel segment records add their base times 16 (0x1000 gives 0x10000) and linear records
    // their base times 0x10000, and the two add up: data at 0 lands at 0x10000 under linear base 1
    // and at 0x20000 once segment 0x1000 is added. End records (Intel type 01, S8, S9, Tektronix
    // count 0, extended type 8) stop the load, so each case's last record stays unstored. AsciiHex
    // runs on from offset 0 across line ends and ignores window, offset and mask.
    return {
        {.name = "SegmentRecordMovesData", .type = T::IntelHex,
         .text = ":020000021000EC\r\n:02001000AABB89\r\n",
         .expected = {{0x10010, {0xAA, 0xBB}}}, .deviceTop = 0x1FFFF},
        {.name = "HexOffsetIsAdded", .type = T::IntelHex,
         .text = ":020000021000EC\r\n:02001000AABB89\r\n",
         .expected = {{0x10110, {0xAA, 0xBB}}}, .hexOffset = 0x100, .deviceTop = 0x1FFFF},
        {.name = "LinearAndSegmentBasesAddUp", .type = T::IntelHex,
         .text = ":020000040001F9\r\n:01000000CC33\r\n:020000021000EC\r\n:01000000DD22\r\n",
         .expected = {{0x10000, {0xCC}}, {0x20000, {0xDD}}}},
        {.name = "OtherRecordTypesIgnoredEndRecordStops", .type = T::IntelHex,
         .text = ":0400000300001234B3\r\n:04000005000000CD2A\r\n:01000000AA55\r\n:00000001FF\r\n:01000100BB43\r\n",
         .expected = {{0, {0xAA}}}},
        {.name = "LowerCaseDigitsAndBareLineEnds", .type = T::IntelHex,
         .text = ":02000000abcd86\n:01000200ef0e\r:0100030012ea",
         .expected = {{0, {0xAB, 0xCD, 0xEF, 0x12}}}},
        {.name = "DeviceMaskFoldsFirstAddress", .type = T::IntelHex,
         .text = ":02801000AABB09\r\n",
         .expected = {{0x0010, {0xAA, 0xBB}}}, .deviceTop = 0x7FFF},
        {.name = "WordLanesDoubleTheMask", .type = T::IntelHex,
         .text = ":02801000AABB09\r\n:020000021000EC\r\n:01001000CC23\r\n",
         .expected = {{0x8010, {0xAA, 0xBB}}, {0x0010, {0xCC}}}, .deviceTop = 0x7FFF, .splitMode = 1},
        {.name = "WindowTestsTheFirstAddressOnly", .type = T::IntelHex,
         .text = ":0400120001020304E0\r\n:01000F00FFF1\r\n:01001400EEFD\r\n",
         .expected = {{0x12, {1, 2, 3, 4}}}, .hexStart = 0x10, .hexEnd = 0x13},
        {.name = "SignedWindowSkipsNegativeAddresses", .type = T::IntelHex,
         .text = ":01008000AAD5\r\n:01018000BBC3\r\n",
         .expected = {{0x80, {0xBB}}}, .hexOffset = -0x100},
        {.name = "SRecordsS1S9AndIgnoredTypes", .type = T::MotorolaHex,
         .text = "S00600004844521B\r\nS1130000000102030405060708090A0B0C0D0E0F74\r\nS5030001FB\r\n"
                 "S9030000FC\r\nS1050020AA30\r\n",
         .expected = {{0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}}},
        {.name = "S2AndS3Records", .type = T::MotorolaHex,
         .text = "S2060010001122B6\r\nS30800003456334455A1\r\nS804000000FB\r\nS1050020AA30\r\n",
         .expected = {{0x1000, {0x11, 0x22}}, {0x3456, {0x33, 0x44, 0x55}}}},
        {.name = "S8EndsTheLoad", .type = T::MotorolaHex,
         .text = "S1040000EE0D\r\nS804000000FB\r\nS1050020AA30\r\n", .expected = {{0, {0xEE}}}},
        // S3 addresses keep 22 bits: 2 MiB and 4 MiB parts load where they belong.
        {.name = "S3AddressesKeep22Bits", .type = T::MotorolaHex,
         .text = "S30800123456AABBCC2A\r\nS30600012345DDB3\r\n",
         .expected = {{0x123456, {0xAA, 0xBB, 0xCC}}, {0x012345, {0xDD}}}},
        // The termination record (count 0) ends the load, as other formats' end records do.
        {.name = "TektronixRecordsAndTheEndRecord", .type = T::TektronixHex,
         .text = "/00100203112206\r\n%0E61F800000030\r\n%1262B8000000405566\r\n/00200002\r\n"
                 "/00500106770E\r\n",
         .expected = {{0x10, {0x11, 0x22}}, {0x40, {0x55, 0x66}}}},
        // Extended records are placed by their whole address (any length); type 8 ends the load.
        {.name = "ExtendedTektronixTakesTheWholeAddress", .type = T::TektronixHex,
         .text = "%0D637512340AB\r\n%10636800012345CC\r\n%0E81E800000000\r\n%10637800012346CC\r\n",
         .expected = {{0x12340, {0xAB}}, {0x12345, {0xCC}}}},
        {.name = "AsciiHexRunsOnAcrossCrLfLines", .type = T::AsciiHex,
         .text = "0102\r\n03\r\nab\n", .expected = {{0, {1, 2, 3, 0xAB}}}},
        {.name = "AsciiHexIgnoresTheWindow", .type = T::AsciiHex,
         .text = "AABB\r\n", .expected = {{0, {0xAA, 0xBB}}},
         .hexOffset = 0x100, .hexStart = 0x10, .hexEnd = 0x20, .deviceTop = 0},
    };
}
// clang-format on

// The cut used to keep 20 bits, which put the upper half of every 2 MiB and 4 MiB S-record file
// (our own saves of such parts included) at the wrong offsets; it now keeps the buffer's 22.
// Data beyond the buffer is still cut to fit, but never without a word, whatever the device mask
// (an STM32 image at 0x08000000 used to land on the file's own data at 0 unseen).
TEST(HexSRecords, AddressesAreCutTo22BitsAndTheUserIsTold) {
    // landsAt is where the record's first data byte must appear after the address is cut, and
    // firstAddress is the text the single message box must hold for the first record beyond the
    // buffer.
    struct Case {
        const char* name;
        int32_t deviceTop;
        int splitMode;
        std::string text;
        uint32_t landsAt;
        const char* firstAddress;
    };
    // 0x523456 keeps 22 bits as 0x123456 under the word-lane mask (0x1FFFFF doubled to 0x3FFFFF);
    // 0xF23456 lands at 0x23456 under the 512 KiB mask 0x7FFFF; 0x08000000 folds to 0 under
    // 0x7FFF, onto the file's own first byte.
    const Case cases[] = {
        {"word lanes of a 4 MiB device", 0x1FFFFF, 1, "S1040000EE0D\r\nS30800523456AABBCCEA\r\n", 0x123456,
         "address 523456, line 2"},
        {"a 512 KiB part", 0x7FFFF, 0, "S1040000EE0D\r\nS30800F23456AABBCC4A\r\n", 0x23456,
         "address F23456, line 2"},
        {"a 32 KiB part, data at 0x08000000", 0x7FFF, 0, "S1040000EE0D\r\nS30808000000AABBCCBE\r\n", 0,
         "address 8000000, line 2"},
    };
    for (const Case& c : cases) {
        image::Image img;
        img.DeviceTop = c.deviceTop;
        img.SplitMode = c.splitMode;
        RecorderWindow window;
        image::LoadOutcome outcome =
            image::LoadHexText(img, window, c.text, "big.s37", {FileVariant::Desk, FileType::MotorolaHex});
        // The load still completes: data beyond the buffer is cut to fit rather than refused, and
        // the outcome flags it in firstBeyond.
        EXPECT_TRUE(outcome.complete) << c.name;
        EXPECT_EQ(img.Buffer[c.landsAt], 0xAA) << c.name;
        ASSERT_TRUE(outcome.firstBeyond) << c.name;
        ASSERT_EQ(window.boxes.size(), 1u) << c.name;
        EXPECT_NE(window.boxes[0].text.find(c.firstAddress), std::string::npos) << window.boxes[0].text;
        // The message quotes both the offending address and the buffer's top, 3FFFFF, whatever the
        // device mask is.
        EXPECT_NE(window.boxes[0].text.find("beyond the buffer's last address 3FFFFF"), std::string::npos);
    }
}

// Lowercase digits in data and checksum must parse as uppercase: the Intel data at 0 and the S2
// data at address 0x20 read back as 0x00, 0x11, up to 0xFF.
TEST(HexDigits, LowerCaseLoadsAsUpperCase) {
    for (const auto& [type, text] :
         {std::pair{FileType::IntelHex, ":1000000000112233445566778899aabbccddeefff8\r\n"},
          {FileType::MotorolaHex, "S21400002000112233445566778899aabbccddeeffd3\r\n"}}) {
        image::Image img = file_fixture::wholeBufferImage();
        RecorderWindow window;
        const auto outcome = image::LoadHexText(img, window, text, "lower.hex", {FileVariant::Desk, type});
        EXPECT_TRUE(outcome.complete) << outcome.error;
        const size_t at = type == FileType::IntelHex ? 0 : 0x20;
        for (size_t i = 0; i < 16; ++i) EXPECT_EQ(img.Buffer[at + i], 0x11 * i) << i;
    }
}

class HexPlacement : public testing::TestWithParam<Placement> {};

// Each case runs on a fresh default Image given only the case's settings, and the whole buffer
// must match: the expected bytes at their offsets and zero everywhere else.
TEST_P(HexPlacement, StoresExactlyTheRecordBytes) {
    const Placement& c = GetParam();
    image::Image img;
    img.HexOffset = c.hexOffset;
    img.HexFileStart = c.hexStart;
    img.HexFileEnd = c.hexEnd;
    img.DeviceTop = c.deviceTop;
    img.SplitMode = c.splitMode;
    RecorderWindow window;

    image::LoadOutcome outcome =
        image::LoadHexText(img, window, c.text, "t.hex", {FileVariant::Desk, c.type});

    std::vector<uint8_t> expected(img.size(), 0);
    for (const auto& [offset, bytes] : c.expected)
        for (size_t i = 0; i < bytes.size(); ++i) expected[offset + i] = bytes[i];
    EXPECT_TRUE(outcome.complete) << outcome.error;
    EXPECT_TRUE(img.Buffer == expected);
    // Buffer equality alone names no position, so this reports the first differing offset in hex
    // and stops at it.
    for (size_t i = 0; i < expected.size(); ++i)
        if (img.Buffer[i] != expected[i]) {
            ADD_FAILURE() << "first difference at offset " << std::hex << i;
            break;
        }
    // A well-formed file raises no message box; any note such as an overlap, a record beyond the
    // buffer or an unknown record would show one and fail here.
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(window.status(), "Hex File Loaded....");
}

// The case's name becomes the test name, so a failure reads as Records/HexPlacement.S8EndsTheLoad
// rather than an index.
INSTANTIATE_TEST_SUITE_P(Records, HexPlacement, testing::ValuesIn(placements()),
                         [](const auto& info) { return std::string(info.param.name); });

// Bad records stop the load at their line with a message naming file, line and fault.
struct BadRecord {
    const char* name;
    FileType type;
    std::string text;
    const char* fault;                // part of the message
    std::vector<uint8_t> firstBytes;  // buffer offsets 0.. afterwards
};

// gtest finds these overloads by argument-dependent lookup and prints the case name instead of a
// dump of the struct's bytes.
void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }

class HexBadRecord : public testing::TestWithParam<BadRecord> {};

TEST_P(HexBadRecord, StopsAtTheLineAndSaysWhy) {
    const BadRecord& c = GetParam();
    image::Image img = file_fixture::wholeBufferImage();
    RecorderWindow window;

    image::LoadOutcome outcome =
        image::LoadHexText(img, window, c.text, "/data/board.hex", {FileVariant::Desk, c.type});

    EXPECT_TRUE(outcome.opened);
    EXPECT_FALSE(outcome.complete);
    ASSERT_EQ(window.boxes.size(), 1u);
    const std::string& box = window.boxes[0].text;
    EXPECT_NE(box.find("/data/board.hex"), std::string::npos) << box;
    EXPECT_NE(box.find("line 2:"), std::string::npos) << box;
    EXPECT_NE(box.find(c.fault), std::string::npos) << box;
    EXPECT_EQ(window.status(), box);  // never "Hex File Loaded...."
    // firstBytes shows that the good first record was stored and that nothing was stored from the
    // bad record or from any record after it, e.g. IntelBadDataDigit keeps 0x11 at 0 while offsets
    // 1 to 3 stay 0.
    EXPECT_EQ(std::vector<uint8_t>(img.Buffer.begin(), img.Buffer.begin() + c.firstBytes.size()),
              c.firstBytes);

    // Told to ignore checksums, a wrong one loads and is counted; every other fault still stops.
    image::Image lenientImg = file_fixture::wholeBufferImage();
    RecorderWindow lenientWindow;
    const image::LoadOutcome lenient =
        image::LoadHexText(lenientImg, lenientWindow, c.text, "b.hex", {FileVariant::Desk, c.type, true});
    // A checksum case is recognised by its message wording; such a case must then complete with
    // one counted bad checksum and one warning, while every other fault must still fail.
    const bool checksum = std::string(c.fault).find("does not match") != std::string::npos;
    EXPECT_EQ(lenient.complete, checksum) << lenient.error;
    EXPECT_EQ(lenient.badChecksums, checksum ? 1u : 0u);
    if (checksum) {
        ASSERT_EQ(lenient.warnings.size(), 1u);
        EXPECT_NE(lenient.warnings[0].find("wrong checksum"), std::string::npos);
    }
}

// What a load notices without stopping: it loads as it always has, and says so (one box, and
// each warning in the outcome, which quarn refuses or prints).
struct LoadNote {
    const char* name;
    FileType type;
    std::string text;
    bool wholeWindow = false;  // no hex window, as quarn loads
    int32_t hexOffset = 0;
    // The first address, after the offset, that fell outside the buffer; it is negative when a
    // negative offset pushes a record below zero, e.g. a record at 0 under offset -0x80 gives
    // -0x80.
    std::optional<int64_t> firstBeyond = {};
    // The buffer offset of the first byte written twice with a different value; rewriting a byte
    // with the same value does not set it.
    std::optional<uint32_t> firstOverlap = {};
    // The line of the first record of an unknown or unusable type, or 0 when there is none.
    size_t unknownLine = 0;
    const char* warning = nullptr;  // part of the only warning; none when nothing is said
};

// clang-format off
const LoadNote LoadNotes[] = {
    {.name = "OverlapWithAnotherValue", .type = FileType::IntelHex,
     .text = ":0400000001020304F2\r\n:0400020005060708E0\r\n", .firstOverlap = 2,
     .warning = "2 bytes were loaded twice with different values; the later value was kept (first: buffer "
                "offset 000002, line 2)"},
    {.name = "OverlapAcrossAWordOfTheMap", .type = FileType::IntelHex,
     .text = ":08003C00112233445566778858\r\n:0200400055AABF\r\n", .firstOverlap = 0x41, .warning = "1 byte was loaded twice"},
    {.name = "OverlapWithTheSameValueIsNoNote", .type = FileType::IntelHex,
     .text = ":0400000001020304F2\r\n:0400020003040708E4\r\n"},
    {.name = "IntelType06", .type = FileType::IntelHex, .text = ":0100000011EE\r\n:00000006FA\r\n",
     .unknownLine = 2, .warning = "an Intel record of type 06"},
    {.name = "IntelType03WithoutItsBytes", .type = FileType::IntelHex, .text = ":0100000011EE\r\n:00000003FD\r\n",
     .unknownLine = 2, .warning = "type 03 with 0 data bytes"},
    {.name = "SRecordS4", .type = FileType::MotorolaHex, .text = "S1040000AA51\r\nS4030000FC\r\n",
     .unknownLine = 2, .warning = "an S-record of type \"4\""},
    {.name = "SRecordTypeNoDigit", .type = FileType::MotorolaHex, .text = "S1040000AA51\r\nS.030000FC\r\n",
     .unknownLine = 2, .warning = "an S-record of type \".\""},
    {.name = "ExtendedTektronixType7", .type = FileType::TektronixHex, .text = "%0962510AB\r\n%08710100\r\n",
     .unknownLine = 2, .warning = "an extended Tektronix record of type 7"},
    // An STM32 image at 0x08000000: cut into the buffer at 0, never unseen.
    {.name = "IntelLinearBaseBeyondTheBuffer", .type = FileType::IntelHex,
     .text = ":020000040800F2\r\n:0100000011EE\r\n", .wholeWindow = true, .firstBeyond = 0x08000000,
     .warning = "(first: address 8000000, line 2)"},
    // The hex window skips such records without a word, as it skips any record outside it.
    {.name = "OutsideTheHexWindowIsSkipped", .type = FileType::IntelHex,
     .text = ":0100000011EE\r\n:020000040800F2\r\n:0100000022DD\r\n"},
    {.name = "OffsetBelowZero", .type = FileType::IntelHex, .text = ":0100000011EE\r\n:01008000AAD5\r\n",
     .wholeWindow = true, .hexOffset = -0x80, .firstBeyond = -0x80, .warning = "(first: address -000080"},
    {.name = "RecordRunningPastTheBufferEnd", .type = FileType::IntelHex,
     .text = ":02000004003FBB\r\n:02FFFF00AABB9B\r\n", .wholeWindow = true, .firstBeyond = 0x400000,
     .warning = "(first: address 400000, line 2)"},
};
// clang-format on

void PrintTo(const LoadNote& c, std::ostream* os) { *os << c.name; }

class HexLoadNote : public testing::TestWithParam<LoadNote> {};

// Overlap cases trace as follows: bytes 0 to 3 and then 2 to 5, with different values at 2 and 3,
// give 2 bytes with the first at 2. Bytes 0x3C to 0x43 and then 0x40 to 0x41 differ only at 0x41
// (0x66 against 0xAA), so 1 byte. A linear base of 0x3F with data at 0xFFFF runs from 0x3FFFFF to
// 0x400000, and 0x400000 is the first address beyond.
TEST_P(HexLoadNote, LoadsAndSaysWhatItNoticed) {
    const LoadNote& c = GetParam();
    image::Image img = file_fixture::wholeBufferImage();
    // The window is opened to the full int32 range, so only the buffer's own bounds can exclude a
    // record and out-of-range addresses reach the beyond-the-buffer check.
    if (c.wholeWindow) {
        img.HexFileStart = INT32_MIN;
        img.HexFileEnd = INT32_MAX;
    }
    img.HexOffset = c.hexOffset;
    RecorderWindow window;
    const image::LoadOutcome outcome =
        image::LoadHexText(img, window, c.text, "n.hex", {FileVariant::Desk, c.type});
    EXPECT_TRUE(outcome.loaded()) << outcome.error;
    EXPECT_EQ(outcome.firstBeyond, c.firstBeyond);
    EXPECT_EQ(outcome.firstOverlap, c.firstOverlap);
    EXPECT_EQ(outcome.firstUnknownLine, c.unknownLine);
    // Each unknown-record case holds exactly one such record, so the count is 1 exactly when a
    // line is expected.
    EXPECT_EQ(outcome.unknownRecords, c.unknownLine > 0 ? 1u : 0u);
    if (!c.warning) {
        // The streamed message is evaluated only when the expectation fails, so front() is never
        // read on an empty list.
        EXPECT_TRUE(outcome.warnings.empty()) << outcome.warnings.front();
        EXPECT_TRUE(window.boxes.empty());
        return;
    }
    ASSERT_FALSE(outcome.warnings.empty());
    EXPECT_NE(outcome.warnings[0].find(c.warning), std::string::npos) << outcome.warnings[0];
    ASSERT_EQ(window.boxes.size(), 1u);
    // The box quotes the outcome's first warning word for word.
    EXPECT_NE(window.boxes[0].text.find(outcome.warnings[0]), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Notes, HexLoadNote, testing::ValuesIn(LoadNotes),
                         [](const auto& info) { return std::string(info.param.name); });

// clang-format off
const BadRecord BadRecords[] = {
    // A bad record stores none of its bytes (it used to store those before the bad field).
    {"IntelBadDataDigit", FileType::IntelHex, ":0100000011EE\r\n:0200010022ZZ00\r\n:0100030033CC\r\n",
     "data byte 2 of 2 \"ZZ\" is not a hex number", {0x11, 0, 0, 0}},
    // Whole records are read eight digits at a time: a bad digit deep in one is still named.
    {"IntelBadDigitInALongRecord", FileType::IntelHex,
     ":0100000011EE\r\n:1000100000112233445566778g99AABBCCDDEEFF00\r\n",
     "data byte 9 of 16 \"8g\" is not a hex number", {0x11, 0}},
    {"SRecordBadDigitInALongRecord", FileType::MotorolaHex,
     "S1040000AA51\r\nS21400002000112233445566778899AABBCxDDEEFF00\r\n",
     "data byte 13 of 16 \"Cx\" is not a hex number", {0xAA, 0}},
    {"IntelShortLine", FileType::IntelHex, ":0100000011EE\n:04000100223344\n:0100050055CC\n",
     "the line ends inside the data byte 4 of 4", {0x11, 0, 0, 0, 0, 0}},
    {"IntelBadType", FileType::IntelHex, ":0100000011EE\r\n:010001G00000\r\n",
     "the record type \"G0\" is not a hex number", {0x11, 0}},
    {"SRecordBadAddress", FileType::MotorolaHex, "S1040000AA51\r\nS1040X01BB00\r\n",
     "the address \"0X01\" is not a hex number", {0xAA, 0}},
    {"TektronixBadCount", FileType::TektronixHex, "/00000101BB16\r\n/0001-1\r\n",
     "the byte count \"-1\" is not a hex number", {0xBB, 0}},
    // Checksums, one record kind each.
    {"IntelBadChecksum", FileType::IntelHex, ":0100000011EE\r\n:0100010022DD\r\n:0100020033CA\r\n",
     "the checksum DD does not match the record (it should be DC)", {0x11, 0, 0}},
    {"IntelMissingChecksum", FileType::IntelHex, ":0100000011EE\r\n:0100010022\r\n",
     "the line ends inside the checksum", {0x11, 0}},
    {"IntelBadAddressRecordChecksum", FileType::IntelHex, ":0100000011EE\r\n:020000021000ED\r\n",
     "the checksum ED does not match the record (it should be EC)", {0x11, 0}},
    {"SRecordBadChecksum", FileType::MotorolaHex, "S1040000AA51\r\nS1040001BB00\r\n",
     "the checksum 00 does not match the record (it should be 3F)", {0xAA, 0}},
    {"TektronixBadHeaderChecksum", FileType::TektronixHex, "/00000101BB16\r\n/00010100CC18\r\n",
     "the header checksum 00 does not match the record (it should be 02)", {0xBB, 0}},
    {"TektronixBadDataChecksum", FileType::TektronixHex, "/00000101BB16\r\n/00010102CC00\r\n",
     "the data checksum 00 does not match the record (it should be 18)", {0xBB, 0}},
    {"ExtendedTektronixBadChecksum", FileType::TektronixHex, "%10623800000000AA\r\n%10600800000001BB\r\n",
     "the checksum 00 does not match the record (it should be 26)", {0xAA, 0}},
    {"ExtendedTektronixBadAddressLength", FileType::TektronixHex, "%10623800000000AA\r\n%10600900000001BB\r\n",
     "the address length 9 is not one of 1 to 8 digits", {0xAA, 0}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Records, HexBadRecord, testing::ValuesIn(BadRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// AsciiHex reads pairs of digits until one fails: in "01 02" the pair "01" is stored after 0xAA,
// then " 0" stops the load, so the buffer starts 0xAA, 0x01, 0, 0. The box text is fixed and
// placed at FileReport, and the line number appears only in the status.
TEST(HexAsciiBadPair, ShowsTheBoxAndStopsAtThePair) {
    image::Image img;
    RecorderWindow window;
    image::LoadOutcome outcome = image::LoadHexText(img, window, "AA\r\n01 02\r\n0304\r\n", "a.hex",
                                                    {FileVariant::Desk, FileType::AsciiHex});

    EXPECT_FALSE(outcome.complete);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Invaild Hex Value in File, File Not Loaded...");
    EXPECT_EQ(window.boxes[0].at, platform::BoxPlace::FileReport);
    EXPECT_NE(window.status().find("line 2"), std::string::npos) << window.status();
    EXPECT_EQ((std::vector<uint8_t>(img.Buffer.begin(), img.Buffer.begin() + 4)),
              (std::vector<uint8_t>{0xAA, 1, 0, 0}));

    // The Batch variant sends the same text to the log and shows no box.
    RecorderWindow batchWindow;
    image::Image batchImg;
    image::LoadHexText(batchImg, batchWindow, "01 02\r\n", "a.hex", {FileVariant::Batch, FileType::AsciiHex});
    ASSERT_FALSE(batchWindow.log.empty());
    EXPECT_EQ(batchWindow.log[0], "Invaild Hex Value in File, File Not Loaded...");
    EXPECT_TRUE(batchWindow.boxes.empty());
}

// The longest record each format allows loads in every program: an Intel record of 255 data
// bytes (521 characters) and an S3 record of 250 (514). The line bound is the reader's buffer,
// not a rule of any format, and used to refuse both.
TEST(HexLineLimit, TheLongestRecordOfEachFormatLoadsInEveryProgram) {
    // Builds an Intel data record at address 0 holding count bytes of 0x77; the checksum is the
    // two's complement of count plus the data sum, since the zero address and type add nothing.
    // For 255 bytes the sum is 255 + 255 × 0x77 = 0x7788, its low byte 0x88 gives a checksum of
    // 0x78, and the line is 1 + 2 + 4 + 2 + 510 + 2 = 521 characters.
    auto intelLine = [](int count) {
        char head[16];
        std::snprintf(head, sizeof head, ":%02X000000", count);
        const uint32_t sum = static_cast<uint32_t>(count) + 0x77u * static_cast<uint32_t>(count);
        char checksum[4];
        std::snprintf(checksum, sizeof checksum, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        return std::string(head) + std::string(static_cast<size_t>(2 * count), '7') + checksum + "\r\n";
    };
    // The S-record count byte covers the 4 address bytes, the data and the checksum, hence data +
    // 5. The checksum is the ones' complement of the count plus the data sum. For 250 bytes the
    // count is 0xFF, the sum is 255 + 250 × 0x77 = 0x7535, and the checksum is 0xCA.
    auto s3Line = [](int data) {
        char head[16];
        std::snprintf(head, sizeof head, "S3%02X00000000", data + 5);
        const uint32_t sum = static_cast<uint32_t>(data + 5) + 0x77u * static_cast<uint32_t>(data);
        char checksum[4];
        std::snprintf(checksum, sizeof checksum, "%02X", ~sum & 0xFF);
        return std::string(head) + std::string(static_cast<size_t>(2 * data), '7') + checksum + "\r\n";
    };
    // Both program variants must take the longest records with no warning.
    for (FileVariant variant : {FileVariant::Desk, FileVariant::Batch}) {
        for (const auto& [type, text, bytes] : {std::tuple{FileType::IntelHex, intelLine(255), 255},
                                                std::tuple{FileType::MotorolaHex, s3Line(250), 250}}) {
            image::Image img = file_fixture::wholeBufferImage();
            RecorderWindow window;
            image::LoadOutcome outcome = image::LoadHexText(img, window, text, "x", {variant, type});
            EXPECT_TRUE(outcome.complete) << outcome.error;
            EXPECT_EQ(outcome.bytesStored, static_cast<uint64_t>(bytes));
            // The last data byte lands at count - 1, which shows the record was read to its end.
            EXPECT_EQ(img.Buffer[static_cast<size_t>(bytes) - 1], 0x77);
            EXPECT_TRUE(outcome.warnings.empty());
        }
    }
}

TEST(HexLineLimit, LongAsciiHexLinesAreCutAndReported) {
    std::string text = std::string(3000, 'A') + "\r\n" + "BB\r\n";
    const size_t kept = 512;  // a line is used up to its 1024th character
    for (FileVariant variant : {FileVariant::Desk, FileVariant::Batch}) {
        image::Image img;
        RecorderWindow window;
        image::LoadOutcome outcome =
            image::LoadHexText(img, window, text, "long.txt", {variant, FileType::AsciiHex});
        EXPECT_TRUE(outcome.complete);
        EXPECT_EQ(outcome.bytesStored, kept + 1);
        EXPECT_EQ(img.Buffer[kept - 1], 0xAA);
        EXPECT_EQ(img.Buffer[kept], 0xBB);  // the running offset goes on from the cut line
        EXPECT_EQ(img.Buffer[kept + 1], 0x00);
        std::string shown = variant == FileVariant::Desk ? (window.boxes.empty() ? "" : window.boxes[0].text)
                                                         : window.log.at(0);
        EXPECT_NE(shown.find("(first: line 1)"), std::string::npos) << shown;
        ASSERT_EQ(outcome.warnings.size(), 1u);
    }
}

TEST(HexBufferEnd, BytesPastTheBufferAreDroppedAndReported) {
    struct Case {
        FileType type;
        std::string text;
        int32_t deviceTop;
        int splitMode;
        uint64_t stored, dropped;
    };
    const Case cases[] = {
        // A record that starts 8 bytes before the end of the buffer.
        {FileType::IntelHex, ":020000043FFFBC\r\n:10FFF800000102030405060708090A0B0C0D0E0F81\r\n", 0x3FFFFF,
         0, 8, 8},
        // Word lanes on a 4 MiB device double the mask past the buffer: nothing stored, a failed load.
        {FileType::IntelHex, ":020000040050AA\r\n:020000001122CB\r\n", 0x3FFFFF, 1, 0, 2},
    };
    for (const Case& c : cases) {
        image::Image img;
        img.DeviceTop = c.deviceTop;
        img.SplitMode = c.splitMode;
        // Raising the window's top lets high addresses reach the buffer check instead of being
        // skipped by the window.
        img.HexFileEnd = 0x7FFFFFFF;
        RecorderWindow window;
        image::LoadOutcome outcome =
            image::LoadHexText(img, window, c.text, "big.hex", {FileVariant::Desk, c.type});
        // A load counts as complete only when at least one byte was stored; the last box names the
        // dropped count.
        EXPECT_EQ(outcome.complete, c.stored > 0) << outcome.error;
        EXPECT_EQ(outcome.bytesStored, c.stored) << c.text;
        EXPECT_EQ(outcome.bytesDropped, c.dropped) << c.text;
        ASSERT_FALSE(window.boxes.empty()) << c.text;
        EXPECT_NE(window.boxes.back().text.find(std::to_string(c.dropped) + " bytes lay outside the buffer"),
                  std::string::npos);
    }
}

TEST(HexBufferEnd, AsciiHexLargerThanTheBufferFillsItAndStops) {
    // A 64-byte image is given 80 bytes of AsciiHex: the first 64 are stored, the other 16 are
    // counted as dropped, and nothing is written past the end.
    image::Image img(64);
    std::string text;
    for (int line = 0; line < 5; ++line) text.append(32, '5').append("\r\n");  // 80 bytes
    RecorderWindow window;
    image::LoadOutcome outcome =
        image::LoadHexText(img, window, text, "a.txt", {FileVariant::Desk, FileType::AsciiHex});
    EXPECT_EQ(outcome.bytesStored, 64u);
    EXPECT_EQ(outcome.bytesDropped, 16u);
    EXPECT_EQ(std::count(img.Buffer.begin(), img.Buffer.end(), 0x55), 64);
}

// Batch ignores the offset, the window and split mode but keeps the device mask, so 0x8010 folds
// to 0x0010 under 0x7FFF even with SplitMode 1, which in Desk would double the mask.
TEST(HexVariants, QuarnbatchHasNoWindowNoOffsetNoWordLanesAndLogsItsTexts) {
    const std::string text = ":01801000AAC5\r\n";
    image::Image img;
    img.HexOffset = 0x100;
    img.HexFileStart = 0x20000;  // would exclude the record in quarndesk
    img.DeviceTop = 0x7FFF;
    img.SplitMode = 1;
    RecorderWindow window;
    image::LoadOutcome outcome =
        image::LoadHexText(img, window, text, "b.hex", {FileVariant::Batch, FileType::IntelHex});
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(img.Buffer[0x0010], 0xAA);
    // Batch logs the finished text before the start text and never touches the status bar.
    EXPECT_EQ(window.log,
              (std::vector<std::string>{"Hex File Loaded....", "Loading Buffer from Hex File...."}));
    // The progress caption shows the last record's address in five hex digits; Desk puts the quit
    // label in front of it.
    EXPECT_EQ(window.caption(platform::Control::ProgressButton), "00010");
    EXPECT_TRUE(window.statusHistory.empty());

    image::Image deskImg;
    deskImg.DeviceTop = 0x7FFF;
    RecorderWindow deskWindow;
    image::LoadHexText(deskImg, deskWindow, text, "d.hex", {FileVariant::Desk, FileType::IntelHex});
    EXPECT_EQ(deskWindow.caption(platform::Control::ProgressButton), "&Quit = 00010");
    // The progress bar: the record's address as a share of the 4 MiB buffer.
    EXPECT_EQ(deskWindow.shares, (std::vector<std::pair<uint64_t, uint64_t>>{{0x10, image::DeskBufferSize}}));
    // Desk shows the start text and then the finished text in the status bar.
    EXPECT_EQ(deskWindow.statusHistory,
              (std::vector<std::string>{"Loading Buffer from Hex File....", "Hex File Loaded...."}));
}

TEST(HexFiles, ReadsFromDiskAndReportsAFileThatCannotBeOpened) {
    file_fixture::TempFolder folder;
    std::string text = ":020000021000EC\r\n:02001000AABB89\r\n:00000001FF\r\n";
    file_fixture::writeFile(folder / "ok.hex", text);
    image::Image img = file_fixture::wholeBufferImage();
    RecorderWindow window;
    image::LoadOutcome outcome =
        image::LoadHexFile(img, window, folder / "ok.hex", {FileVariant::Desk, FileType::IntelHex});
    EXPECT_TRUE(outcome.complete);
    // A file read from disk places the segment record's data just as text does: 0xAA at 0x10010
    // and 0xBB at 0x10011.
    EXPECT_EQ(img.Buffer[0x10011], 0xBB);

    RecorderWindow missing;
    image::LoadOutcome none =
        image::LoadHexFile(img, missing, folder / "none.hex", {FileVariant::Desk, FileType::IntelHex});
    EXPECT_FALSE(none.opened);
    ASSERT_EQ(missing.boxes.size(), 1u);
    EXPECT_EQ(missing.boxes[0].text, "Error... File was Not Loaded In Buffer...");
    // The status keeps the start text, because the failure came before any record was read.
    EXPECT_EQ(missing.status(), "Loading Buffer from Hex File....");

    RecorderWindow folderWindow;
    image::LoadOutcome dir =
        image::LoadHexFile(img, folderWindow, folder.path(), {FileVariant::Desk, FileType::IntelHex});
    EXPECT_FALSE(dir.complete);
    EXPECT_FALSE(folderWindow.boxes.empty());
}

TEST(HexFiles, LongLinesInAFileCostNoMemoryAndLineNumbersCountCrLfOnce) {
    file_fixture::TempFolder folder;
    // A 1 MB line of junk, then a bad record on editor line 3.
    std::string text = ":01000000AA55\r\n" + std::string(1 << 20, 'x') + "\r\n:01000100G100\r\n";
    file_fixture::writeFile(folder / "long.hex", text);
    image::Image img = file_fixture::wholeBufferImage();
    RecorderWindow window;
    image::LoadOutcome outcome =
        image::LoadHexFile(img, window, folder / "long.hex", {FileVariant::Desk, FileType::IntelHex});
    EXPECT_EQ(img.Buffer[0], 0xAA);
    EXPECT_NE(outcome.error.find("line 3:"), std::string::npos) << outcome.error;
}

}  // namespace
