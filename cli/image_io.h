#pragma once
// Image files in and out for quarn's commands, over the core's loaders and savers: the format
// given or told from the content, the core's boxes held back (quarn reports the outcome
// itself), and one reason in words for anything that went wrong.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/terminal_window.h"
#include "image/file_types.h"
#include "image/image.h"

namespace cli {

struct LoadedImage {
    image::FileType type = image::FileType::Binary;
    image::LoadOutcome outcome;
};

// Loads `file` into `image`: in `format`, or the one its content shows. None, with `error`, when
// the file cannot be read, is text of no known format, or gives nothing to store.
std::optional<LoadedImage> LoadImage(image::Image& image, TerminalWindow& window,
                                     const std::filesystem::path& file, std::optional<image::FileType> format,
                                     image::FileVariant variant, std::string& error);

// Saves `image` (offsets 0..DeviceEnd) as `file` in `type`. The bytes written, or none with
// `error`.
std::optional<uint64_t> SaveImage(const image::Image& image, TerminalWindow& window,
                                  const std::filesystem::path& file, image::FileType type,
                                  image::FileVariant variant, std::string& error);

}  // namespace cli
