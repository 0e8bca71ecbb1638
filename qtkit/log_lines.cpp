/*
 * Keeps log lines in blocks, each holding one string of their text and a vector of end offsets. at
 * finds a line's block and place by division, with skipped_ counting lines popped from the first
 * block. Popping from either end shrinks or drops a block, and emptying the store resets
 * everything.
 */
#include "qtkit/log_lines.h"

namespace qtkit {

std::string_view LogLines::Block::line(size_t n) const {
    const size_t begin = n == 0 ? 0 : ends[n - 1];
    return std::string_view(text).substr(begin, ends[n] - begin);
}

void LogLines::pushBack(std::string_view line) {
    // A new block starts when the last one is full; reserving keeps its ends vector from
    // reallocating.
    if (blocks_.empty() || blocks_.back().ends.size() == LinesPerBlock) {
        blocks_.emplace_back();
        blocks_.back().ends.reserve(LinesPerBlock);
    }
    Block& block = blocks_.back();
    block.text.append(line);
    block.ends.push_back(static_cast<uint32_t>(block.text.size()));
    ++size_;
    bytes_ += line.size();
}

void LogLines::popBack() {
    if (size_ == 0) return;
    Block& block = blocks_.back();
    bytes_ -= block.line(block.ends.size() - 1).size();
    block.ends.pop_back();
    block.text.resize(block.ends.empty() ? 0 : block.ends.back());
    --size_;
    if (size_ == 0) {
        // Emptying resets skipped_, so the next block starts the index arithmetic afresh.
        clear();
    } else if (block.ends.empty()) {
        blocks_.pop_back();
    }
}

void LogLines::popFront() {
    if (size_ == 0) return;
    bytes_ -= blocks_.front().line(skipped_).size();
    ++skipped_;
    --size_;
    if (size_ == 0) {
        clear();
    } else if (skipped_ == blocks_.front().ends.size()) {
        blocks_.pop_front();
        skipped_ = 0;
    }
}

void LogLines::clear() {
    blocks_.clear();
    skipped_ = 0;
    size_ = 0;
    bytes_ = 0;
}

std::string_view LogLines::at(size_t index) const {
    const size_t place = index + skipped_;
    return blocks_[place / LinesPerBlock].line(place % LinesPerBlock);
}

}  // namespace qtkit
