#pragma once
// Hexadecimal numbers as quarn reads them: what a person types (--range 0x100:1FF).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The hex digits at the front of `text` (either case), at least `minDigits` and at most
// `maxDigits` of them, taken off `text`; none, with `text` unchanged, when there are fewer.
std::optional<uint32_t> TakeHex(std::string_view& text, size_t minDigits, size_t maxDigits = 8);

// A whole text that is a hex number of one to eight digits, with or without 0x.
std::optional<uint32_t> ParseHex(std::string_view text);

// The same with an optional sign, within the 32-bit signed range (--offset -0x8000000).
std::optional<int32_t> ParseSignedHex(std::string_view text);

// A number as quarn's messages write it: 0x and `digits` upper-case digits ("0x001A0").
std::string HexText(uint32_t value, int digits = 5);

}  // namespace cli
