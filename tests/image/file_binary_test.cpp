// Binary image files in the three programs, the atomic replace under every save, and the
// type numbers that route a load to its reader.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "file_fixture.h"
#include "image/atomic_file.h"
#include "image/image_files.h"

namespace {

using image::FileType;
using image::FileVariant;
using testing_support::RecorderWindow;
namespace fs = std::filesystem;

// Copies each byte into a std::string so it can be written with writeFile and compared with
// readFile.
std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each case loads a random file into a fresh image and builds the expected buffer by placing file
// byte i at firstOffset + i, dropping anything outside 0 to bufferSize - 1. In DeskPastTheEnd,
// 0x3FFF00 + 0x100 reaches the buffer end, so only 0x100 of the 0x200 bytes are stored.
// DeskNegativeStart loses its first 4 of 100 bytes.
TEST(FileBinaryLoad, StoresFromBufferStartAndDropsWhatDoesNotFit) {
    struct Case {
        const char* name;
        FileVariant variant;
        uint32_t bufferSize;
        int32_t bufferStart;
        size_t fileSize;
        int64_t firstOffset;  // where the file's first byte lands (may be outside)
        uint64_t stored;
    };
    // The Wire case stores from offset 0 although BufferStart is 0x100, and keeps only
    // WireBufferSize of the 20000 bytes.
    const Case cases[] = {
        {"DeskFromBufferStart", FileVariant::Desk, image::DeskBufferSize, 0x10, 100, 0x10, 100},
        {"DeskPastTheEnd", FileVariant::Desk, image::DeskBufferSize, 0x3FFF00, 0x200, 0x3FFF00, 0x100},
        {"DeskNegativeStart", FileVariant::Desk, image::DeskBufferSize, -4, 100, -4, 96},
        {"DeskLongerThan4MiB", FileVariant::Desk, image::DeskBufferSize, 0, image::DeskBufferSize + 10, 0,
         image::DeskBufferSize},
        {"BatchFromBufferStart", FileVariant::Batch, image::DeskBufferSize, 0x20, 0x1000, 0x20, 0x1000},
        {"WireOneBlockAtZero", FileVariant::Wire, image::WireBufferSize, 0x100, 20000, 0,
         image::WireBufferSize},
    };
    file_fixture::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed seed 5 gives the same file contents on every run.
        auto bytes = file_fixture::randomBytes(c.fileSize, 5);
        file_fixture::writeFile(folder / "in.bin", asText(bytes));
        image::Image img(c.bufferSize);
        img.BufferStart = c.bufferStart;
        RecorderWindow window;

        image::LoadOutcome outcome = image::LoadBinaryFile(img, window, folder / "in.bin", c.variant);

        EXPECT_TRUE(outcome.complete);
        EXPECT_EQ(outcome.bytesStored, c.stored);
        EXPECT_EQ(outcome.bytesDropped, c.fileSize - c.stored);
        std::vector<uint8_t> expected(c.bufferSize, 0);
        for (size_t i = 0; i < c.fileSize; ++i) {
            int64_t at = c.firstOffset + static_cast<int64_t>(i);
            if (at >= 0 && at < c.bufferSize) expected[static_cast<size_t>(at)] = bytes[i];
        }
        EXPECT_TRUE(img.Buffer == expected);
        EXPECT_TRUE(window.statusHistory.empty());  // binary loads show no status text
        if (outcome.bytesDropped == 0) {
            EXPECT_TRUE(window.boxes.empty() && window.log.empty());
        } else {
            // Batch reports dropped bytes as a log line, the other two programs in a message box;
            // either way the text names the dropped count.
            std::string shown = c.variant == FileVariant::Batch ? window.log.at(0) : window.boxes.at(0).text;
            EXPECT_NE(shown.find(std::to_string(outcome.bytesDropped) + " bytes lay outside"),
                      std::string::npos)
                << shown;
        }
    }
}

// A missing file must leave the buffer untouched; Batch logs a line starting with the error text,
// the other programs show exactly that text in one box.
TEST(FileBinaryLoad, AFileThatCannotBeOpenedChangesNothing) {
    file_fixture::TempFolder folder;
    for (auto variant : {FileVariant::Desk, FileVariant::Wire, FileVariant::Batch}) {
        image::Image img;
        img.Buffer[0] = 0x5A;
        RecorderWindow window;
        image::LoadOutcome outcome = image::LoadBinaryFile(img, window, folder / "absent.bin", variant);
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(img.Buffer[0], 0x5A);
        if (variant == FileVariant::Batch) {
            ASSERT_EQ(window.log.size(), 1u);
            EXPECT_EQ(window.log[0].rfind("Error... File was Not Loaded In Buffer...", 0), 0u);
        } else {
            ASSERT_EQ(window.boxes.size(), 1u);
            EXPECT_EQ(window.boxes[0].text, "Error... File was Not Loaded In Buffer...");
        }
    }
}

