/*
 * Reads at most DetectHeadBytes from the start of a file opened through InputFile, then sorts
 * those bytes into a format. A byte that is neither printable ASCII nor a blank makes it Binary.
 * Otherwise the first character that is not blank, or a test that all the rest are hex digits,
 * picks a text format; other text gets no type. DetectFileFormat turns a failed open, a failed
 * read or text of no format into an error that names the file.
 */
#include "image/detect_format.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/input_file.h"

namespace image {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsText(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u < 0x7F) || IsBlank(c);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::optional<FileType> DetectFormat(std::string_view head) {
    head = head.substr(0, DetectHeadBytes);
    if (!std::all_of(head.begin(), head.end(), IsText)) return FileType::Binary;
    const size_t first = head.find_first_not_of(" \t\r\n\f");
    // A head of blanks only, such as "\n\n", has no format; only a head with no bytes at all
    // counts as Binary.
    if (first == std::string_view::npos) return head.empty() ? std::optional(FileType::Binary) : std::nullopt;
    const std::string_view text = head.substr(first);
    switch (text.front()) {
        case ':':
            return FileType::IntelHex;
        case '/':
        case '%':
            return FileType::TektronixHex;
        case 'S':
            // An 'S' without a digit after it falls through to the hex-digit test, which it fails
            // because 'S' is no hex digit.
            if (text.size() > 1 && IsDigit(text[1])) return FileType::MotorolaHex;
            break;
        default:
            break;
    }
    // The test runs on the text after its leading blanks, so "0A1B\r\n" is ASCII hex, but "0A 1B"
    // is not, because spaces and tabs between the digits are not allowed.
    const bool hexDigits =
        std::all_of(text.begin(), text.end(), [](char c) { return IsHexDigit(c) || c == '\r' || c == '\n'; });
    if (hexDigits) return FileType::AsciiHex;
    return std::nullopt;
}

Detection DetectFileFormat(const std::filesystem::path& file) {
    Detection result;
    InputFile input(file);
    if (!input) {
        result.error = input.error();
        return result;
    }
    std::string head(DetectHeadBytes, '\0');
    // The string shrinks to the count fread returned, so a short file is judged on its own bytes
    // and no trailing zeros are added.
    head.resize(std::fread(head.data(), 1, head.size(), input.file()));
    if (std::ferror(input.file())) {
        result.error = file.string() + ": " + std::strerror(errno);
        return result;
    }
    result.type = DetectFormat(head);
    if (!result.type)
        result.error =
            file.string() + " is text in no image file format (Intel, Motorola, Tektronix or ASCII hex)";
    return result;
}

}  // namespace image
