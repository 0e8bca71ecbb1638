#pragma once
// Numbers as every window, log line and message shows them: upper-case hexadecimal, padded with
// zeros to at least `minDigits` digits (more when the value needs them). The one formatter of the
// suite: each place keeps its own width ("0378", "Device End=7FFF", "EXPECTED-41").

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform {

std::string Hex(uint64_t value, int minDigits);

// A signed value shows as the bit pattern of its own width (-1 as an int32_t is FFFFFFFF), as a
// typed entry stored it.
template <std::signed_integral T>
std::string Hex(T value, int minDigits) {
    return Hex(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), minDigits);
}

}  // namespace platform
