/*
 * Sends each load or save down one of two paths by file type; the binary path receives only
 * options.variant, the text path the whole options.
 */
#include "image/image_files.h"

namespace image {

LoadOutcome LoadImageFile(Image& image, platform::Window& window, const std::filesystem::path& file,
                          FileOptions options) {
    // Unknown goes on to the text reader, which refuses it before opening the file.
    if (options.type == FileType::Binary) return LoadBinaryFile(image, window, file, options.variant);
    return LoadHexFile(image, window, file, options);
}

SaveOutcome SaveImageFile(const Image& image, platform::Window& window, const std::filesystem::path& file,
                          FileOptions options) {
    if (options.type == FileType::Binary) return SaveBinaryFile(image, window, file, options.variant);
    return SaveHexFile(image, window, file, options);
}

}  // namespace image
