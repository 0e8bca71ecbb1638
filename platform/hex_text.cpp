/*
 * Builds the digits least significant first, then emits the zero padding and the digits reversed.
 */
#include "platform/hex_text.h"

namespace platform {

std::string Hex(uint64_t value, int minDigits) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    char text[16];
    int n = 0;
    // Runs at least once, so Hex(0, 0) gives "0".
    do {
        text[n++] = Digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::string out(minDigits > n ? static_cast<size_t>(minDigits - n) : 0, '0');
    while (n > 0) out += text[--n];
    return out;
}

}  // namespace platform
