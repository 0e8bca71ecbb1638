#pragma once
// Loading text image files into the buffer: Intel hex, Motorola S-records, Tektronix and
// extended Tektronix records, and plain ASCII hex. `options.type` selects the record syntax;
// a type without one (binary, Unknown) reads the file and stores nothing.
//
// Hex records are placed by the address window (HexOffset, HexFileStart..HexFileEnd on the
// first address of each record) and folded by the device mask; quarnbatch has no window and
// folds by DeviceTop only. ASCII hex runs on from offset 0 with no window at all. Nothing is
// ever stored outside the buffer: such bytes are counted and reported. A record with a field
// that is not hex stops the load there with a message naming the file and the line.

#include <filesystem>
#include <string_view>

#include "image/file_types.h"
#include "image/image.h"
#include "image/text_lines.h"
#include "platform/window.h"

namespace image {

LoadOutcome LoadHexFile(Image& image, platform::Window& window, const std::filesystem::path& file,
                        FileOptions options);

// The reader over lines from any source, after the "Loading" status; `name` stands for the
// file in messages.
LoadOutcome LoadHexLines(Image& image, platform::Window& window, TextLineReader& lines, std::string_view name,
                         FileOptions options);

// The same reader over text already in memory, status texts included.
LoadOutcome LoadHexText(Image& image, platform::Window& window, std::string_view text, std::string_view name,
                        FileOptions options);

}  // namespace image
