/*
 * Maps the --format words and file extensions to image::FileType through the Formats table.
 * FormatByName matches a lowercased word against the name or the alias column, and FormatName and
 * FormatTitle return the first row of a type. FormatOfExtension ignores the table and decides from
 * the lowercased extension alone, defaulting to binary.
 */
#include "cli/file_format.h"

#include <cctype>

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

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<image::FileType> FormatByName(std::string_view name) {
    // Lowering first lets "IHEX" and "Intel" match. A word in neither column, "auto" included,
    // gives nullopt.
    const std::string word = Lower(name);
    for (const auto& f : Formats)
        if (word == f.name || word == f.alias) return f.type;
    return std::nullopt;
}

std::string_view FormatName(image::FileType type) {
    for (const auto& f : Formats)
        if (f.type == type) return f.name;
    // A type with no row in Formats prints as "unknown" instead of failing.
    return "unknown";
}

std::string_view FormatTitle(image::FileType type) {
    for (const auto& f : Formats)
        if (f.type == type) return f.title;
    return "unknown";
}

image::FileType FormatOfExtension(const std::filesystem::path& file) {
    // extension() keeps the dot and is empty for a name without one, which falls through to the
    // binary default, as ".ascii" does too.
    const std::string ext = Lower(file.extension().string());
    if (ext == ".hex") return image::FileType::IntelHex;
    if (ext == ".s19" || ext == ".s28" || ext == ".s37" || ext == ".srec" || ext == ".mot")
        return image::FileType::MotorolaHex;
    if (ext == ".tek") return image::FileType::TektronixHex;
    return image::FileType::Binary;
}

}  // namespace cli
