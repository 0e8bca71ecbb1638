#include "image/binary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "image/atomic_file.h"
#include "image/file_report.h"
#include "image/input_file.h"

namespace image {
namespace {

constexpr int64_t DeskBlockSize = 32768;
constexpr int64_t DeskReadLimit = 4194304;  // 128 blocks
constexpr int64_t WireBlockSize = 16384;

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
    InputFile input(file);
    if (!input) {
        report.notLoaded(input.error(), input.refused());
        return outcome;
    }
    outcome.opened = true;

    // quarnwire's buffer is filled from offset 0; the others start at BufferStart.
    const int64_t start = variant == FileVariant::Wire ? 0 : image.BufferStart;
    // How much of the file is meant for the buffer at all.
    const int64_t readLimit = variant == FileVariant::Desk   ? DeskReadLimit
                              : variant == FileVariant::Wire ? WireBlockSize
                                                             : INT64_MAX;
    // Only the file bytes [first, stop) land inside the buffer, and only they are read: a file
    // longer than the room is never read to its end.
    const int64_t first = start < 0 ? -start : 0;
    const int64_t stop = std::min(readLimit, static_cast<int64_t>(image.size()) - start);
    std::FILE* f = input.file();
    int readError = 0;
    bool atEnd = false;
    if (first < stop) {
        if (first > 0 && ::fseeko(f, static_cast<off_t>(first), SEEK_SET) != 0) readError = errno;
        for (int64_t index = first; readError == 0 && index < stop;) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(stop - index, DeskBlockSize));
            const size_t got = std::fread(&image.Buffer[static_cast<size_t>(start + index)], 1, want, f);
            outcome.bytesStored += got;
            index += static_cast<int64_t>(got);
            if (got < want) {
                if (std::ferror(f)) readError = errno ? errno : EIO;
                atEnd = true;
                break;
            }
        }
    }
    if (readError != 0) {
        outcome.error = "Error reading " + file.string() + ": " + std::strerror(readError);
        report.failure(outcome.error);
        return outcome;
    }

    // The bytes that were not stored: the rest of the file by its size. A file that does not know
    // its size and was not read to its end gets one byte probed, so the report never says "all"
    // when something was left.
    uint64_t fileBytes = input.size();
    const uint64_t readUpTo =
        outcome.bytesStored > 0 ? static_cast<uint64_t>(first) + outcome.bytesStored : 0;
    if (fileBytes < readUpTo) fileBytes = readUpTo;
    if (!atEnd && fileBytes <= readUpTo && readUpTo > 0 && std::fgetc(f) != EOF) fileBytes = readUpTo + 1;
    outcome.bytesDropped = fileBytes - outcome.bytesStored;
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
        file, std::string_view(reinterpret_cast<const char*>(image.Buffer.data()), length), ImageSaveWrite);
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
