#pragma once
// Lines of a text image file, as the hex reader sees them.
//
// A line runs up to and including its first carriage return or line feed, so a CR LF file
// yields each record followed by a line holding only the line feed (which matches no record).
// The reader never uses more than the first few hundred characters of a line, so a line is
// handed out cut to `keep` characters, with a flag when more were dropped; arbitrarily long
// lines cost no memory. Line numbers count CR LF as one line end, as an editor does. A bound on
// the text's size stops a reader of an endless or huge file: it reads at most one byte past it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace image {

struct TextLine {
    std::string_view text;   // at most `keep` characters, the line end included when it fits
    bool truncated = false;  // the line held more than `keep` characters
    size_t number = 0;       // 1-based line number for messages
};

class TextLineReader {
public:
    // No bound on the text's size.
    static constexpr uint64_t NoByteLimit = UINT64_MAX / 2;

    // Reads from an open file (not owned), in chunks of `chunkSize` bytes (at least 1 KiB).
    // Reading stops after `byteLimit` bytes: a line is handed out only if it ends within them.
    explicit TextLineReader(std::FILE* file, size_t chunkSize = 256 * 1024, uint64_t byteLimit = NoByteLimit);
    // Reads from text already in memory (which must outlive the reader), with the same bound.
    explicit TextLineReader(std::string_view text, uint64_t byteLimit = NoByteLimit);

    // The next line, cut to `keep` characters; false at the end of the text or at the bound. The
    // view stays valid until the next call.
    bool next(TextLine& line, size_t keep);
    // A read error of the file (errno value), 0 if none.
    int readError() const { return readError_; }
    // The text held more than `byteLimit` bytes; the line that crossed the bound was not handed out.
    bool overLimit() const { return overLimit_; }
    uint64_t byteLimit() const { return byteLimit_; }

private:
    bool fill();  // moves the unread rest to the front and reads more; false at the end
    bool atEnd() const { return file_ == nullptr || eof_; }
    // Refuses a line whose end (exclusive, an index into data_) lies past the bound.
    bool withinLimit(size_t lineEnd);

    std::FILE* file_ = nullptr;
    bool eof_ = false;
    int readError_ = 0;
    uint64_t byteLimit_ = NoByteLimit;
    bool overLimit_ = false;
    std::vector<char> storage_;  // the chunk buffer of a file reader
    std::string longLine_;       // the kept part of a line longer than the chunk
    const char* data_ = nullptr;
    uint64_t base_ = 0;  // the text offset of data_[0]
    size_t pos_ = 0;
    size_t end_ = 0;
    size_t lineNumber_ = 0;
    bool lastEndedWithCr_ = false;
};

}  // namespace image
