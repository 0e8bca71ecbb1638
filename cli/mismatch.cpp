#include "cli/mismatch.h"

#include "cli/hex_digits.h"

namespace cli {

namespace {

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
