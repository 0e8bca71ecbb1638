#include "image/text_lines.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace image {
namespace {

constexpr size_t MinimumChunk = 1024;  // longer than any line the reader keeps

inline bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// The bytes of the word equal to LF or CR, as their high bits: the usual test for a zero byte
// on the word xor'ed with each. Exact for the lowest such byte (a borrow can mark bytes above
// it too, never below), which is all that is asked of it.
uint64_t lineEndsIn(uint64_t word) {
    constexpr uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
    const uint64_t lf = word ^ (Ones * '\n');
    const uint64_t cr = word ^ (Ones * '\r');
    return (((lf - Ones) & ~lf) | ((cr - Ones) & ~cr)) & Highs;
}

size_t findLineEnd(const char* data, size_t from, size_t end) {
    size_t i = from;
    // Eight bytes at a time; a little-endian word has its first byte lowest.
    if constexpr (std::endian::native == std::endian::little) {
        for (uint64_t word; i + 8 <= end; i += 8) {
            std::memcpy(&word, data + i, 8);
            if (const uint64_t ends = lineEndsIn(word))
                return i + static_cast<size_t>(std::countr_zero(ends)) / 8;
        }
    }
    for (; i < end; ++i)
        if (isLineEnd(data[i])) return i;
    return end;
}

}  // namespace

TextLineReader::TextLineReader(std::FILE* file, size_t chunkSize, uint64_t byteLimit)
    : file_(file),
      byteLimit_(std::min(byteLimit, NoByteLimit)),
      storage_(chunkSize < MinimumChunk ? MinimumChunk : chunkSize) {
    data_ = storage_.data();
}

TextLineReader::TextLineReader(std::string_view text, uint64_t byteLimit)
    : byteLimit_(std::min(byteLimit, NoByteLimit)), data_(text.data()), end_(text.size()) {}

bool TextLineReader::fill() {
    if (atEnd()) return false;
    size_t rest = end_ - pos_;
    if (pos_ > 0 && rest > 0) std::memmove(storage_.data(), storage_.data() + pos_, rest);
    base_ += pos_;
    pos_ = 0;
    end_ = rest;
    // One byte past the bound is enough to know that the text goes on past it.
    const uint64_t readSoFar = base_ + end_;
    const uint64_t allowed = readSoFar <= byteLimit_ ? byteLimit_ + 1 - readSoFar : 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(storage_.size() - end_, allowed));
    size_t got = want > 0 ? std::fread(storage_.data() + end_, 1, want, file_) : 0;
    end_ += got;
    if (got == 0) {
        eof_ = true;
        if (want > 0 && std::ferror(file_)) readError_ = errno ? errno : EIO;
    }
    return got > 0;
}

bool TextLineReader::withinLimit(size_t lineEnd) {
    if (base_ + lineEnd <= byteLimit_) return true;
    overLimit_ = true;
    pos_ = end_;
    eof_ = true;
    return false;
}

bool TextLineReader::next(TextLine& line, size_t keep) {
    if (overLimit_) return false;
    if (pos_ == end_ && !fill()) return false;

    size_t stop = findLineEnd(data_, pos_, end_);
    while (stop == end_ && !atEnd() && end_ - pos_ < storage_.size()) {
        size_t scanned = end_ - pos_;
        if (!fill()) break;
        stop = findLineEnd(data_, pos_ + scanned, end_);
    }

    std::string_view text;
    bool truncated = false;
    char terminator = 0;
    if (stop < end_ || atEnd()) {
        size_t length = (stop < end_ ? stop + 1 : end_) - pos_;
        if (!withinLimit(pos_ + length)) return false;
        if (stop < end_) terminator = data_[stop];
        truncated = length > keep;
        text = std::string_view(data_ + pos_, truncated ? keep : length);
        pos_ += length;
    } else {
        // A line longer than the whole chunk: keep its head, skip the rest up to its end.
        longLine_.assign(data_ + pos_, keep < end_ - pos_ ? keep : end_ - pos_);
        truncated = true;
        pos_ = end_;
        for (;;) {
            if (pos_ == end_ && !fill()) break;
            size_t e = findLineEnd(data_, pos_, end_);
            if (e < end_) {
                terminator = data_[e];
                pos_ = e + 1;
                break;
            }
            pos_ = end_;
        }
        if (!withinLimit(pos_)) return false;
        text = longLine_;
    }

    // A line feed straight after a carriage return ends the same editor line.
    bool continuesCrLf = lastEndedWithCr_ && text.size() == 1 && text[0] == '\n';
    if (!continuesCrLf) ++lineNumber_;
    lastEndedWithCr_ = terminator == '\r';

    line.text = text;
    line.truncated = truncated;
    line.number = lineNumber_;
    return true;
}

}  // namespace image
