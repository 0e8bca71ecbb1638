#pragma once
// The core tells its window of each byte that differs from what it should be (the blank check,
// a verify, quarnwire's scans). quarn keeps a tally of them as they come, so a failure can say
// where it is and how far it goes without holding millions of them.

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
