// A file's image format from its content: the one reading every program uses.

#include "image/detect_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using image::FileType;

// Each case pairs a head with the type DetectFormat must return, or nullopt for text in no image
// format. A NUL or control byte makes ":10" Binary, empty input counts as Binary, and hex pairs
// separated by blanks are not taken as ASCII hex.
TEST(DetectFormat, TellsTheFormatsApartByTheirFirstBytes) {
    struct Case {
        const char* name;
        std::string head;
        std::optional<FileType> type;
    };
    const Case cases[] = {
        {"Intel", ":10000000FFFF\r\n:00000001FF\r\n", FileType::IntelHex},
        {"Intel after blank lines", "\r\n  \n:00000001FF\n", FileType::IntelHex},
        {"Motorola", "S00600004844521B\nS1130000", FileType::MotorolaHex},
        {"Tektronix", "/00001000AB\n", FileType::TektronixHex},
        {"extended Tektronix", "%1561C100000000", FileType::TektronixHex},
        {"ASCII hex", "0102030405\r\nA0B0c0\r\n", FileType::AsciiHex},
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01",
                     6),
         FileType::Binary},
        {"binary that starts like text", std::string(":10\0\x01", 5), FileType::Binary},
        {"empty", "", FileType::Binary},
        {"a note", "Read me first\n", std::nullopt},
        {"S without a digit", "Setup notes\n", std::nullopt},
        {"blank lines only", "\n\n", std::nullopt},
        {"hex pairs with blanks", "01 02 03\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(image::DetectFormat(c.head), c.type) << c.name;
    // Only the head counts: a binary byte far into a text file does not make it binary.
    std::string text(image::DetectHeadBytes, '0');
    // This 0x01 sits at index DetectHeadBytes, one past the head, so only '0' digits are examined
    // and the result is AsciiHex.
    text += '\x01';
    EXPECT_EQ(image::DetectFormat(text), FileType::AsciiHex);
}

// The files are written into a temporary folder named by the process id, which is removed at the
// end. A Motorola file is recognised. A plain text file gives no type and an error naming the
// file, and the folder itself gives no type and an error containing its path.
TEST(DetectFileFormat, ReadsTheHeadAndNamesTheFileWhenItCannot) {
    const auto dir = std::filesystem::temp_directory_path() / ("detect-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "rom.s19") << "S1130000000102030405060708090A0B0C0D0E0F74\nS9030000FC\n";
    std::ofstream(dir / "notes.txt") << "Notes\n";
    EXPECT_EQ(image::DetectFileFormat(dir / "rom.s19").type, FileType::MotorolaHex);
    const auto notes = image::DetectFileFormat(dir / "notes.txt");
    EXPECT_FALSE(notes.type);
    EXPECT_NE(notes.error.find("notes.txt is text in no image file format"), std::string::npos);
    const auto folder = image::DetectFileFormat(dir);
    EXPECT_FALSE(folder.type);
    EXPECT_NE(folder.error.find(dir.string()), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
