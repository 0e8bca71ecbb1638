#pragma once
// Image files in and out for quarn's commands, over the core's loaders and savers: the format
// given or told from the content, the core's boxes held back (quarn reports the outcome
// itself), and one reason in words for anything that went wrong.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/run_window.h"
#include "image/file_types.h"
#include "image/image.h"

namespace cli {

// How strictly a file is taken (the options that let quarn load what it otherwise refuses).
struct LoadRules {
    bool ignoreChecksums = false;       // --ignore-checksums: wrong checksums load, with a note
    bool allowOverlap = false;          // --allow-overlap: a byte loaded twice keeps the later value
    bool ignoreUnknownRecords = false;  // --ignore-unknown-records: such records are passed over
};

struct LoadedImage {
    image::FileType type = image::FileType::Binary;
    image::LoadOutcome outcome;
};

// Loads `file` into `image`: in `format`, or the one its content shows (image/detect_format.h).
// None, with `error`, when the file cannot be read, is text of no known format, gives nothing
// to store, or would be loaded other than it says: data beyond the image buffer (named by its
// first address), bytes loaded twice with different values, records of a type the format does
// not define (the last two unless `rules` allow them). Every warning of a load that is kept is
// a note on standard error; LoadWarningsJson gives them for --json. Messages name the file as
// `shownName` where it is given (standard input, for the copy quarn made of it).
std::optional<LoadedImage> LoadImage(image::Image& image, RunWindow& window,
                                     const std::filesystem::path& file, std::optional<image::FileType> format,
                                     image::FileVariant variant, const LoadRules& rules, std::string& error,
                                     const std::string& shownName = {});
Json LoadWarningsJson(const image::LoadOutcome& outcome);

// Saves `image` (offsets 0..DeviceEnd) as `file` in `type`. The bytes written, or none with
// `error`.
std::optional<uint64_t> SaveImage(const image::Image& image, RunWindow& window,
                                  const std::filesystem::path& file, image::FileType type,
                                  image::FileVariant variant, std::string& error);

}  // namespace cli
