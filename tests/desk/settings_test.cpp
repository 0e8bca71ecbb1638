/*
 * Checks quarndesk's settings file as plain text: FormatSettings writes the values as CR LF lines
 * in a fixed order, ParseSettingsText splits text into numbered lines, and ReadSettings turns
 * those lines into values over a set of current ones. ReadSettingsFile and WriteSettingsFile carry
 * the same text to and from disk. The tests pin the line order, what a short, overlong or
 * malformed file yields, and the rules that guard single values.
 */
#include "desk/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using desk::ParseSettingsText;
using desk::ReadSettings;
using desk::SettingsValues;

TEST(SettingsFile, WritesTwentySixCrLfLinesInFileOrder) {
    SettingsValues v;
    v.ProgramPulse = 160;
    v.DeviceNumber = 22;
    v.DeviceEnd = 0x7FFF;
    v.LastFile = "/home/user/rom.bin";
    v.ListRow2 = 25;
    const std::string text = desk::FormatSettings(v);
    EXPECT_EQ(text.substr(0, 13), "160\r\n1\r\n0\r\n22");
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 26u);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // no bare line feeds
    EXPECT_NE(text.find("\r\n32767\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n/home/user/rom.bin\r\n632\r\n0\r\n25\r\n"), std::string::npos);
}

TEST(SettingsFile, KeepsTheEarlierFilesAfterLine26AndNoNameThatWouldBreakALine) {
    SettingsValues v;
    v.LastFile = "/images/new.hex";
    v.EarlierFiles = {"/images/b.bin", "relative.bin", "/images/c.bin", "/images/d.bin", "/images/e.bin"};
    auto lines = ParseSettingsText(desk::FormatSettings(v));
    EXPECT_EQ(lines.present, 29);  // three earlier files at most; the relative name is left out
    EXPECT_EQ(lines.line(27), "/images/b.bin");
    EXPECT_EQ(lines.line(29), "/images/d.bin");
    auto back = ReadSettings(lines, SettingsValues{});
    EXPECT_EQ(back.EarlierFiles,
              (std::vector<std::string>{"/images/b.bin", "/images/c.bin", "/images/d.bin"}));

    // A name with a line break would shift every line after it: it is not kept.
    v.LastFile = "/images/two\nlines.bin";
    v.EarlierFiles = {"/images/tab\there.bin"};
    const std::string text = desk::FormatSettings(v);
    lines = ParseSettingsText(text);
    EXPECT_EQ(lines.present, 26);
    EXPECT_EQ(lines.line(23), "");
    EXPECT_EQ(lines.line(24), "632");

    // A file of 26 lines has no earlier files, and no missing line is taken for one.
    EXPECT_TRUE(ReadSettings(ParseSettingsText("160\r\n5\r\n"), SettingsValues{}).EarlierFiles.empty());
}

TEST(SettingsFile, RoundTripsEveryValue) {
    SettingsValues v;
    v.ProgramPulse = 160;
    v.ProgramPass = 5;
    v.PortDelay = 10;
    v.DeviceNumber = 89;
    v.FileType = 2;
    v.SplitMode = 1;
    v.VppCode = 5;
    v.AutoVerify = 0;
    v.SocketTest = 0;
    v.AutoId = 0;
    v.BufferStart = 0x100;
    v.DeviceStart = 0x10;
    v.DeviceEnd = -1;
    v.HexFileStart = 0x20;
    v.HexFileEnd = 0x1FFF;
    v.HexOffset = -16;
    v.Width = 800;
    v.Height = 600;
    v.Top = 40;
    v.Left = 50;
    v.LargeButtons = 1;
    v.ListRow = 101;
    v.LastFile = "/tmp/a b.hex";
    v.Lpt4Address = 0x3E8;
    v.ByteOrder = 1;
    v.ListRow2 = 101;
    // The comparison is made on the formatted text, so negative values such as DeviceEnd -1 and
    // HexOffset -16 must come back exactly.
    const SettingsValues back = ReadSettings(ParseSettingsText(desk::FormatSettings(v)), SettingsValues{});
    EXPECT_EQ(desk::FormatSettings(back), desk::FormatSettings(v));
}

