/*
 * Reads, checks and writes the settings file. ReadSettingsFile reads the file whole without
 * blocking and with a size cap, and ParseSettingsText splits it into a fixed array of lines.
 * ReadSettings lays each numeric line over the values in force through the NumericLines table of
 * member pointers and ranges, and collects the line numbers it rejects. FormatSettings walks the
 * same table to write the lines back, and WriteSettingsFile hands that text to an atomic writer.
 * Reading and writing both index the table by line number minus one, so its order must match the
 * members' line numbers.
 */
#include "desk/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sstream>

#include "image/atomic_file.h"

namespace desk {

namespace {

using Field = int64_t SettingsValues::*;

// A numeric line: its value and the numbers that value can take.
struct NumericLine {
    Field field;
    // Both bounds are inclusive; a parsed number outside them is rejected and the value is kept.
    int64_t min;
    int64_t max;
};

constexpr int64_t Max16 = 0xFFFF;
// Values checked against these bounds stay within int32_t even though they are held as int64_t.
constexpr int64_t Min32 = INT32_MIN;
constexpr int64_t Max32 = INT32_MAX;
// A window's place and size: room for any desktop, far from what overflows a screen rectangle.
constexpr int64_t MaxPixels = 32767;

// The numeric lines by line number; line 23 (the file name) has no field.
// clang-format off
constexpr std::array<NumericLine, SettingsLineCount> NumericLines{{
    {&SettingsValues::ProgramPulse, 0, Max16},
    {&SettingsValues::ProgramPass,  0, Max16},
    {&SettingsValues::PortDelay,    0, Max16},
    {&SettingsValues::DeviceNumber, 0, Max16},
    {&SettingsValues::FileType,     0, 4},
    {&SettingsValues::SplitMode,    0, 2},
    {&SettingsValues::VppCode,      0, 11},
    {&SettingsValues::AutoVerify,   0, 1},
    {&SettingsValues::SocketTest,   0, 1},
    {&SettingsValues::AutoId,       0, 1},
    {&SettingsValues::BufferStart,  Min32, Max32},
    {&SettingsValues::DeviceStart,  Min32, Max32},
    {&SettingsValues::DeviceEnd,    Min32, Max32},
    {&SettingsValues::HexFileStart, Min32, Max32},
    {&SettingsValues::HexFileEnd,   Min32, Max32},
    {&SettingsValues::HexOffset,    Min32, Max32},
    {&SettingsValues::Width,        0, MaxPixels},
    {&SettingsValues::Height,       0, MaxPixels},
    {&SettingsValues::Top,          -MaxPixels, MaxPixels},
    {&SettingsValues::Left,         -MaxPixels, MaxPixels},
    {&SettingsValues::LargeButtons, 0, 1},
    {&SettingsValues::ListRow,      -1, Max16},
    {nullptr, 0, 0},
    {&SettingsValues::Lpt4Address,  0, Max16},
    {&SettingsValues::ByteOrder,    0, 1},
    {&SettingsValues::ListRow2,     -1, Max16},
}};
// clang-format on

constexpr int LastFileLine = 23;
// The one line whose number ReadSettings takes only when its text is longer than three characters.
constexpr int Lpt4Line = 24;
// The program writes some 200 bytes; anything far larger is not a settings file.
constexpr off_t MaxSettingsBytes = 64 * 1024;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

}  // namespace

SettingsLines ParseSettingsText(std::string_view text) {
    SettingsLines lines;
    // Lines the text does not reach keep "1", and present counts only the lines it does reach.
    lines.text.fill("1");
    size_t pos = 0;
    for (auto& line : lines.text) {
        // Stops at the end of the text, so a final line end adds no empty line: "5\r\n7\r\n" gives
        // present 2 and lines "5" and "7".
        if (pos >= text.size()) break;
        ++lines.present;
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        line = std::string(text.substr(pos, end - pos));
        pos = end;
        // A CR, an LF, or a CR followed by an LF each end one line; "\n\r" is two ends and so
        // leaves an empty line between them.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

SettingsFile ReadSettingsFile(const std::filesystem::path& file) {
    SettingsFile result;
    const std::string name = file.string();
    // Non-blocking, so a pipe put in the file's place cannot stop the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file is not a problem: lines and problem both stay empty, as on a first run.
        if (errno != ENOENT) result.problem = name + " cannot be read: " + std::strerror(errno);
        return result;
    }
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) != 0) {
        result.problem = name + " cannot be read: " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = name + " is not a file";
    } else if (info.st_size > MaxSettingsBytes) {
        result.problem = name + " is far too large to be a settings file";
    } else {
        char chunk[4096];
        // Reads to end of file, but stops once more than MaxSettingsBytes have arrived, which
        // covers a file that grew after fstat; what was read is still parsed.
        while (text.size() <= static_cast<size_t>(MaxSettingsBytes)) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            // A read cut short by a signal is retried, not reported.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                result.problem = name + " cannot be read: " + std::strerror(errno);
                break;
            }
            if (got == 0) break;
            text.append(chunk, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    // Lines are filled only when there is no problem, so a read error partway through yields a
    // problem and no lines.
    if (result.problem.empty()) result.lines = ParseSettingsText(text);
    return result;
}

std::optional<int64_t> WholeNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // For example, " -42\t" is trimmed to "-42" and yields -42, while "+", "4 2" and "0x10" yield
    // none.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 18) return std::nullopt;  // 18 digits always fit
    int64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return negative ? -value : value;
}

