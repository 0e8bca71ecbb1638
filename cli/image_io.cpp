/*
 * Loads and saves image files for the commands. The core's messages are held back while they run,
 * so each failure comes out as one sentence in `error`. LoadImage first settles the format, from
 * the option or by detection. It then loads and, for a load that succeeded, asks Refusal whether
 * the result departs from what the file says. SaveImage only wraps the core's save and fills in a
 * default reason.
 */
#include "cli/image_io.h"

#include "cli/hex_digits.h"
#include "cli/wording.h"
#include "image/detect_format.h"
#include "image/image_files.h"
#include "image/input_file.h"

namespace cli {

namespace {

// Why a file that loaded is not used as it was loaded, if it is not.
std::optional<std::string> Refusal(const std::string& name, const image::LoadOutcome& outcome,
                                   const image::Image& image, const LoadRules& rules) {
    // Data beyond the buffer is refused whatever the rules say, and before overlaps or unknown
    // records are looked at. For an address 0x10 below 0 the message reads "-0x00010". For 0x20000
    // it also suggests "--offset -0x20000".
    if (outcome.firstBeyond) {
        const int64_t at = *outcome.firstBeyond;
        return name + " holds data at address " + (at < 0 ? "-" : "") +
               HexText(static_cast<uint32_t>(at < 0 ? -at : at)) + ", beyond the image's last address " +
               HexText(image.size() - 1) + "; it was not loaded. --offset moves a hex file's addresses" +
               (at > 0 ? " (--offset -" + HexText(static_cast<uint32_t>(at)) + " puts that address at 0)"
                       : "");
    }
    // Only the first overlapping offset and its line are named; `allowOverlap` lets the load stand
    // with the later values.
    if (outcome.firstOverlap && !rules.allowOverlap)
        return name + ", line " + std::to_string(outcome.overlapLine) + ", loads image offset " +
               HexText(*outcome.firstOverlap) +
               " again with another value; it was not loaded (--allow-overlap keeps the later value)";
    // Unknown records give the line of the first one and the total count.
    if (outcome.unknownRecords > 0 && !rules.ignoreUnknownRecords)
        return name + ", line " + std::to_string(outcome.firstUnknownLine) +
               ", holds a record of a type the format does not define (" +
               std::to_string(outcome.unknownRecords) +
               " in all); it was not loaded (--ignore-unknown-records passes such records over)";
    return std::nullopt;
}

}  // namespace

Json LoadWarningsJson(const image::LoadOutcome& outcome) {
    Json list = Json::Array();
    for (const std::string& warning : outcome.warnings) list.push(warning);
    return list;
}

std::optional<LoadedImage> LoadImage(image::Image& image, RunWindow& window,
                                     const std::filesystem::path& file, std::optional<image::FileType> format,
                                     image::FileVariant variant, const LoadRules& rules, std::string& error,
                                     const std::string& shownName) {
    const std::string name = shownName.empty() ? file.string() : shownName;
    LoadedImage loaded;
    std::optional<image::FileType> type = format;
    // Detection runs only when no format was given, so --format also skips content sniffing.
    if (!type) {
        const image::Detection detection = image::DetectFileFormat(file);
        type = detection.type;
        if (!type) {
            error = detection.error;
            // Text of no format may still be meant byte for byte; only the user can say so.
            if (image::InputFile(file)) error += "; --format names its format (bin writes it byte for byte)";
            return std::nullopt;
        }
    }
    loaded.type = *type;
    // The core's own messages are held only for the length of the load call, so the window reports
    // normally again before any refusal or warning is written.
    window.holdMessages(true);
    loaded.outcome = image::LoadImageFile(image, window, file, {variant, *type, rules.ignoreChecksums});
    window.holdMessages(false);
    const image::LoadOutcome& outcome = loaded.outcome;
    // A load can succeed and still be refused. In that case the image may already hold the loaded
    // bytes, but no LoadedImage is returned.
    if (outcome.loaded()) {
        if (auto refusal = Refusal(name, outcome, image, rules)) {
            error = *refusal;
            return std::nullopt;
        }
        // What was loaded other than the file says is no progress note: -q does not hide it.
        for (const std::string& warning : outcome.warnings) window.warnUnlessJson(name + ": " + warning);
        return loaded;
    }
    error = outcome.error;
    // An empty error from a failed load means either the file could not be opened or it held no
    // data. Opening it again tells which.
    if (error.empty()) {
        // The loaders say why only in their boxes when the file could not be opened.
        const image::InputFile probe(file);
        error = !probe ? probe.error() : name + " holds nothing to program";
    }
    return std::nullopt;
}

std::optional<uint64_t> SaveImage(const image::Image& image, RunWindow& window,
                                  const std::filesystem::path& file, image::FileType type,
                                  image::FileVariant variant, std::string& error) {
    window.holdMessages(true);
    const image::SaveOutcome saved = image::SaveImageFile(image, window, file, {variant, type});
    window.holdMessages(false);
    if (saved.saved) return saved.bytesWritten;
    // A failed save that gave no reason still gets one naming the file.
    error = saved.error.empty() ? "cannot write " + file.string() : saved.error;
    return std::nullopt;
}

}  // namespace cli
