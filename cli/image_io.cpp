#include "cli/image_io.h"

#include "cli/file_format.h"
#include "image/image_files.h"
#include "image/input_file.h"

namespace cli {

std::optional<LoadedImage> LoadImage(image::Image& image, TerminalWindow& window,
                                     const std::filesystem::path& file, std::optional<image::FileType> format,
                                     image::FileVariant variant, std::string& error) {
    LoadedImage loaded;
    const auto type = format ? format : FormatOfFile(file, error);
    if (!type) return std::nullopt;
    loaded.type = *type;
    window.holdMessages(true);
    loaded.outcome = image::LoadImageFile(image, window, file, {variant, *type});
    window.holdMessages(false);
    if (loaded.outcome.loaded()) return loaded;
    error = loaded.outcome.error;
    if (error.empty()) {
        // The loaders say why only in their boxes when the file could not be opened.
        const image::InputFile probe(file);
        error = !probe ? probe.error() : file.string() + " holds nothing to program";
    }
    return std::nullopt;
}

std::optional<uint64_t> SaveImage(const image::Image& image, TerminalWindow& window,
                                  const std::filesystem::path& file, image::FileType type,
                                  image::FileVariant variant, std::string& error) {
    window.holdMessages(true);
    const image::SaveOutcome saved = image::SaveImageFile(image, window, file, {variant, type});
    window.holdMessages(false);
    if (saved.saved) return saved.bytesWritten;
    error = saved.error.empty() ? "cannot write " + file.string() : saved.error;
    return std::nullopt;
}

}  // namespace cli
