#pragma once
// Standard error as quarn writes it: whole lines, and on a terminal one line that keeps being
// redrawn (the progress bar), which a whole line clears before it is written.

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace cli {

class Console {
public:
    Console(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

    bool terminal() const { return terminal_; }
    // The terminal's width now, or 0 when it is unknown (or no terminal).
    size_t columns() const;
    // One line, after the redrawn line is cleared.
    void line(std::string_view text);
    // Redraws the one changing line (terminals only; elsewhere nothing is written).
    void redraw(std::string_view text);
    void clearRedrawn();

private:
    std::FILE* out_;
    bool terminal_;
    bool redrawn_ = false;
};

}  // namespace cli
