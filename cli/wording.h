#pragma once
// Small pieces of quarn's messages and name matching, shared by its commands.

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// "1 byte", "4096 bytes".
inline std::string BytesText(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Device and type names compare without case.
inline std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace cli
