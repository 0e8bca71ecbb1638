#include "image/entry.h"

namespace image {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool IsEntryKey(char key) { return key == Backspace || hexDigit(key) >= 0; }

std::string ConversionError(std::string_view text) {
    // Built by appending: GCC's -O3 sees a false buffer overflow in "'" + std::string(...).
    return std::string(1, '\'').append(text).append("' is not a valid integer value");
}

HexEntry ReadHex64(std::string_view text) {
    if (text.empty()) return {std::nullopt, ConversionError(text)};
    uint64_t value = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        // A digit that would push the value past 64 bits is an overflow, whatever leading
        // zeros came before it.
        if (d < 0 || value > (UINT64_MAX >> 4)) return {std::nullopt, ConversionError(text)};
        value = (value << 4) | static_cast<uint64_t>(d);
    }
    return {value, {}};
}

}  // namespace image
