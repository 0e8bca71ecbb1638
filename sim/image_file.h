#pragma once
// A simulated chip's contents on disk: the raw bytes, exactly the part's size.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sim {

// Reads path into `into`. A missing file is not an error (*found = false, `into` untouched);
// a file of another size is.
std::optional<std::string> loadImage(const std::string& path, std::span<uint8_t> into, bool* found);
// Writes atomically: a temporary file beside the target, then a rename over it.
std::optional<std::string> saveImage(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace sim
