#include "cli/console.h"

#include <sys/ioctl.h>

namespace cli {

void Console::line(std::string_view text) {
    clearRedrawn();
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

size_t Console::columns() const {
    winsize size{};
    if (!terminal_ || ::ioctl(::fileno(out_), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

void Console::redraw(std::string_view text) {
    if (!terminal_) return;
    // A line longer than the terminal would wrap, and the carriage return would then redraw
    // only its last row: the text is cut to the width the terminal has now.
    if (const size_t width = columns(); width > 1 && text.size() >= width) text = text.substr(0, width - 1);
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
