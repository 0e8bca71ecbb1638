#pragma once
// The text of a log's lines in the order they came, packed into large blocks: a line costs its
// bytes and four more, no allocation of its own, and the oldest or the newest line goes again in
// constant time. A listing of millions of mismatches stays quick to add and small to keep.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace qtkit {

class LogLines {
public:
    void pushBack(std::string_view line);
    void popBack();
    void popFront();
    void clear();

    // Line `index` (0 the oldest kept); valid until the next change.
    std::string_view at(size_t index) const;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Bytes of all lines kept.
    size_t bytes() const { return bytes_; }

private:
    // Every block but the last holds LinesPerBlock lines (counting those popped from the front
    // of the first), so a line's block and place follow from its index alone.
    static constexpr size_t LinesPerBlock = 4096;
    struct Block {
        std::string text;
        std::vector<uint32_t> ends;  // where each line ends in `text`
        std::string_view line(size_t n) const;
    };

    std::deque<Block> blocks_;
    size_t skipped_ = 0;  // lines popped from the front of the first block
    size_t size_ = 0;
    size_t bytes_ = 0;
};

}  // namespace qtkit
