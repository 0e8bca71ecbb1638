/*
 * Makes bytes fit to display: printable ASCII and whole valid UTF-8 sequences pass through, and
 * every other byte becomes \xHH. ShownText walks the input and asks Utf8Length how long the
 * sequence at each high byte is; a length of 0 escapes that one byte.
 */
#include "batch/shown_text.h"

#include <cstdint>

namespace batch {

namespace {

// 0x1B gives \x1B: high nibble 1, low nibble B.
void Escape(std::string& out, unsigned char byte) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0xF];
}

// The length of the valid UTF-8 sequence that starts at `text[0]`, or 0.
size_t Utf8Length(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t lowest = 0;
    // C0 and C1 leads could only start overlong forms, and F5 and above lead past U+10FFFF, so all
    // of them give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    // 0x7F >> length keeps the lead's payload bits: 5 for two bytes, 4 for three, 3 for four.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not text.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string ShownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // Bytes below 0x20 and DEL get length 0 and are escaped alone.
        const size_t length = byte >= 0x80 ? Utf8Length(text.substr(i)) : 0;
        // U+0080..U+009F are the C1 control characters: escaped like C0.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0 || c1) {
            // An invalid lead escapes only itself, so the byte after it is tried again as a fresh
            // start; C2 85 shows as \xC2\x85.
            for (size_t k = 0; k < (c1 ? 2 : 1); ++k) Escape(out, static_cast<unsigned char>(text[i + k]));
            i += c1 ? 2 : 1;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace batch
