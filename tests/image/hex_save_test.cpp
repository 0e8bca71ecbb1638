// Saving the buffer as Intel hex, Motorola S-records and ASCII hex: record layout, counts,
// checksums and the last records, and what happens above 1 MiB and when a save fails.

#include "image/hex_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "file_fixture.h"
#include "image/binary_file.h"
#include "image/hex_load.h"
#include "image/image_files.h"

namespace {

using image::FileType;
using image::FileVariant;
using testing_support::RecorderWindow;

// Each buffer byte holds the low eight bits of its own index, so record data can be checked
// against its address: the record at 0x0100 holds 00 to 0F, the one at 0xFFF0 holds F0 to FF.
image::Image countingImage(int32_t deviceEnd) {
    image::Image img;
    for (size_t i = 0; i < img.Buffer.size(); ++i) img.Buffer[i] = static_cast<uint8_t>(i);
    img.DeviceEnd = deviceEnd;
    return img;
}

// Uses the same last-offset choice a save makes, SaveLastOffset with the variant, and splits the
// CRLF-ended text so each record can be indexed.
std::vector<std::string> saveLines(const image::Image& img, FileType type,
                                   FileVariant variant = FileVariant::Desk) {
    return file_fixture::crlfLines(
        image::FormatHexImage(img.Buffer, image::SaveLastOffset(img, variant), type));
}

// rfind with position 0 can only match at the start, so this counts lines beginning with prefix;
// ":10" picks out the 16-byte data records.
size_t countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// 0xFFFF gives 65536 bytes, and 65536 / 16 = 4096 data records. The opening segment record, a
// segment record for 0x1000 after the last data record, and the end record make 4099 lines.
TEST(HexSaveIntel, A64KDeviceIsSegmentRecordDataAndEnd) {
    auto lines = saveLines(countingImage(0xFFFF), FileType::IntelHex);
    ASSERT_EQ(lines.size(), 4099u);
    // The checksum is the two's complement of the byte sum: 02+00+00+02+00+00 = 04, and 0x100 - 04
    // = FC.
    EXPECT_EQ(lines[0], ":020000020000FC");
    // 10+00+00+00 plus the data 00..0F (0x78) is 0x88, whose complement is 0x78.
    EXPECT_EQ(lines[1], ":10000000000102030405060708090A0B0C0D0E0F78");
    // 10+FF+F0+00 plus F0..FF (0xF78) is 0x1177; the low byte 77 complements to 89.
    EXPECT_EQ(lines[4096], ":10FFF000F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF89");
    // Crossing 64 KiB emits segment 0x1000 (02+02+10 = 14, checksum EC) even though no data record
    // follows it.
    EXPECT_EQ(lines[4097], ":020000021000EC");
    EXPECT_EQ(lines[4098], ":00000001FF");
    EXPECT_EQ(countPrefix(lines, ":10"), 4096u);
}

// DeviceEnd 0x100 puts one byte past a 16-byte boundary. The record holding it at 0x0100 is still
// a full ":10" record, so the save covers 0x100 through 0x10F.
TEST(HexSaveIntel, RecordsRunToTheNextMultipleOf16) {
    auto lines = saveLines(countingImage(0x100), FileType::IntelHex);
    ASSERT_EQ(lines.size(), 19u);  // segment record, 17 data records, end record
    EXPECT_EQ(lines[17].substr(0, 9), ":10010000");
    // The range stays in segment 0, so no second segment record comes before the end record here.
    EXPECT_EQ(lines[18], ":00000001FF");
}

// With SplitMode 2, a 0x8000-byte device saves 0x10000 bytes, matching the 4096 full records of
// the 64 KiB case.
TEST(HexSaveIntel, WordLanesDoubleTheRange) {
    image::Image img = countingImage(0x7FFF);
    img.SplitMode = 2;
    auto lines = saveLines(img, FileType::IntelHex);
    EXPECT_EQ(countPrefix(lines, ":10"), 4096u);  // 64 KiB
}

// A random 2 MiB fill (seed 11) makes the byte-exact reload meaningful, since counting bytes
// repeat every 256.
TEST(HexSaveIntel, AboveOneMegabyteSwitchesToLinearRecordsAndLoadsBack) {
    image::Image img = file_fixture::wholeBufferImage();
    auto bytes = file_fixture::randomBytes(img.size(), 11);
    std::copy(bytes.begin(), bytes.end(), img.Buffer.begin());
    img.DeviceEnd = 0x1FFFFF;
    auto lines = saveLines(img, FileType::IntelHex);

    // F000 is the last segment below 1 MiB (02+02+F0 = F4, checksum 0C); its 4096 records cover
    // 0xF0000 to 0xFFFFF.
    auto at = std::find(lines.begin(), lines.end(), ":02000002F0000C");
    ASSERT_NE(at, lines.end());
    // After the last segment (0xF000) come 4096 data records, then the reset and the first linear record.
    ASSERT_GT(lines.end() - at, 4099);
    // The segment returns to 0 so only the linear base shifts addresses. Then 0x0010 sets the
    // upper 16 bits, making offset 0000 mean 0x100000 (02+04+00+10 = 16, checksum EA).
    EXPECT_EQ(at[4097], ":020000020000FC");
    EXPECT_EQ(at[4098], ":020000040010EA");
    EXPECT_EQ(at[4099].substr(0, 9), ":10000000");
    EXPECT_EQ(countPrefix(lines, ":02000004"), 17u);  // 0x10..0x1F and the one after the range
    EXPECT_EQ(lines.back(), ":00000001FF");

    // The reload goes into a fresh image. A skipped or misplaced byte shows as a mismatch, and
    // byte 0x200000 staying 0 shows nothing was stored past the range.
    image::Image back = file_fixture::wholeBufferImage();
    RecorderWindow window;
    // The last offset is given directly rather than through SaveLastOffset, so the reload checks
    // the writer and loader alone.
    std::string text = image::FormatHexImage(img.Buffer, 0x1FFFFF, FileType::IntelHex);
    ASSERT_TRUE(
        image::LoadHexText(back, window, text, "x", {FileVariant::Desk, FileType::IntelHex}).complete);
    EXPECT_TRUE(std::equal(back.Buffer.begin(), back.Buffer.begin() + 0x200000, img.Buffer.begin()));
    EXPECT_EQ(back.Buffer[0x200000], 0);
}

// What we save loads back byte-exact, above 1 MiB included (S-records of 2 MiB parts, extended
// Tektronix records above 64 KiB).
TEST(HexSaveRoundTrip, SavedFilesLoadBackByteExact) {
    struct Case {
        FileType type;
        int32_t deviceEnd;
    };
    // The Tektronix cases sit on both sides of 64 KiB, where plain records give way to extended
    // ones; the other two formats go to 2 MiB.
    const Case cases[] = {{FileType::MotorolaHex, 0x1FFFFF},
                          {FileType::TektronixHex, 0x7FFFF},
                          {FileType::TektronixHex, 0x3FF},
                          {FileType::AsciiHex, 0x1FFFFF}};
    image::Image img = file_fixture::wholeBufferImage();
    auto bytes = file_fixture::randomBytes(img.size(), 17);
    std::copy(bytes.begin(), bytes.end(), img.Buffer.begin());
    for (const Case& c : cases) {
        // The format's caption names the failing case in the report.
        SCOPED_TRACE(image::FileTypeTable[image::DeskCodeOf(c.type)].caption);
        img.DeviceEnd = c.deviceEnd;
        file_fixture::TempFolder folder;
        RecorderWindow window;
        // Each case gets a new temporary folder, so a file from an earlier case can never be the
        // one reloaded.
        ASSERT_TRUE(image::SaveHexFile(img, window, folder / "out.hex", {FileVariant::Desk, c.type}).saved);

        image::Image back = file_fixture::wholeBufferImage();
        image::LoadOutcome outcome =
            image::LoadHexFile(back, window, folder / "out.hex", {FileVariant::Desk, c.type});
        ASSERT_TRUE(outcome.loaded()) << outcome.error;
        const size_t length = static_cast<size_t>(c.deviceEnd) + 1;
        // bytesStored equal to DeviceEnd + 1, together with the all-zero tail, shows the loader
        // stored exactly the saved range.
        EXPECT_EQ(outcome.bytesStored, length);
        EXPECT_TRUE(std::equal(back.Buffer.begin(), back.Buffer.begin() + length, img.Buffer.begin()));
        EXPECT_TRUE(
            std::all_of(back.Buffer.begin() + length, back.Buffer.end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST(HexSaveMotorola, RecordCountsAndLastRecords) {
    // 2048 bytes make 128 S2 records of 16 bytes, plus one S8 terminator.
    auto lines = saveLines(countingImage(0x7FF), FileType::MotorolaHex);
    ASSERT_EQ(lines.size(), 129u);
    EXPECT_EQ(countPrefix(lines, "S214"), 128u);
    // Count 0x14 = 20 is three address bytes, sixteen data bytes and the checksum. The checksum is
    // the ones' complement of 14+00+00+00 plus 00..0F (0x78): ~0x8C = 0x73.
    EXPECT_EQ(lines[0], "S214000000000102030405060708090A0B0C0D0E0F73");
    // S8 with count 04 and address 000000: ~04 = FB.
    EXPECT_EQ(lines[128], "S804000000FB");

    // Unlike Intel, the Motorola file ends on a short record holding only the last in-range byte.
    // S205 is three address bytes, AB and the checksum: ~(05+00+01+00+AB) = ~B1 = 4E.
    image::Image img = countingImage(0x100);
    img.Buffer[0x100] = 0xAB;
    lines = saveLines(img, FileType::MotorolaHex);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[16], "S205000100AB4E");
}

TEST(HexSaveAscii, SixteenBytesALineAndAShortLast) {
    // Each line is 16 bytes at two hex digits apiece, with no address or checksum: 32 characters,
    // and 2048 bytes give 128 lines.
    auto lines = saveLines(countingImage(0x7FF), FileType::AsciiHex);
    ASSERT_EQ(lines.size(), 128u);
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.size() == 32; }));
    EXPECT_EQ(lines[1], "101112131415161718191A1B1C1D1E1F");

    // The short last line holds only byte 0x100, which the counting fill set to 00.
    lines = saveLines(countingImage(0x100), FileType::AsciiHex);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[16], "00");
}