TEST(SettingsFile, MissingLinesReadAsOne) {
    const auto lines = ParseSettingsText(
        "160\r\n5\r\n10\r\n22\r\n0\r\n0\r\n6\r\n1\r\n1\r\n1\r\n0\r\n0\r\n32767\r\n0\r\n"
        "4194303\r\n0\r\n");
    EXPECT_EQ(lines.line(16), "0");
    EXPECT_EQ(lines.line(17), "1");
    EXPECT_EQ(lines.line(29), "1");
    const auto v = ReadSettings(lines, SettingsValues{});
    EXPECT_EQ(v.Width, 1);
    EXPECT_EQ(v.Height, 1);
    EXPECT_EQ(v.LargeButtons, 1);
    EXPECT_EQ(v.ByteOrder, 1);
    EXPECT_EQ(v.LastFile, "1");
    EXPECT_EQ(v.Lpt4Address, 0x278);  // "1" is not longer than 3 characters
    EXPECT_EQ(v.DeviceEnd, 32767);
}

TEST(SettingsFile, StartValuesAreReplacedOnlyByLargerOnes) {
    SettingsValues current;
    current.ProgramPulse = 0;
    current.ProgramPass = 1;
    current.PortDelay = 0;
    // Bare LF line ends are read too. Pulse 160 beats 0 and delay 10 beats 0, but pass 0 does not
    // beat the current 1.
    auto v = ReadSettings(ParseSettingsText("160\n0\n10\n"), current);
    EXPECT_EQ(v.ProgramPulse, 160);
    EXPECT_EQ(v.ProgramPass, 1);  // a saved 0 is not restored
    EXPECT_EQ(v.PortDelay, 10);
    v = ReadSettings(ParseSettingsText("0\n5\n0\n"), current);
    EXPECT_EQ(v.ProgramPass, 5);
}

TEST(SettingsFile, LptAddressNeedsMoreThanThreeCharacters) {
    struct Case {
        const char* line;
        int64_t expected;
    };
    for (const Case c : {Case{"632", 0x278}, Case{"956", 0x278}, Case{"1000", 1000}, Case{"0956", 956}}) {
        std::string text;
        for (int n = 1; n <= 23; ++n) text += "0\r\n";
        text += std::string(c.line) + "\r\n";
        EXPECT_EQ(ReadSettings(ParseSettingsText(text), SettingsValues{}).Lpt4Address, c.expected) << c.line;
    }
}

TEST(SettingsFile, ALineThatIsNoNumberKeepsTheValue) {
    SettingsValues current;
    current.DeviceNumber = 7;
    const auto v = ReadSettings(ParseSettingsText("0\n1\n0\nxyz\n 3 \n"), current);
    EXPECT_EQ(v.DeviceNumber, 7);
    EXPECT_EQ(v.FileType, 3);
    EXPECT_EQ(desk::WholeNumber("-12"), -12);
    EXPECT_FALSE(desk::WholeNumber(""));
    EXPECT_FALSE(desk::WholeNumber("12a"));
    // A number that does not fit the result type reads as no number.
    EXPECT_FALSE(desk::WholeNumber("99999999999999999999"));
}

TEST(SettingsFile, OnlyTheFirstTwentyNineLinesCount) {
    std::string text;
    for (int n = 1; n <= 40; ++n) text += std::to_string(n) + "\n";
    const auto lines = ParseSettingsText(text);
    // Lines past 29 are dropped.
    EXPECT_EQ(lines.line(29), "29");
}

TEST(SettingsFile, WritingReplacesTheWholeFile) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("quarndesk-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / desk::SettingsFileName;
    std::ofstream(file) << std::string(5000, 'x');
    // WriteSettingsFile returns false once it has written the file; the 5000 bytes must not
    // outlast it.
    EXPECT_FALSE(desk::WriteSettingsFile(file, SettingsValues{}));
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, desk::FormatSettings(SettingsValues{}));
    // A missing folder makes the write return true.
    EXPECT_TRUE(desk::WriteSettingsFile(dir / "no-such-folder" / desk::SettingsFileName, SettingsValues{}));
    EXPECT_FALSE(desk::ReadSettingsFile(dir / "absent.Cfg").lines);
    // A file that does not exist gives no lines and no problem text.
    EXPECT_TRUE(desk::ReadSettingsFile(dir / "absent.Cfg").problem.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
