#include "cli/console.h"

namespace cli {

void Console::line(std::string_view text) {
    clearRedrawn();
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void Console::redraw(std::string_view text) {
    if (!terminal_) return;
    // Carriage return, the text, then erase whatever a longer earlier text left on the line.
    std::fputc('\r', out_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputs("\033[K", out_);
    std::fflush(out_);
    redrawn_ = true;
}

void Console::clearRedrawn() {
    if (!redrawn_) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    redrawn_ = false;
}

}  // namespace cli
