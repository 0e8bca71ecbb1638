#pragma once
// The image file formats as quarn names them (--format bin|ihex|srec|tek|ascii) and which one a
// file to write gets (from its name). Which one a file to read holds is image/detect_format.h's
// to tell, the same for every program.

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

// The format a file to be written gets from its extension, case-blind: .hex Intel hex;
// .s19 .s28 .s37 .srec .mot Motorola S-records; .tek Tektronix hex; anything else binary.
image::FileType FormatOfExtension(const std::filesystem::path& file);

}  // namespace cli
