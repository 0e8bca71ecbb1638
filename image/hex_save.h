#pragma once
// Saving the buffer as a text image file: Intel hex, Motorola S-records (S2 with an S8 end) or
// ASCII hex, upper-case digits, CR LF line ends. Every save starts at buffer offset 0 and
// writes the offset as the file address, up to SaveLastOffset (binary_file.h).
//
// Intel files stay in the 16-bit segment form below 1 MiB; from 1 MiB on, where a segment can
// no longer reach, the writer resets the segment to 0 and switches to extended linear address
// records, which every Intel reader (this one included) takes back to the same offsets.
// Tektronix files are plain "/" records below 64 KiB and extended "%" records for anything
// larger (hex_save.cpp says why). A type without a writer (binary, Unknown) is refused before
// the file is touched; the file is written as binary_file.h says for every save.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image/file_types.h"
#include "image/image.h"
#include "platform/window.h"

namespace image {

SaveOutcome SaveHexFile(const Image& image, platform::Window& window, const std::filesystem::path& file,
                        FileOptions options);

// The text of a save of buffer offsets 0..last (clamped to the buffer) in the given format;
// empty for the types without a writer.
std::string FormatHexImage(const std::vector<uint8_t>& buffer, int64_t last, FileType type);

}  // namespace image
