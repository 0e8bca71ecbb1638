#pragma once
// Typed hexadecimal values: the key filter of the entry boxes and the reading of their text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace image {

inline constexpr char Backspace = '\b';

// True for the keys an entry box accepts: one of "1234567890ABCDEFabcdef", or Backspace.
bool IsEntryKey(char key);

// The result of reading a typed text: a value, or the conversion error the user is shown.
struct HexEntry {
    std::optional<uint64_t> value;
    std::string error;  // set when value is empty
};

// Reads the whole text as an unsigned hexadecimal number into 64 bits. An empty text, a
// character that is not a hex digit (only pasting can put one there) or a value too large for
// 64 bits gives a conversion error naming the text, never a crash.
HexEntry ReadHex64(std::string_view text);

// An address-window entry: the low 32 bits of the 64-bit reading, as the signed window value.
inline std::optional<int32_t> WindowValue(const HexEntry& entry) {
    if (!entry.value) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(*entry.value));
}

// The fill byte of "Fill Buffer With XX": the low 8 bits of the reading.
inline std::optional<uint8_t> FillValue(const HexEntry& entry) {
    if (!entry.value) return std::nullopt;
    return static_cast<uint8_t>(*entry.value);
}

// The window system's report of a text that does not convert.
std::string ConversionError(std::string_view text);

}  // namespace image
