#include "cli/file_format.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/input_file.h"

namespace cli {

namespace {

struct FormatWords {
    image::FileType type;
    std::string_view name;
    std::string_view alias;
    std::string_view title;
};

// clang-format off
constexpr FormatWords Formats[] = {
    {image::FileType::Binary,       "bin",   "binary",    "binary"},
    {image::FileType::IntelHex,     "ihex",  "intel",     "Intel hex"},
    {image::FileType::MotorolaHex,  "srec",  "motorola",  "Motorola S-records"},
    {image::FileType::TektronixHex, "tek",   "tektronix", "Tektronix hex"},
    {image::FileType::AsciiHex,     "ascii", "asciihex",  "ASCII hex"},
};
// clang-format on

constexpr size_t HeadBytes = 4096;

bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<image::FileType> FormatByName(std::string_view name) {
    const std::string word = Lower(name);
    for (const auto& f : Formats)
        if (word == f.name || word == f.alias) return f.type;
    return std::nullopt;
}

std::string_view FormatName(image::FileType type) {
    for (const auto& f : Formats)
        if (f.type == type) return f.name;
    return "unknown";
}

std::string_view FormatTitle(image::FileType type) {
    for (const auto& f : Formats)
        if (f.type == type) return f.title;
    return "unknown";
}

std::optional<image::FileType> FormatOfContent(std::string_view head) {
    // Text is printable ASCII and line ends; a single other byte makes it binary.
    const bool text = std::all_of(head.begin(), head.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x7F) || IsLineSpace(c);
    });
    const size_t first = head.find_first_not_of(" \t\r\n\f");
    if (!text || first == std::string_view::npos) return image::FileType::Binary;
    const char c = head[first];
    if (c == ':') return image::FileType::IntelHex;
    if (c == 'S' && first + 1 < head.size() && std::isdigit(static_cast<unsigned char>(head[first + 1])))
        return image::FileType::MotorolaHex;
    if (c == '/' || c == '%') return image::FileType::TektronixHex;
    const bool hexDigits = std::all_of(
        head.begin() + static_cast<std::ptrdiff_t>(first), head.end(),
        [](char d) { return std::isxdigit(static_cast<unsigned char>(d)) || d == '\r' || d == '\n'; });
    if (hexDigits) return image::FileType::AsciiHex;
    return std::nullopt;
}

std::optional<image::FileType> FormatOfFile(const std::filesystem::path& file, std::string& error) {
    image::InputFile input(file);
    if (!input) {
        error = input.error();
        return std::nullopt;
    }
    std::string head(HeadBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), input.file()));
    if (std::ferror(input.file())) {
        error = file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const auto type = FormatOfContent(head);
    if (!type)
        error = file.string() +
                " is text in no image format quarn knows; --format names its format (bin writes it byte for "
                "byte)";
    return type;
}

image::FileType FormatOfExtension(const std::filesystem::path& file) {
    const std::string ext = Lower(file.extension().string());
    if (ext == ".hex") return image::FileType::IntelHex;
    if (ext == ".s19" || ext == ".s28" || ext == ".s37" || ext == ".srec" || ext == ".mot")
        return image::FileType::MotorolaHex;
    if (ext == ".tek") return image::FileType::TektronixHex;
    return image::FileType::Binary;
}

}  // namespace cli