// The saved file holds buffer offsets 0 through DeviceEnd, doubled in length when Desk has a
// nonzero SplitMode. So 0x7FFF gives 0x8000 bytes byte wide and 0x10000 word wide, and Batch
// ignores SplitMode. A negative end still saves an empty file. 0x3FFFFF word wide would need
// 0x800000 bytes, so it is cut to DeskBufferSize with one warning box.
TEST(FileBinarySave, WritesOffsetZeroToTheLastOffset) {
    struct Case {
        const char* name;
        FileVariant variant;
        int32_t deviceEnd;
        int splitMode;
        size_t size;
        bool warns;
    };
    const Case cases[] = {
        {"ByteWide", FileVariant::Desk, 0x7FFF, 0, 0x8000, false},
        {"WordWide", FileVariant::Desk, 0x7FFF, 1, 0x10000, false},
        {"BatchHasNoWordLanes", FileVariant::Batch, 0x7FFF, 2, 0x8000, false},
        {"NegativeEndWritesNothing", FileVariant::Desk, -1, 0, 0, false},
        {"EndPastTheBufferIsCut", FileVariant::Desk, 0x3FFFFF, 1, image::DeskBufferSize, true},
    };
    file_fixture::TempFolder folder;
    // One random buffer, seed 9, is shared by all cases, so each expected file is a prefix of it.
    const auto bytes = file_fixture::randomBytes(image::DeskBufferSize, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image::Image img;
        std::copy(bytes.begin(), bytes.end(), img.Buffer.begin());
        img.BufferStart = 0x100;  // plays no part in a save
        img.DeviceEnd = c.deviceEnd;
        img.SplitMode = c.splitMode;
        RecorderWindow window;
        image::SaveOutcome outcome = image::SaveBinaryFile(img, window, folder / "out.bin", c.variant);
        EXPECT_TRUE(outcome.saved);
        EXPECT_EQ(file_fixture::readFile(folder / "out.bin"), asText(bytes).substr(0, c.size));
        EXPECT_EQ(window.boxes.size(), c.warns ? 1u : 0u);
    }
}

// Writing through a link replaces the linked file's contents but keeps the link itself and the
// file's 0640 mode. A 250-byte name still succeeds, and a folder given as the target fails with an
// error naming it.
TEST(FileAtomicWrite, KeepsLinksAndModesAndReportsFailures) {
    file_fixture::TempFolder folder;
    file_fixture::writeFile(folder / "real.cfg", "old");
    ::chmod((folder / "real.cfg").c_str(), 0640);
    fs::create_symlink("real.cfg", folder / "link.cfg");

    // With no options the link is followed, the same outcome as LinkAtTarget::Follow.
    ASSERT_TRUE(image::WriteFileAtomically(folder / "link.cfg", "new").ok);
    EXPECT_TRUE(fs::is_symlink(folder / "link.cfg"));
    EXPECT_EQ(file_fixture::readFile(folder / "real.cfg"), "new");
    struct stat st {};
    ASSERT_EQ(::stat((folder / "real.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const std::string longName(250, 'n');  // the temporary name must still fit the 255-byte limit
    ASSERT_TRUE(image::WriteFileAtomically(folder / longName, "long").ok);
    EXPECT_EQ(file_fixture::readFile(folder / longName), "long");

    image::AtomicWriteResult bad = image::WriteFileAtomically(folder.path(), "x");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find(folder.path().string()), std::string::npos);
}

TEST(FileTypes, NumbersRouteTheLoad) {
    // The same Intel text read under each of quarnbatch's type numbers. A type that loads
    // nothing is a failed load; a number without a format is refused before the file is opened.
    file_fixture::TempFolder folder;
    // One data record storing AA BB at address 0, then the end record, each ending in CR LF.
    const std::string text = ":02000000AABB99\r\n:00000001FF\r\n";
    file_fixture::writeFile(folder / "in.hex", text);
    struct Case {
        int number;
        std::vector<uint8_t> firstBytes;
        bool opened;
        bool complete;
    };
    const Case cases[] = {
        {1, {':', '0', '2'}, true, true},  // binary: the text itself
        {2, {0xAA, 0xBB, 0}, true, true},  // Intel
        {3, {0, 0, 0}, true, false},       // Motorola: no line matches, nothing stored
        {4, {0, 0, 0}, true, false},       // ASCII hex: ":0" is not a pair
        {0, {0, 0, 0}, false, false},      // no such type: refused
        {5, {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The whole buffer is the device and the hex window, so the record at address 0 is inside
        // both.
        image::Image img = file_fixture::wholeBufferImage();
        RecorderWindow window;
        image::LoadOutcome outcome = image::LoadImageFile(
            img, window, folder / "in.hex", {FileVariant::Batch, image::FileTypeFromBatchNumber(c.number)});
        EXPECT_EQ(outcome.opened, c.opened);
        EXPECT_EQ(outcome.complete, c.complete);
        // loaded() agrees with complete in every case here, including the two opened loads that
        // stored nothing.
        EXPECT_EQ(outcome.loaded(), c.complete);
        EXPECT_EQ(std::vector<uint8_t>(img.Buffer.begin(), img.Buffer.begin() + 3), c.firstBytes);
        if (!c.complete) {
            EXPECT_TRUE(std::any_of(window.log.begin(), window.log.end(), [](const std::string& line) {
                return line.find("in.hex") != std::string::npos;
            }));
        }
    }
    // Desk codes differ from Batch numbers: Batch 3 reads Motorola while Desk 3 is Tektronix.
    // DeskCodeOf maps a type back to its index into FileTypeTable.
    EXPECT_EQ(image::FileTypeFromDeskCode(3), FileType::TektronixHex);
    EXPECT_EQ(image::FileTypeFromDeskCode(5), FileType::Unknown);
    EXPECT_EQ(image::FileTypeTable[image::DeskCodeOf(FileType::AsciiHex)].caption, "Ascii Hex File");
}

}  // namespace