SettingsValues ReadSettings(const SettingsLines& lines, const SettingsValues& current,
                            std::vector<int>* rejected) {
    // Starting from current means that a rejected or skipped line keeps the value in force.
    SettingsValues values = current;
    for (int n = 1; n <= SettingsLineCount; ++n) {
        const NumericLine& rule = NumericLines[static_cast<size_t>(n - 1)];
        const Field field = rule.field;
        if (field == nullptr) continue;
        const auto number = WholeNumber(lines.line(n));
        if (!number || *number < rule.min || *number > rule.max) {
            if (rejected != nullptr) rejected->push_back(n);
            continue;
        }
        switch (n) {
            case 1:
            case 2:
            case 3:
                // Only a larger value replaces the start-up value.
                if (*number > current.*field) values.*field = *number;
                break;
            case Lpt4Line:
                // The default 0x278 is written as 632 and so never taken back.
                if (lines.line(n).size() > 3) values.*field = *number;
                break;
            default:
                values.*field = *number;
                break;
        }
    }
    values.LastFile = lines.line(LastFileLine);
    std::vector<std::string> earlier;
    // Only lines the file really has are read, so the "1" fill of absent lines never becomes an
    // earlier file.
    for (int n = SettingsLineCount + 1; n <= std::min(lines.present, SettingsLinesRead); ++n)
        earlier.push_back(lines.line(n));
    auto recent = RecentFiles(values.LastFile, earlier);
    // RecentFiles puts LastFile first and drops copies of it; taking away that first entry leaves
    // at most EarlierFileLines names.
    values.EarlierFiles.assign(recent.begin() + 1, recent.end());
    return values;
}

bool KeepableFileName(std::string_view name) {
    if (name.empty() || name.front() != '/') return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::vector<std::string> RecentFiles(std::string_view file, const std::vector<std::string>& earlier) {
    std::vector<std::string> recent{std::string(file)};
    for (const auto& name : earlier) {
        // Checked before each addition, so recent holds at most EarlierFileLines + 1 entries and
        // later names are ignored; `file` itself is never checked.
        if (recent.size() > static_cast<size_t>(EarlierFileLines)) break;
        if (KeepableFileName(name) && std::find(recent.begin(), recent.end(), name) == recent.end())
            recent.push_back(name);
    }
    return recent;
}

std::string RejectedLinesText(const std::filesystem::path& file, const std::vector<int>& rejected) {
    std::string lines;
    for (const int n : rejected) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
    return "The settings file " + file.string() + " holds values that cannot be used (line" +
           (rejected.size() == 1 ? " " : "s ") + lines + "): the built-in values are used instead.";
}

std::string FormatSettings(const SettingsValues& values) {
    std::ostringstream out;
    for (int n = 1; n <= SettingsLineCount; ++n) {
        const Field field = NumericLines[static_cast<size_t>(n - 1)].field;
        if (field == nullptr)
            out << (KeepableFileName(values.LastFile) ? values.LastFile : std::string());
        else
            out << values.*field;
        out << "\r\n";
    }
    int earlier = 0;
    for (const auto& name : values.EarlierFiles) {
        // Uses continue rather than break, so a name that is not keepable is skipped and later
        // names can still fill the three lines.
        if (!KeepableFileName(name) || earlier == EarlierFileLines) continue;
        out << name << "\r\n";
        ++earlier;
    }
    return out.str();
}

std::optional<std::string> WriteSettingsFile(const std::filesystem::path& file,
                                             const SettingsValues& values) {
    // The whole text goes to image::WriteFileAtomically in one call; its error text becomes the
    // return value, and success returns none.
    const auto result = image::WriteFileAtomically(file, FormatSettings(values));
    if (result.ok) return std::nullopt;
    return result.error;
}

}  // namespace desk
