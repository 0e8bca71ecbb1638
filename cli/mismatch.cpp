/*
 * Counts every mismatch reported but stores only the first KeptLimit, so memory stays bounded on
 * long failures.
 */
#include "cli/mismatch.h"

namespace cli {

void MismatchTally::add(const Mismatch& mismatch) {
    ++count_;
    if (kept_.size() < KeptLimit) kept_.push_back(mismatch);
}

std::optional<Mismatch> MismatchTally::first() const {
    if (kept_.empty()) return std::nullopt;
    return kept_.front();
}

}  // namespace cli
