#include "image/binary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/atomic_file.h"
#include "image/file_report.h"

namespace image {
namespace {

constexpr size_t DeskBlockSize = 32768;
constexpr uint64_t DeskReadLimit = 4194304;  // 128 blocks
constexpr size_t WireBlockSize = 16384;

std::string droppedText(const std::filesystem::path& file, uint64_t dropped, const Image& image) {
    return "Loading " + file.string() + ": " + std::to_string(dropped) + " bytes lay outside the buffer of " +
           std::to_string(image.size()) + " bytes and were not loaded.";
}

}  // namespace

int64_t SaveLastOffset(const Image& image, FileVariant variant) {
    bool wordWide = variant == FileVariant::Desk && (image.SplitMode == 1 || image.SplitMode == 2);
    int64_t end = image.DeviceEnd;
    return wordWide ? 2 * end + 1 : end;
}

LoadOutcome LoadBinaryFile(Image& image, platform::Window& window, const std::filesystem::path& file,
                           FileVariant variant) {
    FileReport report(window, variant);
    LoadOutcome outcome;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        const int openError = errno;
        if (variant == FileVariant::Batch)
            report.problem(std::string(NotLoadedText) + " " + file.string() + ": " +
                           std::strerror(openError));
        else
            report.problem(NotLoadedText);
        return outcome;
    }
    outcome.opened = true;

    // quarnwire's buffer is filled from offset 0; the others start at BufferStart.
    const int64_t start = variant == FileVariant::Wire ? 0 : image.BufferStart;
    // How much of the file is meant for the buffer at all; the rest is counted as dropped.
    const uint64_t readLimit = variant == FileVariant::Desk   ? DeskReadLimit
                               : variant == FileVariant::Wire ? WireBlockSize
                                                              : UINT64_MAX;
    std::vector<uint8_t> block(DeskBlockSize);
    uint64_t total = 0;
    int readError = 0;
    for (;;) {
        size_t got = std::fread(block.data(), 1, block.size(), f);
        if (got == 0) {
            if (std::ferror(f)) readError = errno ? errno : EIO;
            break;
        }
        for (size_t i = 0; i < got; ++i) {
            uint64_t index = total + i;
            int64_t position = start + static_cast<int64_t>(index);
            if (index < readLimit && image.holds(position)) {
                image.Buffer[static_cast<size_t>(position)] = block[i];
                ++outcome.bytesStored;
            } else {
                ++outcome.bytesDropped;
            }
        }
        total += got;
    }
    std::fclose(f);

    if (readError != 0) {
        outcome.error = "Error reading " + file.string() + ": " + std::strerror(readError);
        report.failure(outcome.error);
        return outcome;
    }
    outcome.complete = true;
    if (outcome.bytesDropped > 0) report.problem(droppedText(file, outcome.bytesDropped, image));
    return outcome;
}

SaveOutcome SaveBinaryFile(const Image& image, platform::Window& window, const std::filesystem::path& file,
                           FileVariant variant) {
    FileReport report(window, variant);
    SaveOutcome outcome;
    const int64_t last = SaveLastOffset(image, variant);
    const int64_t bufferLast = static_cast<int64_t>(image.size()) - 1;
    const int64_t end = std::min(last, bufferLast) + 1;  // bytes to write
    const size_t length = end > 0 ? static_cast<size_t>(end) : 0;

    AtomicWriteResult written = WriteFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(image.Buffer.data()), length));
    if (!written.ok) {
        outcome.error = "Error... File was Not Saved... " + written.error;
        report.failure(outcome.error);
        return outcome;
    }
    outcome.saved = true;
    outcome.bytesWritten = length;
    if (last > bufferLast)
        report.problem("Saving " + file.string() + ": the device range ends past the buffer; only the " +
                       std::to_string(length) + " bytes of the buffer were saved.");
    return outcome;
}

}  // namespace image
