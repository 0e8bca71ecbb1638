#include "desk/settings.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "image/atomic_file.h"

namespace desk {

namespace {

using Field = int64_t SettingsValues::*;

// The numeric lines by line number; line 23 (the file name) has no entry.
constexpr std::array<Field, SettingsLineCount> NumericLines{
    &SettingsValues::ProgramPulse,
    &SettingsValues::ProgramPass,
    &SettingsValues::PortDelay,
    &SettingsValues::DeviceNumber,
    &SettingsValues::FileType,
    &SettingsValues::SplitMode,
    &SettingsValues::VppCode,
    &SettingsValues::AutoVerify,
    &SettingsValues::SocketTest,
    &SettingsValues::AutoId,
    &SettingsValues::BufferStart,
    &SettingsValues::DeviceStart,
    &SettingsValues::DeviceEnd,
    &SettingsValues::HexFileStart,
    &SettingsValues::HexFileEnd,
    &SettingsValues::HexOffset,
    &SettingsValues::Width,
    &SettingsValues::Height,
    &SettingsValues::Top,
    &SettingsValues::Left,
    &SettingsValues::LargeButtons,
    &SettingsValues::ListRow,
    nullptr,
    &SettingsValues::Lpt4Address,
    &SettingsValues::ByteOrder,
    &SettingsValues::ListRow2,
};

constexpr int LastFileLine = 23;
constexpr int Lpt4Line = 24;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

}  // namespace

SettingsLines ParseSettingsText(std::string_view text) {
    SettingsLines lines;
    lines.text.fill("1");
    size_t pos = 0;
    for (auto& line : lines.text) {
        if (pos >= text.size()) break;
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        line = std::string(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

std::optional<SettingsLines> ReadSettingsFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseSettingsText(text);
}

std::optional<int64_t> WholeNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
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

SettingsValues ReadSettings(const SettingsLines& lines, const SettingsValues& current) {
    SettingsValues values = current;
    for (int n = 1; n <= SettingsLineCount; ++n) {
        const Field field = NumericLines[static_cast<size_t>(n - 1)];
        if (field == nullptr) continue;
        const auto number = WholeNumber(lines.line(n));
        if (!number) continue;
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
    return values;
}

std::string FormatSettings(const SettingsValues& values) {
    std::ostringstream out;
    for (int n = 1; n <= SettingsLineCount; ++n) {
        const Field field = NumericLines[static_cast<size_t>(n - 1)];
        if (field == nullptr)
            out << values.LastFile;
        else
            out << values.*field;
        out << "\r\n";
    }
    return out.str();
}

std::optional<std::string> WriteSettingsFile(const std::filesystem::path& file,
                                             const SettingsValues& values) {
    const auto result = image::WriteFileAtomically(file, FormatSettings(values));
    if (result.ok) return std::nullopt;
    return result.error;
}

}  // namespace desk
