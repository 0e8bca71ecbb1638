#include "cli/mismatch.h"

#include <cctype>

namespace cli {

namespace {

// Upper-case hex digits at the front of `text`, at least `minDigits` and at most eight.
std::optional<uint32_t> TakeHex(std::string_view& text, size_t minDigits, size_t maxDigits = 8) {
    size_t n = 0;
    uint32_t value = 0;
    while (n < text.size() && n < maxDigits) {
        const char c = text[n];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
        ++n;
    }
    if (n < minDigits) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

bool Take(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

}  // namespace

std::optional<Mismatch> ParseMismatchLine(std::string_view line) {
    Mismatch m;
    const auto first = TakeHex(line, 4);
    if (!first) return std::nullopt;
    m.address = *first;
    if (Take(line, " - ")) {
        const auto address = TakeHex(line, 4);
        if (!address) return std::nullopt;
        m.position = *first;
        m.address = *address;
    }
    if (!Take(line, " ")) return std::nullopt;
    Take(line, " ");
    if (!Take(line, "EXPECTED-")) return std::nullopt;
    const auto expected = TakeHex(line, 2, 2);
    if (!expected || !Take(line, " FOUND-")) return std::nullopt;
    const auto found = TakeHex(line, 2, 2);
    if (!found || !line.empty()) return std::nullopt;
    m.expected = static_cast<uint8_t>(*expected);
    m.found = static_cast<uint8_t>(*found);
    return m;
}

void MismatchTally::add(const Mismatch& mismatch) {
    ++count_;
    if (kept_.size() < KeptLimit) kept_.push_back(mismatch);
}

std::optional<Mismatch> MismatchTally::first() const {
    if (kept_.empty()) return std::nullopt;
    return kept_.front();
}

}  // namespace cli
