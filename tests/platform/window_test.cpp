/*
 * Checks the log line platform::DifferenceLine builds for a blank or verify difference: the hex
 * address, then the expected and found bytes.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

using platform::Difference;
using platform::Phase;

// The log lines a difference shows as, where a window keeps the default.
TEST(WindowDefaults, ADifferenceIsListedAsTheWindowsAlwaysListedIt) {
    struct Case {
        Difference difference;
        const char* line;
    };
    // Blank addresses pad to four hex digits and verify ones to five, while wider ones print
    // whole; a second address comes first, followed by the first in four digits.
    const Case cases[] = {
        {{Phase::Blank, 0x1A0, std::nullopt, 0xFF, 0x7E}, "01A0  EXPECTED-FF FOUND-7E"},
        {{Phase::Blank, 0x3FFFF, std::nullopt, 0xFF, 0x00}, "3FFFF  EXPECTED-FF FOUND-00"},
        {{Phase::Verify, 0x12, std::nullopt, 0x41, 0xFF}, "00012  EXPECTED-41 FOUND-FF"},
        {{Phase::Verify, 0x10, 0x20, 0x41, 0xFF}, "00020 - 0010  EXPECTED-41 FOUND-FF"},
        {{Phase::Verify, 0x3FFFFF, std::nullopt, 0x00, 0x01}, "3FFFFF  EXPECTED-00 FOUND-01"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::DifferenceLine(c.difference), c.line);
}

}  // namespace
