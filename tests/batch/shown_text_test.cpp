// What reaches the log, standard output and standard error of text from a command file.

#include "batch/shown_text.h"

#include <gtest/gtest.h>

#include <cctype>

namespace batch {
namespace {

// what names the case in test output and the test name; text is the input and shown is the
// expected escaped result.
struct ShownCase {
    const char* what;
    std::string text;
    std::string shown;
};

// Named in test output by its case, not by its bytes.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.what; }

class ShowsText : public testing::TestWithParam<ShownCase> {};

TEST_P(ShowsText, ControlCharactersEscapedTextKept) {
    EXPECT_EQ(ShownText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Log, ShowsText,
    testing::Values(ShownCase{"plain", "LOAD        1 Rom Image.bin", "LOAD        1 Rom Image.bin"},
                    ShownCase{"escape sequence", "VERFY\x1B[2J", "VERFY\\x1B[2J"},
                    ShownCase{"bell, tab, nul", std::string("A\a\tB\0C", 6), "A\\x07\\x09B\\x00C"},
                    ShownCase{"delete", "A\x7F", "A\\x7F"},
                    ShownCase{"utf-8 kept", "R\xC3\xA4tsel \xE2\x82\xAC", "R\xC3\xA4tsel \xE2\x82\xAC"},
                    ShownCase{"C1 control as UTF-8",
                              "A\xC2\x9B"
                              "1m",
                              "A\\xC2\\x9B1m"},
                    ShownCase{"lone C1 byte",
                              "A\x9B"
                              "1m",
                              "A\\x9B1m"},
                    ShownCase{"cut sequence", "A\xE2\x82", "A\\xE2\\x82"},
                    ShownCase{"overlong slash", "\xC0\xAF", "\\xC0\\xAF"}),
    [](const testing::TestParamInfo<ShownCase>& info) {
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
}  // namespace batch
