// The command-file grammar: lines, keywords, value columns and conversions.

#include "batch/command_file.h"

#include <gtest/gtest.h>

#include <string>

namespace batch {
namespace {

// The input mixes CRLF, LF and a lone CR, in both cases; each kept line carries the upper-cased
// text the parser matches on and the original as written, from which file names are later taken in
// their own case.
TEST(CommandText, LinesEndAtCrLfLfOrCrAndAreUpperCasedWithTheOriginalKept) {
    const auto lines = SplitCommandText("load        1 Dir/File.bin\r\nblank\nVerify\rmove").lines;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "LOAD        1 DIR/FILE.BIN");
    EXPECT_EQ(lines[0].original, "load        1 Dir/File.bin");
    EXPECT_EQ(lines[1].text, "BLANK");
    EXPECT_EQ(lines[2].text, "VERIFY");
    EXPECT_EQ(lines[3].text, "MOVE");
}

// In "BLANK\r\n\r\nMOVE\r\n" the empty middle line is still a line, so numbering follows the file
// (MOVE is number 3, counting from 1), while the final CRLF opens no fourth line.
TEST(CommandText, EmptyLinesCountAndAFinalLineEndAddsNoLine) {
    EXPECT_TRUE(SplitCommandText("").lines.empty());
    const auto lines = SplitCommandText("BLANK\r\n\r\nMOVE\r\n").lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].text, "MOVE");
    EXPECT_EQ(lines[2].number, 3u);
}

TEST(CommandText, LinesAfterTheTwentyNinthAreCountedNotKept) {
    std::string text;
    for (int i = 1; i <= 35; ++i) text += "PASS        " + std::to_string(i % 10) + "\r\n";
    const auto split = SplitCommandText(text);
    ASSERT_EQ(split.lines.size(), 29u);
    EXPECT_EQ(split.lines.back().text, "PASS        9");  // line 29
    EXPECT_EQ(split.droppedLines, 6u);
}

// The first line is 15 + MaxLineLength characters: it keeps its start, is cut to exactly
// MaxLineLength and flagged, and the surplus does not spill into a line of its own, so BLANK is
// still the second.
TEST(CommandText, ALongLineIsCutAtTheBoundAndTheNextLineStillFollows) {
    const std::string longLine = "DEVICE      022" + std::string(MaxLineLength, 'x');
    const auto lines = SplitCommandText(longLine + "\r\nBLANK").lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].cut);
    EXPECT_EQ(lines[0].text.size(), MaxLineLength);
    EXPECT_EQ(lines[0].text.substr(0, 15), "DEVICE      022");
    EXPECT_FALSE(lines[1].cut);
    EXPECT_EQ(lines[1].text, "BLANK");
}

// Digits, '_', '{', '-' and a byte above 127 pass through unchanged.
TEST(CommandText, OnlyAsciiLettersChangeCase) { EXPECT_EQ(UpperCase("a-z\xE4_9{"), "A-Z\xE4_9{"); }

// Every ordered pair of distinct entries is checked, since a line is matched by how it begins
// ("programme now" is Program); with no keyword a prefix of another, a line can match only one.
TEST(Keywords, NoKeywordBeginsAnother) {
    for (const auto& a : KeywordTable) {
        for (const auto& b : KeywordTable) {
            if (&a != &b) {
                EXPECT_NE(b.text.substr(0, a.text.size()), a.text) << a.text << " begins " << b.text;
            }
        }
    }
}

// A keyword of std::nullopt means the line is not recognised; value is then 0.
struct LineCase {
    const char* line;
    std::optional<Keyword> keyword;
    int32_t value;
};

class ParsesLine : public testing::TestWithParam<LineCase> {};

// The parser gets the pair as SplitCommandText would give it, upper-cased text and original; a
// conversion error, if one appears, is printed.
TEST_P(ParsesLine, KeywordAndValue) {
    const LineCase& c = GetParam();
    const std::string line = c.line;
    const ParsedLine parsed = ParseCommandLine({UpperCase(line), line});
    ASSERT_FALSE(parsed.conversionError) << *parsed.conversionError;
    EXPECT_EQ(parsed.command.keyword, c.keyword);
    EXPECT_EQ(parsed.command.value, c.value);
}

