/*
 * Reads the hexadecimal numbers a person types and writes them back in quarn's form. TakeHex does
 * the digit work and consumes what it reads; ParseHex and ParseSignedHex build on it and insist
 * that the whole text is used.
 */
#include "cli/hex_digits.h"

#include "image/address_window.h"

namespace cli {

std::optional<uint32_t> TakeHex(std::string_view& text, size_t minDigits, size_t maxDigits) {
    size_t n = 0;
    uint32_t value = 0;
    // At most eight digits are read by default, so `value` fits in 32 bits and cannot wrap.
    while (n < text.size() && n < maxDigits) {
        const char c = text[n];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
        ++n;
    }
    // With too few digits `text` is left as it was, so a caller can try another reading of the
    // same text.
    if (n < minDigits) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

std::optional<uint32_t> ParseHex(std::string_view text) {
    // A bare "0x" is not stripped: TakeHex takes the "0", the "x" is left over, and the parse
    // fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    const auto value = TakeHex(text, 1);
    if (!value || !text.empty()) return std::nullopt;
    return value;
}

std::optional<int32_t> ParseSignedHex(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+')) text.remove_prefix(1);
    const auto value = ParseHex(text);
    // "-80000000" is allowed because 0x80000000 negated through int64 is -2147483648, the lowest
    // int32. "+80000000" is out of range.
    if (!value || *value > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
    return static_cast<int32_t>(negative ? -int64_t{*value} : int64_t{*value});
}

std::string HexText(uint32_t value, int digits) { return "0x" + image::Hex(value, digits); }

}  // namespace cli
