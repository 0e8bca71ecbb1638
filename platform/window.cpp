#include "platform/window.h"

#include "platform/hex_text.h"

namespace platform {

namespace {

// A negative value shows as its 32-bit pattern, as the windows show a signed address.
std::string HexDigits(std::int64_t value, int digits) {
    return Hex(static_cast<std::uint32_t>(value), digits);
}

}  // namespace

std::string DifferenceLine(const Difference& d) {
    std::string where;
    if (d.position)
        where = HexDigits(*d.position, 5) + " - " + HexDigits(d.address, 4);
    else
        where = HexDigits(d.address, d.phase == Phase::Blank ? 4 : 5);
    return where + "  EXPECTED-" + HexDigits(d.expected, 2) + " FOUND-" + HexDigits(d.found, 2);
}

void Window::status(StatusKind, std::string_view text) { setCaption(Control::StatusLine, text); }

void Window::progress(const Progress& p) { showProgress(p.done, p.total); }

void Window::difference(const Difference& d) { addLog(DifferenceLine(d), LogEnd::Top); }

}  // namespace platform
