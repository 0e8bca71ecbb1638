#pragma once
// quarndesk's settings file: 26 decimal lines (one is a file name) written with CR LF at every
// normal exit and read back at start-up, then up to three lines more with the files loaded
// before the last one (lines 27 to 29, which the file's readers have always skipped). No
// toolkit here: the window applies what this reads.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

inline constexpr const char* SettingsFileName = "quarndesk.Cfg";
inline constexpr int SettingsLineCount = 26;  // lines written
inline constexpr int SettingsLinesRead = 29;  // lines read; 27 to 29 are the earlier files
inline constexpr int EarlierFileLines = SettingsLinesRead - SettingsLineCount;

// Every value the file carries, in file order (line n is the n-th member).
struct SettingsValues {
    int64_t ProgramPulse = 0;       // 1
    int64_t ProgramPass = 1;        // 2
    int64_t PortDelay = 0;          // 3
    int64_t DeviceNumber = 0;       // 4
    int64_t FileType = 0;           // 5
    int64_t SplitMode = 0;          // 6
    int64_t VppCode = 1;            // 7
    int64_t AutoVerify = 1;         // 8
    int64_t SocketTest = 1;         // 9
    int64_t AutoId = 1;             // 10
    int64_t BufferStart = 0;        // 11
    int64_t DeviceStart = 0;        // 12
    int64_t DeviceEnd = 0;          // 13
    int64_t HexFileStart = 0;       // 14
    int64_t HexFileEnd = 0x3FFFFF;  // 15
    int64_t HexOffset = 0;          // 16
    int64_t Width = 0;              // 17
    int64_t Height = 0;             // 18
    int64_t Top = 0;                // 19
    int64_t Left = 0;               // 20
    int64_t LargeButtons = 0;       // 21
    int64_t ListRow = -1;           // 22
    std::string LastFile;           // 23: loaded again at start-up when not empty
    int64_t Lpt4Address = 0x278;    // 24
    int64_t ByteOrder = 0;          // 25
    int64_t ListRow2 = -1;          // 26: the same row as line 22
    // 27 to 29: the files loaded before LastFile, newest first (the load dialog offers them).
    std::vector<std::string> EarlierFiles;
};

// A file name the settings file can keep: a full path in one line, without control characters.
bool KeepableFileName(std::string_view name);
// `file` first, then the names of `earlier` that are keepable and not repeated, at most
// EarlierFileLines + 1 in all.
std::vector<std::string> RecentFiles(std::string_view file, const std::vector<std::string>& earlier);

// The lines of a settings file as read: always SettingsLinesRead of them, a missing line
// reading as "1". Line ends (CR, LF or CR LF) are not part of a line.
struct SettingsLines {
    std::array<std::string, SettingsLinesRead> text;
    int present = 0;  // lines the file really has (up to SettingsLinesRead)
    // Line n (1-based).
    const std::string& line(int n) const { return text[static_cast<size_t>(n - 1)]; }
};

SettingsLines ParseSettingsText(std::string_view text);

// What reading the settings file found.
struct SettingsFile {
    // None when there is no file (first run, or after Reset Defaults) or it was not read.
    std::optional<SettingsLines> lines;
    // Why a file that is there was not read (a directory, a pipe, unreadable, far too large),
    // naming it; empty otherwise.
    std::string problem;
};
// Reads the file whole, without blocking on anything that is not a regular file.
SettingsFile ReadSettingsFile(const std::filesystem::path& file);

// A line as a whole decimal number (optional sign, surrounding blanks allowed); none otherwise.
std::optional<int64_t> WholeNumber(std::string_view text);

// The start-up's reading of the lines over the values in force:
// - Program Pulse, Program Pass and Port Delay are taken only when larger than the current value;
// - the LPT4 address only when its line is longer than 3 characters (so the default 632 is not);
// - a line that is not a whole number, or whose number lies outside what its value can be (a
//   split mode of 7, a window width of 2147483647), leaves its value as it was: the file is
//   normally written only by the program itself, and a damaged line must not stop the start.
//   Such lines are listed in `rejected` (line numbers, in order) for the user to be told;
// - line 23 is the file name as written;
// - lines 27 to 29, where the file has them, are the earlier files: a name that is not
//   keepable, or repeats one before it, is left out.
SettingsValues ReadSettings(const SettingsLines& lines, const SettingsValues& current,
                            std::vector<int>* rejected = nullptr);
// The message for rejected lines: the file, the line numbers, and that the built-in values are
// used for them.
std::string RejectedLinesText(const std::filesystem::path& file, const std::vector<int>& rejected);

// The file's text: lines 1 to 26 and a line for each earlier file, each ended by CR LF. A file
// name that is not keepable is written as an empty line 23 (loaded again it would be another
// file, and a line break in it would shift every line after it) and left out of lines 27 to 29.
std::string FormatSettings(const SettingsValues& values);

// Writes the file whole or not at all. Returns the error text, or none.
std::optional<std::string> WriteSettingsFile(const std::filesystem::path& file, const SettingsValues& values);

}  // namespace desk