// A keyword must start at the first character ("  PROGRAM" is not one), and each field has its own
// width: PASS reads one digit (79 gives 7), TIMER three (1234 gives 123), PULSE four (65535 gives
// 6553), FILL BUF two hex digits (A5FF gives 0xA5).
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParsesLine,
    testing::Values(
        LineCase{"PROGRAM", Keyword::Program, 0}, LineCase{"programme now", Keyword::Program, 0},
        LineCase{"  PROGRAM", std::nullopt, 0}, LineCase{"PRG", std::nullopt, 0},
        LineCase{"", std::nullopt, 0}, LineCase{"ERASE", Keyword::Erase, 0},
        LineCase{"CLOSE", Keyword::Close, 0},
        // Hex fields, six characters from the 13th; the line may end inside them.
        LineCase{"DEV END     007FFF", Keyword::DevEnd, 0x7FFF},
        LineCase{"dev end     7ffff", Keyword::DevEnd, 0x7FFFF},
        LineCase{"BUF START   1", Keyword::BufStart, 1},
        LineCase{"DEV START   12345678", Keyword::DevStart, 0x123456},
        LineCase{"FILL BUF    A5FF", Keyword::FillBuf, 0xA5},
        // Whatever stands between the keyword and the 13th character is not read.
        LineCase{"DEV ENDxxxxx0100", Keyword::DevEnd, 0x100},
        // Decimal fields: blanks before the digits are taken.
        LineCase{"READ HILO   1", Keyword::ReadHiLo, 1}, LineCase{"BACKWARDS   0", Keyword::Backwards, 0},
        LineCase{"PASS        79", Keyword::Pass, 7}, LineCase{"TIMER        25", Keyword::Timer, 25},
        LineCase{"TIMER       1234", Keyword::Timer, 123}, LineCase{"DEVICE      022", Keyword::Device, 22},
        LineCase{"SHOW        0", Keyword::Show, 0}, LineCase{"WINDOW        1", Keyword::Window, 1},
        LineCase{"PULSE       0160", Keyword::Pulse, 160},
        LineCase{"PULSE       65535", Keyword::Pulse, 6553}));

// Each pair is a line and the exact message its field must give.
class RejectsField : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(RejectsField, WithTheConversionError) {
    const std::string line = GetParam().first;
    const ParsedLine parsed = ParseCommandLine({UpperCase(line), line});
    ASSERT_TRUE(parsed.conversionError);
    EXPECT_EQ(*parsed.conversionError, GetParam().second);
}

// Leading blanks are taken but a trailing one is not ("5 " fails); hex fields are quoted with a
// '$' before them, and a sign earns its own note.
INSTANTIATE_TEST_SUITE_P(
    Grammar, RejectsField,
    testing::Values(
        std::pair{"PASS", "'' is not a valid integer value"},
        std::pair{"PASS         ", "' ' is not a valid integer value"},
        std::pair{"TIMER       5 ", "'5 ' is not a valid integer value"},
        std::pair{"TIMER       5x", "'5X' is not a valid integer value"},
        // A sign is no digit: -999 would wrap round to 64537 in a 16-bit value.
        std::pair{"DEVICE      +", "'+' is not a valid integer value (no sign is taken here)"},
        std::pair{"DEVICE       -1", "' -1' is not a valid integer value (no sign is taken here)"},
        std::pair{"PULSE       -999", "'-999' is not a valid integer value (no sign is taken here)"},
        std::pair{"TIMER       -99", "'-99' is not a valid integer value (no sign is taken here)"},
        std::pair{"DEV END     7FFG", "'$7FFG' is not a valid integer value"},
        std::pair{"DEV END      7FFF", "'$ 7FFF' is not a valid integer value"},
        std::pair{"BUF START", "'$' is not a valid integer value"},
        std::pair{"LOAD        X FILE", "'X' is not a valid integer value"}));

// The type digit stands at the 13th character, the 14th ('?') is skipped, and the name runs from
// the 15th in the original case with its trailing blanks dropped.
TEST(FileCommands, TypeDigitAndFileNameFromTheFifteenthCharacterInItsOwnCase) {
    const std::string line = "load        2?Images/Rom One.hex  ";
    const ParsedLine parsed = ParseCommandLine({UpperCase(line), line});
    ASSERT_FALSE(parsed.conversionError);
    EXPECT_EQ(parsed.command.keyword, Keyword::Load);
    EXPECT_EQ(parsed.command.value, 2);
    EXPECT_EQ(parsed.command.fileName, "Images/Rom One.hex");
}

// A 200-character name keeps only its first 160.
TEST(FileCommands, FileNameTakesAtMostOneHundredSixtyCharacters) {
    const std::string name(200, 'n');
    const std::string line = "SAVE        1 " + name;
    const ParsedLine parsed = ParseCommandLine({UpperCase(line), line});
    EXPECT_EQ(parsed.command.keyword, Keyword::Save);
    EXPECT_EQ(parsed.command.fileName, std::string(160, 'n'));
}

// The keyword is still Save when the line stops at the type digit; the name is then empty.
TEST(FileCommands, ALineThatEndsAfterTheTypeDigitHasNoFileName) {
    const ParsedLine parsed = ParseCommandLine({"SAVE        1", "SAVE        1"});
    EXPECT_EQ(parsed.command.keyword, Keyword::Save);
    EXPECT_EQ(parsed.command.fileName, "");
}

}  // namespace
}  // namespace batch
