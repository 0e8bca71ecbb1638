/*
 * A small JSON tree that is built up in memory and written on one line. Scalars keep their final
 * text in `text_`. Arrays use `items_`; objects pair `keys_[i]` with `items_[i]` in the order the
 * keys were first set. Strings and keys go through WriteString, which escapes them and falls back
 * to byte escapes when the text is not UTF-8.
 */
#include "cli/json.h"

#include <cmath>
#include <cstdio>

namespace cli {

namespace {

// Whether `text` is well-formed UTF-8 (shortest forms, no surrogates, up to U+10FFFF).
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            point = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            point = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            point = c & 0x07u;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text counts as invalid, not as a shorter
        // character.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            point = point << 6 | (d & 0x3Fu);
        }
        // E0 80 80 decodes to 0 and is rejected as overlong. ED A0 80 decodes to 0xD800 and is
        // rejected as a surrogate.
        if ((length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
            (length == 4 && (point < 0x10000 || point > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// A text that is not UTF-8 (a file name is bytes) has its bytes from 0x80 up written as
// \u0080..\u00FF, so the output is valid JSON whatever the name was.
void WriteString(std::string& out, std::string_view text) {
    const bool utf8 = IsUtf8(text);
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F || (u >= 0x80 && !utf8)) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04X", u);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

Json::Json(double value) : kind_(Kind::Number) {
    // NaN and infinities have no JSON form, so they are written as null.
    if (!std::isfinite(value)) {
        kind_ = Kind::Null;
        return;
    }
    char text[32];
    // Finite doubles always carry three decimals, so 1.5 is written as 1.500.
    std::snprintf(text, sizeof text, "%.3f", value);
    text_ = text;
}

Json Json::Object() { return Json(Kind::Object); }
Json Json::Array() { return Json(Kind::Array); }

// Keys are found by a linear search. Replacing a key keeps its original position, so a second
// set("a", …) updates the value without reordering.
Json& Json::set(std::string_view key, Json value) {
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            items_[i] = std::move(value);
            return *this;
        }
    }
    keys_.emplace_back(key);
    items_.push_back(std::move(value));
    return *this;
}

Json& Json::push(Json value) {
    items_.push_back(std::move(value));
    return *this;
}

Json& Json::merge(const Json& other) {
    // Keys of `other` that already exist are overwritten in place, and new ones are appended in
    // `other`'s order.
    for (size_t i = 0; i < other.keys_.size(); ++i) set(other.keys_[i], other.items_[i]);
    return *this;
}

std::string Json::dump() const {
    std::string out;
    write(out);
    return out;
}

void Json::write(std::string& out) const {
    switch (kind_) {
        case Kind::Null:
            out += "null";
            return;
        case Kind::Bool:
        case Kind::Number:
            out += text_;
            return;
        case Kind::String:
            WriteString(out, text_);
            return;
        case Kind::Array:
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i > 0) out += ',';
                items_[i].write(out);
            }
            out += ']';
            return;
        case Kind::Object:
            out += '{';
            // Only `items_` is counted here, with `keys_[i]` taken as the name of each member.
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i > 0) out += ',';
                WriteString(out, keys_[i]);
                out += ':';
                items_[i].write(out);
            }
            out += '}';
            return;
    }
}

}  // namespace cli
