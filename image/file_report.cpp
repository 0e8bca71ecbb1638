/*
 * Sends load and save messages to the right place for each program. quarndesk and quarnwire show
 * them on the status line and in warning boxes, while quarnbatch adds every message to the top of
 * its log. Only status pumps the window's messages, so its text shows during a long load. failure
 * puts its text on the status line and in a warning box. progress writes the current address in
 * hex on the progress button and reports how far the load has got within the program's buffer.
 */
#include "image/file_report.h"

#include <algorithm>
#include <string>

#include "image/image.h"

namespace image {

void FileReport::status(std::string_view text) {
    switch (variant_) {
        case FileVariant::Desk:
        case FileVariant::Wire:
            window_.status(platform::StatusKind::Notice, text);
            break;
        case FileVariant::Batch:
            window_.addLog(text, platform::LogEnd::Top);
            break;
    }
    window_.processMessages();
}

void FileReport::problem(std::string_view text) {
    switch (variant_) {
        case FileVariant::Desk:
        case FileVariant::Wire:
            window_.warning(text, platform::BoxPlace::FileReport);
            break;
        case FileVariant::Batch:
            window_.addLog(text, platform::LogEnd::Top);
            break;
    }
}

void FileReport::failure(std::string_view text) {
    switch (variant_) {
        case FileVariant::Desk:
        case FileVariant::Wire:
            window_.status(platform::StatusKind::Failed, text);
            window_.warning(text, platform::BoxPlace::FileReport);
            break;
        case FileVariant::Batch:
            window_.addLog(text, platform::LogEnd::Top);
            break;
    }
}

void FileReport::detail(std::string_view text) {
    switch (variant_) {
        case FileVariant::Desk:
        case FileVariant::Wire:
            window_.status(platform::StatusKind::Notice, text);
            break;
        case FileVariant::Batch:
            window_.addLog(text, platform::LogEnd::Top);
            break;
    }
}

void FileReport::notLoaded(std::string_view detail, bool refusal) {
    // In quarndesk and quarnwire, a file that is not refused shows only the bare NotLoadedText and
    // leaves out the detail. quarnbatch, and any refusal, add the detail after a space.
    if (variant_ != FileVariant::Batch && !refusal) return problem(NotLoadedText);
    std::string text(NotLoadedText);
    text.append(" ").append(detail);
    problem(text);
}

void FileReport::progress(uint32_t address) {
    // quarndesk shows it on its Quit button, quarnbatch on its address button without prefix.
    char text[24];
    // 24 bytes hold the 8-character prefix plus at most 8 digits.
    char* p = text;
    if (variant_ != FileVariant::Batch) {
        for (char c : std::string_view("&Quit = ")) *p++ = c;
    }
    static constexpr char Digits[] = "0123456789ABCDEF";
    // The address has at least five digits and grows to as many as it needs, up to eight. For
    // example, 0xFF shows as "000FF" and 0x123456 as "123456".
    int digits = 5;
    while (digits < 8 && (address >> (4 * digits)) != 0) ++digits;
    for (int i = digits - 1; i >= 0; --i) *p++ = Digits[(address >> (4 * i)) & 0xF];
    window_.setCaption(platform::Control::ProgressButton,
                       std::string_view(text, static_cast<size_t>(p - text)));
    // A load fills the buffer upwards; its share is the address within the program's buffer.
    const uint64_t extent = variant_ == FileVariant::Wire ? WireBufferSize : DeskBufferSize;
    // The address is capped at the buffer size, so the load's share never goes past the whole
    // buffer. The address itself is also passed on uncapped.
    window_.progress({platform::Phase::Load, std::min<uint64_t>(address, extent), extent, address, 0, 1});
}

}  // namespace image
