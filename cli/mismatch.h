#pragma once
// The core lists each byte that differs from what it should be as a log line: the blank check
// "01A0  EXPECTED-FF FOUND-7E", the verify "00012  EXPECTED-41 FOUND-FF" (in the word lanes
// "00020 - 0010  EXPECTED-41 FOUND-FF", the buffer position first), quarnwire's
// "0010 EXPECTED-FF FOUND-7E". quarn reads those lines back as they come and keeps a tally, so
// a failure can say where it is and how far it goes without holding millions of lines.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cli {

struct Mismatch {
    uint32_t address = 0;              // the device address
    std::optional<uint32_t> position;  // the buffer position, in the word lanes
    uint8_t expected = 0;
    uint8_t found = 0;
};

// A mismatch line, or none for any other log line.
std::optional<Mismatch> ParseMismatchLine(std::string_view line);

class MismatchTally {
public:
    static constexpr size_t KeptLimit = 100;

    void reset() { *this = MismatchTally{}; }
    void add(const Mismatch& mismatch);

    uint64_t count() const { return count_; }
    // The first `KeptLimit` in the order the scan found them (ascending addresses).
    const std::vector<Mismatch>& kept() const { return kept_; }
    std::optional<Mismatch> first() const;

private:
    uint64_t count_ = 0;
    std::vector<Mismatch> kept_;
};

}  // namespace cli
