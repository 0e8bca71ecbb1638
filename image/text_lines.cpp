#include "image/text_lines.h"

#include <cerrno>
#include <cstring>

namespace image {
namespace {

constexpr size_t MinimumChunk = 1024;  // longer than any line the reader keeps

inline bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

size_t findLineEnd(const char* data, size_t from, size_t end) {
    for (size_t i = from; i < end; ++i)
        if (isLineEnd(data[i])) return i;
    return end;
}

}  // namespace

TextLineReader::TextLineReader(std::FILE* file, size_t chunkSize)
    : file_(file), storage_(chunkSize < MinimumChunk ? MinimumChunk : chunkSize) {
    data_ = storage_.data();
}

TextLineReader::TextLineReader(std::string_view text) : data_(text.data()), end_(text.size()) {}

bool TextLineReader::fill() {
    if (atEnd()) return false;
    size_t rest = end_ - pos_;
    if (pos_ > 0 && rest > 0) std::memmove(storage_.data(), storage_.data() + pos_, rest);
    pos_ = 0;
    end_ = rest;
    size_t got = std::fread(storage_.data() + end_, 1, storage_.size() - end_, file_);
    end_ += got;
    if (got == 0) {
        eof_ = true;
        if (std::ferror(file_)) readError_ = errno ? errno : EIO;
    }
    return got > 0;
}

bool TextLineReader::next(TextLine& line, size_t keep) {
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
        if (stop < end_) terminator = data_[stop];
        size_t length = (stop < end_ ? stop + 1 : end_) - pos_;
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
