#pragma once
// The image file formats as quarn names them (--format bin|ihex|srec|tek|ascii), which one a
// file to read holds (from its first bytes) and which one a file to write gets (from its name).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "image/file_types.h"

namespace cli {

// --format's words; "auto" is no format and gives none.
std::optional<image::FileType> FormatByName(std::string_view name);
// The word for a format: "bin", "ihex", "srec", "tek", "ascii".
std::string_view FormatName(image::FileType type);
// How people call it: "binary", "Intel hex", "Motorola S-records", "Tektronix hex", "ASCII hex".
std::string_view FormatTitle(image::FileType type);

// The format of a file from its first bytes. Text (printable ASCII and line ends, blanks and
// line ends before the first record passed over) that starts with ':' is Intel hex, with 'S'
// and a digit Motorola S-records, with '/' or '%' Tektronix hex, and text of nothing but hex
// digits and line ends ASCII hex. Any byte that is no text makes the file binary, as does an
// empty head. Other text gives none: it is no image a person means to program byte for byte
// (a README given by mistake); --format bin says otherwise.
std::optional<image::FileType> FormatOfContent(std::string_view head);
// The same for a file, from its first 4 KiB. None, with `error` saying why, when it cannot be
// read or is text of no known format.
std::optional<image::FileType> FormatOfFile(const std::filesystem::path& file, std::string& error);

// The format a file to be written gets from its extension, case-blind: .hex Intel hex;
// .s19 .s28 .s37 .srec .mot Motorola S-records; .tek Tektronix hex; anything else binary.
image::FileType FormatOfExtension(const std::filesystem::path& file);

}  // namespace cli