// Plain records carry 16-bit addresses; from 64 KiB on the whole file is extended records.
TEST(HexSaveTektronix, PlainRecordsBelow64KiBExtendedRecordsFromThere) {
    // A plain record is "/", a four-digit address, a count, a header checksum, the data and a data
    // checksum. Each checksum sums hex digit values: header 0+0+0+0+1+0 = 01, data digits 0..15 =
    // 0x78.
    auto lines = saveLines(countingImage(0xFFFF), FileType::TektronixHex);
    ASSERT_EQ(lines.size(), 4097u);
    EXPECT_EQ(lines[0], "/00001001000102030405060708090A0B0C0D0E0F78");
    // At 0x00F0 the header digits sum to 0+0+F+0+1+0 = 0x10. Sixteen high nibbles of F (240) plus
    // low nibbles 0..15 (120) give 360 = 0x168, kept as 68.
    EXPECT_EQ(lines[15], "/00F01010F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF68");
    EXPECT_EQ(countPrefix(lines, "/"), 4097u);
    EXPECT_EQ(lines[4096], "/00000000");

    // One byte past 64 KiB turns the whole file into extended records.
    lines = saveLines(countingImage(0x10000), FileType::TektronixHex);
    ASSERT_EQ(lines.size(), 4098u);
    // The record is "%", length 2E (46 characters after "%"), type 6, checksum 96, address length
    // 8, the address, then 32 data digits. The checksum is 2+E+6+8 plus 0..15 = 150 = 0x96.
    EXPECT_EQ(lines[0], "%2E696800000000000102030405060708090A0B0C0D0E0F");
    EXPECT_EQ(countPrefix(lines, "%2E6"), 4096u);
    EXPECT_EQ(lines[4096], "%1061080001000000");  // the short last record stops at DeviceEnd
    // Type 8 terminator of length 0E: its digit sum 0+E+8+8 gives checksum 1E.
    EXPECT_EQ(lines[4097], "%0E81E800000000");
}

