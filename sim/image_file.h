#pragma once
// A simulated chip's contents on disk: the raw bytes, exactly the part's size.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sim {

// Reads path into `into`. A missing file (or a symbolic link to one) is not an error
// (*found = false, `into` untouched); a file of another size is, and so is anything that is not
// a regular file (a folder, a FIFO, a device), which is refused without waiting on it.
std::optional<std::string> LoadImage(const std::string& path, std::span<uint8_t> into, bool* found);
// Writes whole or not at all, through a symbolic link to its target (platform::WriteWholeFile).
std::optional<std::string> SaveImage(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace sim
