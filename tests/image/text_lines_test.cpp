// Lines as the hex reader sees them, against a plain model: a line ends at its first CR or LF
// (which it keeps), is cut to `keep` characters, and CR LF counts as one line end in the
// numbering. The reader looks for line ends eight bytes at a time, so the texts put every kind
// of end at every place within those words and across the chunks a file is read in.

#include "image/text_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Line {
    std::string text;
    bool truncated;
    size_t number;
    bool operator==(const Line&) const = default;
};

std::vector<Line> Model(const std::string& text, size_t keep) {
    std::vector<Line> lines;
    size_t number = 0;
    bool afterCr = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find_first_of("\r\n", at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (!(afterCr && line == "\n")) ++number;
        afterCr = line.back() == '\r';
        lines.push_back({line.substr(0, keep), line.size() > keep, number});
        at = end;
    }
    return lines;
}

std::vector<Line> Read(image::TextLineReader& reader, size_t keep) {
    std::vector<Line> lines;
    image::TextLine line;
    while (reader.next(line, keep)) lines.push_back({std::string(line.text), line.truncated, line.number});
    return lines;
}

TEST(TextLines, EveryLineEndAnywhereInTheTextAndAcrossChunks) {
    std::mt19937 rng(3);
    const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
    for (int round = 0; round < 40; ++round) {
        std::string text;
        while (text.size() < 6000) {
            // Mostly short lines of every length, now and then one longer than a chunk.
            const size_t length = rng() % 50 == 0 ? 1500 + rng() % 600 : rng() % 24;
            // Any byte but a line end, the ones next to CR and LF and those with the top bit set
            // included.
            for (size_t i = 0; i < length; ++i) {
                char c = static_cast<char>(rng() % 4 ? '0' + rng() % 43 : rng() % 256);
                text += c == '\r' || c == '\n' ? '\x0B' : c;
            }
            text += ends[rng() % 5];
        }
        if (round % 2) text.resize(text.size() - 1 - rng() % 3);  // the last line without its end
        for (size_t keep : {size_t{8}, size_t{513}}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", keep " + std::to_string(keep));
            const auto expected = Model(text, keep);
            image::TextLineReader inMemory(std::string_view{text});
            EXPECT_EQ(Read(inMemory, keep), expected);
            std::FILE* file = ::fmemopen(text.data(), text.size(), "rb");
            ASSERT_TRUE(file);
            image::TextLineReader chunked(file, 1024);
            EXPECT_EQ(Read(chunked, keep), expected);
            std::fclose(file);
        }
    }
}

}  // namespace
