#pragma once
// The command file's grammar: how the text of "ComLine_Rd.Txt" becomes lines, and how one line
// becomes a command with its converted value. Plain C++, no window: the interpreter runs what
// this returns.
//
// A line is a command when it begins, at its first character, with one of twenty keywords.
// Whatever stands between the keyword and the 13th character is not read; the value starts
// there, with a fixed width per keyword. Hex fields hold hex digits only; decimal fields may
// have blanks before their digits but nothing after them, and no sign: no value here has a
// meaning below 0, and a sign taken in would wrap round into a large 16-bit value. An empty
// field never converts. A field that does not convert stops the file at that line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

inline constexpr const char* CommandFileName = "ComLine_Rd.Txt";
inline constexpr const char* ResultFileName = "ComLine_Wrt.Txt";
// Lines after this many are never carried out (they are counted, for the log).
inline constexpr int MaxCommandLines = 29;
// A line is kept up to this many characters; no command reads past its 174th, so a longer line
// is cut here (and the log says so) instead of filling the memory and the log with it.
inline constexpr size_t MaxLineLength = 4096;
// At most this much of a command file is read; a longer one has lost its end (and the log
// says so). 29 lines of MaxLineLength fit with room to spare.
inline constexpr size_t MaxCommandFileBytes = size_t{1} << 20;
// The value field begins at this character (1-based) of a line.
inline constexpr size_t ValueColumn = 13;
// LOAD and SAVE: the file name from this character on, at most this many characters.
inline constexpr size_t FileNameColumn = 15;
inline constexpr size_t FileNameLength = 160;

// In the order lines are tested against them.
enum class Keyword {
    Program,
    Erase,
    Blank,
    Verify,
    Move,
    BufStart,
    DevStart,
    DevEnd,
    ReadHiLo,
    Backwards,
    Pass,
    Timer,
    Close,
    Load,
    Save,
    Show,
    Window,
    Device,
    FillBuf,
    Pulse,
};

enum class FieldKind { None, Hex, Decimal, FileCommand };

struct KeywordRow {
    Keyword keyword;
    std::string_view text;
    FieldKind kind;
    size_t width;  // characters of the value field from ValueColumn on
};

inline constexpr KeywordRow KeywordTable[] = {
    {Keyword::Program, "PROGRAM", FieldKind::None, 0},
    {Keyword::Erase, "ERASE", FieldKind::None, 0},
    {Keyword::Blank, "BLANK", FieldKind::None, 0},
    {Keyword::Verify, "VERIFY", FieldKind::None, 0},
    {Keyword::Move, "MOVE", FieldKind::None, 0},
    {Keyword::BufStart, "BUF START", FieldKind::Hex, 6},
    {Keyword::DevStart, "DEV START", FieldKind::Hex, 6},
    {Keyword::DevEnd, "DEV END", FieldKind::Hex, 6},
    {Keyword::ReadHiLo, "READ HILO", FieldKind::Decimal, 1},
    {Keyword::Backwards, "BACKWARDS", FieldKind::Decimal, 1},
    {Keyword::Pass, "PASS", FieldKind::Decimal, 1},
    {Keyword::Timer, "TIMER", FieldKind::Decimal, 3},
    {Keyword::Close, "CLOSE", FieldKind::None, 0},
    {Keyword::Load, "LOAD", FieldKind::FileCommand, 1},
    {Keyword::Save, "SAVE", FieldKind::FileCommand, 1},
    {Keyword::Show, "SHOW", FieldKind::Decimal, 3},
    {Keyword::Window, "WINDOW", FieldKind::Decimal, 3},
    {Keyword::Device, "DEVICE", FieldKind::Decimal, 3},
    {Keyword::FillBuf, "FILL BUF", FieldKind::Hex, 2},
    {Keyword::Pulse, "PULSE", FieldKind::Decimal, 4},
};

// One line as read: `text` upper-cased (ASCII letters only), `original` as written, both cut to
// MaxLineLength characters.
struct CommandLine {
    std::string text;
    std::string original;
    size_t number = 0;  // 1-based, for the log
    bool cut = false;   // the line was longer than MaxLineLength
};

struct CommandText {
    std::vector<CommandLine> lines;  // at most MaxCommandLines
    size_t droppedLines = 0;         // lines after the last one kept
};

// The lines of a command file's text: ended by CR LF, LF or a lone CR (the last line may have
// no end).
CommandText SplitCommandText(std::string_view text);

// A line that holds nothing but blanks (or nothing): no command, and nothing worth a note.
bool IsBlankLine(std::string_view text);

// ASCII letters to upper case; every other byte unchanged.
std::string UpperCase(std::string_view text);

struct Command {
    std::optional<Keyword> keyword;  // none: the line is logged and otherwise ignored
    int32_t value = 0;               // the converted field (LOAD/SAVE: the type digit)
    // LOAD and SAVE: the file name as written in the file. File names keep their case, because
    // on this system two names that differ in case are two different files.
    std::string fileName;
    // The name ran on past FileNameLength characters: `fileName` is not the file meant.
    bool fileNameCut = false;
};

struct ParsedLine {
    Command command;
    // Set when a field does not convert: the text of the error report.
    std::optional<std::string> conversionError;
};

ParsedLine ParseCommandLine(const CommandLine& line);

// The field conversions. Decimal: optional blanks, then digits, nothing else. Hex: hex digits
// only. Empty fields fail.
std::optional<int32_t> ConvertDecimal(std::string_view field);
std::optional<int32_t> ConvertHex(std::string_view field);

// The error report of a field that does not convert, e.g. "'$12G' is not a valid integer value";
// a field with a sign says why it was refused.
std::string ConversionErrorText(std::string_view shownValue);

}  // namespace batch
