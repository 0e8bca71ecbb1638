#pragma once
// Numbers as quarnwire shows them: upper-case hexadecimal with a minimum number of digits.

#include <cstdint>
#include <cstdio>
#include <string>

namespace wire {

inline std::string Hex(uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

}  // namespace wire
