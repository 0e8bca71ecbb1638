#include "batch/command_file.h"

#include <algorithm>
#include <cstdint>

namespace batch {

namespace {

// Characters from 1-based `column` on, at most `width` of them (fewer when the line ends first).
std::string_view Field(std::string_view line, size_t column, size_t width) {
    if (line.size() < column) return {};
    return line.substr(column - 1, width);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

CommandText SplitCommandText(std::string_view text) {
    CommandText result;
    size_t pos = 0;
    size_t number = 0;
    // Bounded by the text: every pass takes at least one character.
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        if (result.lines.size() < static_cast<size_t>(MaxCommandLines)) {
            const std::string_view line = text.substr(pos, std::min(end - pos, MaxLineLength));
            result.lines.push_back({UpperCase(line), std::string(line), number, end - pos > MaxLineLength});
        } else {
            ++result.droppedLines;
        }
        pos = end;
        // CR LF, LF and a lone CR each end one line.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return result;
}

bool IsBlankLine(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::optional<int32_t> ConvertDecimal(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i == field.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::optional<int32_t> ConvertHex(std::string_view field) {
    if (field.empty() || field.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : field) {
        if (!IsHexDigit(c)) return std::nullopt;
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(value);
}

std::string ConversionErrorText(std::string_view shownValue) {
    // Built by appending: GCC's -O3 sees a false buffer overflow in "'" + std::string(...).
    std::string text = std::string(1, '\'').append(shownValue).append("' is not a valid integer value");
    if (shownValue.find_first_of("+-") != std::string_view::npos) text += " (no sign is taken here)";
    return text;
}

ParsedLine ParseCommandLine(const CommandLine& line) {
    ParsedLine parsed;
    const std::string_view text = line.text;
    const KeywordRow* match = nullptr;
    for (const KeywordRow& row : KeywordTable) {
        if (text.substr(0, row.text.size()) == row.text) {
            match = &row;
            break;
        }
    }
    if (match == nullptr) return parsed;

    Command& command = parsed.command;
    command.keyword = match->keyword;
    const std::string_view field = Field(text, ValueColumn, match->width);
    switch (match->kind) {
        case FieldKind::None:
            break;
        case FieldKind::Hex:
            if (auto value = ConvertHex(field))
                command.value = *value;
            else
                parsed.conversionError = ConversionErrorText("$" + std::string(field));
            break;
        case FieldKind::Decimal:
        case FieldKind::FileCommand:
            if (auto value = ConvertDecimal(field))
                command.value = *value;
            else
                parsed.conversionError = ConversionErrorText(field);
            break;
    }
    if (match->kind == FieldKind::FileCommand && !parsed.conversionError) {
        std::string name(Field(line.original, FileNameColumn, FileNameLength));
        // A writer that pads its lines leaves blanks behind the name; no file name here ends in one.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        command.fileName = std::move(name);
        // More than blanks past the kept part: the name was cut, and a cut name is another file.
        const std::string_view after = Field(line.original, FileNameColumn + FileNameLength, MaxLineLength);
        command.fileNameCut = after.find_first_not_of(" \t\r\n") != std::string_view::npos;
    }
    return parsed;
}

}  // namespace batch