// SplitMode 1 doubles the Desk save to 256 lines but leaves the Batch save at the device's 128.
TEST(HexSaveQuarnbatch, HasNoWordLanes) {
    image::Image img = countingImage(0x7FF);
    img.SplitMode = 1;
    EXPECT_EQ(saveLines(img, FileType::AsciiHex, FileVariant::Batch).size(), 128u);
    EXPECT_EQ(saveLines(img, FileType::AsciiHex, FileVariant::Desk).size(), 256u);
}

TEST(HexSaveFiles, WritesTheFileAndSaysSo) {
    file_fixture::TempFolder folder;
    image::Image img = countingImage(0xFF);
    RecorderWindow window;
    image::SaveOutcome outcome =
        image::SaveHexFile(img, window, folder / "out.hex", {FileVariant::Desk, FileType::MotorolaHex});
    EXPECT_TRUE(outcome.saved);
    // The file must equal FormatHexImage output for the same last offset, byte for byte.
    EXPECT_EQ(file_fixture::readFile(folder / "out.hex"),
              image::FormatHexImage(img.Buffer, 0xFF, FileType::MotorolaHex));
    EXPECT_EQ(window.statusHistory,
              (std::vector<std::string>{"Saving Buffer to Hex File....", "Hex File Saved...."}));
    EXPECT_TRUE(window.boxes.empty());
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A type without a writer used to empty the file and say "Hex File Saved....".
TEST(HexSaveFiles, ATypeWithoutAWriterIsRefusedAndTheFileKept) {
    file_fixture::TempFolder folder;
    const std::string old = "previous contents\r\n";
    file_fixture::writeFile(folder / "t.hex", old);
    // Both variants must refuse the type from FileTypeFromBatchNumber(5) and keep the earlier file
    // unchanged.
    for (auto variant : {FileVariant::Desk, FileVariant::Batch}) {
        RecorderWindow window;
        image::SaveOutcome outcome = image::SaveImageFile(countingImage(0xFF), window, folder / "t.hex",
                                                          {variant, image::FileTypeFromBatchNumber(5)});
        EXPECT_FALSE(outcome.saved);
        EXPECT_NE(outcome.error.find("t.hex: this file type has no writer"), std::string::npos)
            << outcome.error;
        EXPECT_EQ(file_fixture::readFile(folder / "t.hex"), old);
        // Batch shows its texts in the log and Desk in the status history. The error must appear
        // exactly once in whichever one the variant uses.
        const auto& shown = variant == FileVariant::Batch
                                ? std::vector<std::string>(window.log.begin(), window.log.end())
                                : window.statusHistory;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Hex File Saved...."), 0);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), outcome.error), 1);
    }
}

// Failures never end in "Hex File Saved...." and never harm the previous file.
TEST(HexSaveFiles, AFailedSaveIsReportedAndKeepsThePreviousFile) {
    file_fixture::TempFolder folder;
    image::Image img = countingImage(0xFFFF);

    struct Target {
        std::filesystem::path path;
        const char* reason;
    };
    std::filesystem::create_directory(folder / "a folder");
    // A directory and a file in a missing folder must fail with the system's EISDIR and ENOENT
    // texts.
    for (const Target& t : {Target{folder / "a folder", "Is a directory"},
                            Target{folder / "missing" / "x.hex", "No such file or directory"}}) {
        RecorderWindow window;
        image::SaveOutcome outcome =
            image::SaveHexFile(img, window, t.path, {FileVariant::Desk, FileType::IntelHex});
        EXPECT_FALSE(outcome.saved);
        EXPECT_NE(outcome.error.find(t.reason), std::string::npos) << outcome.error;
        EXPECT_EQ(std::count(window.statusHistory.begin(), window.statusHistory.end(), "Hex File Saved...."),
                  0);
        // Each failure gives exactly one message box, and that box names the path.
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_NE(window.boxes[0].text.find(t.path.string()), std::string::npos);
    }

    // A write that runs out of room (a file-size limit stands in for a full disk).
    file_fixture::writeFile(folder / "keep.hex", "previous contents");
    // The soft file-size limit drops to 4096 bytes, well below either save; old keeps the previous
    // limit for restoring.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ by default ends the process. Ignoring it makes the oversize write fail with EFBIG
    // instead, which the save must report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RecorderWindow window;
    image::SaveOutcome full =
        image::SaveHexFile(img, window, folder / "keep.hex", {FileVariant::Desk, FileType::IntelHex});
    image::SaveOutcome fullBinary = image::SaveBinaryFile(img, window, folder / "keep.hex");
    // The limit and handler are restored before the checks, so nothing afterwards runs under the
    // 4096-byte cap.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(full.saved);
    EXPECT_FALSE(fullBinary.saved);
    EXPECT_EQ(file_fixture::readFile(folder / "keep.hex"), "previous contents");
    EXPECT_EQ(std::count(window.statusHistory.begin(), window.statusHistory.end(), "Hex File Saved...."), 0);
    // One message box for each of the two failed saves.
    EXPECT_EQ(window.boxes.size(), 2u);
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 2);  // "a folder" and keep.hex: no temporary file left behind
}

// Batch records its texts in window.log in the order shown. A 16-byte device gives a segment
// record, one data record and the end record.
TEST(HexSaveFiles, QuarnbatchLogsItsTexts) {
    file_fixture::TempFolder folder;
    RecorderWindow window;
    image::SaveHexFile(countingImage(0xF), window, folder / "b.hex",
                       {FileVariant::Batch, FileType::IntelHex});
    EXPECT_EQ(window.log, (std::vector<std::string>{"Hex File Saved....", "Saving Buffer to Hex File...."}));
    EXPECT_EQ(file_fixture::crlfLines(file_fixture::readFile(folder / "b.hex")).size(), 3u);
}

}  // namespace
