#pragma once
// The format of an image file from its content: the one reading of a file's kind that every
// program uses (quarn's files without --format, a file dropped on quarndesk's window, and
// quarndesk's Load Buffer, which says so when the chosen file type is another). The first bytes
// tell the text formats apart, and anything that is not plain text is a binary image.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "image/file_types.h"

namespace image {

// How much of a file the detection reads.
inline constexpr size_t DetectHeadBytes = 4096;

// From the first bytes of a file (up to DetectHeadBytes; fewer for a short file):
// - a byte that is neither printable ASCII nor a line end, tab or form feed: Binary (an empty
//   file is an empty binary image);
// - text whose first character that is not blank is ':' Intel hex, 'S' and a digit Motorola
//   S-records, '/' or '%' Tektronix hex;
// - text of hex digits and line ends only: ASCII hex;
// - any other text, blank lines alone included: none (a note or a listing is no image).
std::optional<FileType> DetectFormat(std::string_view head);

struct Detection {
    std::optional<FileType> type;  // none when the file cannot be read or is text of no format
    std::string error;             // why, naming the file
};
// Reads the head of `file` (a regular file only, as the loaders do) and detects its format.
Detection DetectFileFormat(const std::filesystem::path& file);

}  // namespace image
