#pragma once
// Lines of a text image file, as the hex reader sees them.
//
// A line runs up to and including its first carriage return or line feed, so a CR LF file
// yields each record followed by a line holding only the line feed (which matches no record).
// The reader never uses more than the first few hundred characters of a line, so a line is
// handed out cut to `keep` characters, with a flag when more were dropped; arbitrarily long
// lines cost no memory. Line numbers count CR LF as one line end, as an editor does.

#include <cstddef>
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
    // Reads from an open file (not owned), in chunks of `chunkSize` bytes (at least 1 KiB).
    explicit TextLineReader(std::FILE* file, size_t chunkSize = 256 * 1024);
    // Reads from text already in memory (which must outlive the reader).
    explicit TextLineReader(std::string_view text);

    // The next line, cut to `keep` characters; false at the end of the text. The view stays
    // valid until the next call.
    bool next(TextLine& line, size_t keep);
    // A read error of the file (errno value), 0 if none.
    int readError() const { return readError_; }

private:
    bool fill();  // moves the unread rest to the front and reads more; false at the end
    bool atEnd() const { return file_ == nullptr || eof_; }

    std::FILE* file_ = nullptr;
    bool eof_ = false;
    int readError_ = 0;
    std::vector<char> storage_;  // the chunk buffer of a file reader
    std::string longLine_;       // the kept part of a line longer than the chunk
    const char* data_ = nullptr;
    size_t pos_ = 0;
    size_t end_ = 0;
    size_t lineNumber_ = 0;
    bool lastEndedWithCr_ = false;
};

}  // namespace image
