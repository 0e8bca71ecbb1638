#pragma once
// One entry for the Load and Save buttons and quarnbatch's LOAD and SAVE commands: binary files
// for FileType::Binary, the text reader or writer for every other type.

#include "image/binary_file.h"
#include "image/hex_load.h"
#include "image/hex_save.h"

namespace image {

LoadOutcome LoadImageFile(Image& image, platform::Window& window, const std::filesystem::path& file,
                          FileOptions options);
SaveOutcome SaveImageFile(const Image& image, platform::Window& window, const std::filesystem::path& file,
                          FileOptions options);

}  // namespace image
