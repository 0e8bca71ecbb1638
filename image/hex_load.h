#pragma once
// Loading text image files into the buffer: Intel hex, Motorola S-records, Tektronix and
// extended Tektronix records, and plain ASCII hex. `options.type` selects the record syntax;
// a type without one (binary, Unknown) is refused before the file is opened.
//
// Hex records are placed by the address window (HexOffset, HexFileStart..HexFileEnd on the
// first address of each record) and folded by the device mask; quarnbatch has no window and
// folds by DeviceTop only. S-record and extended Tektronix addresses are first cut to 22 bits,
// the 4 MiB buffer. ASCII hex runs on from offset 0 with no window at all. Nothing is ever
// stored outside the buffer. What the load notices without stopping is counted, shown as one
// warning and returned in LoadOutcome: data whose address lies beyond the buffer (before any
// cut or mask), bytes left out, cut lines, bytes loaded twice with different values (the later
// value is kept), records of a type the format does not define (passed over), records loaded
// with a wrong checksum.
//
// Every record's checksum is tested (Intel: all records; S-records: S1, S2, S3; Tektronix: both
// checksums; extended Tektronix: every record but symbols). A record with a field that is not
// hex, or whose checksum is wrong, stores nothing and stops the load there with a message naming
// the file and the line; the records before it stay in the buffer. FileOptions::ignoreChecksums
// loads wrong checksums instead. A load that stores no byte at all fails too. Either way
// LoadOutcome::complete is false. End records end the load: Intel 01, S7/S8/S9, a Tektronix
// record of count 0 and an extended Tektronix record of type 8.
//
// Bounds: only regular files are read (input_file.h). A line is used up to its 1024th character
// and the rest of it is skipped without being kept, so a record must fit, checksum included
// (the longest record of every format does). A text file may hold at most TextFileLimit bytes:
// a larger one is refused before reading, and a file that grows past it while being read stops
// there as a failed load.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "image/file_types.h"
#include "image/image.h"
#include "image/text_lines.h"
#include "platform/window.h"

namespace image {

// 256 MiB: a 4 MiB image written one byte per Intel record takes about 60 MiB, so this leaves
// room for any real file (also one that holds more than the buffer, for the window to pick from)
// while a runaway file is stopped after a few seconds of reading.
inline constexpr uint64_t TextFileLimit = 256ull << 20;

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
