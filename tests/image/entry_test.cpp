/*
 * Checks the hex entry helpers. IsEntryKey accepts only hex digits and backspace. ReadHex64 parses
 * text up to 64 bits, or returns a fixed "is not a valid integer value" message. WindowValue keeps
 * the low 32 bits as a signed value. FillValue keeps the low byte, or gives nullopt for bad text.
 */
#include "image/entry.h"

#include <gtest/gtest.h>

namespace {

TEST(Entry, AcceptsHexDigitsAndBackspaceOnly) {
    for (char c : std::string("1234567890ABCDEFabcdef\b")) EXPECT_TRUE(image::IsEntryKey(c)) << int(c);
    for (char c : std::string("gG- xX$\r\n")) EXPECT_FALSE(image::IsEntryKey(c)) << int(c);
}

TEST(Entry, ReadsHexKeepingTheLowThirtyTwoBits) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"1ff", 0x1FF},           {"0", 0},
        {"FFFFFFFF", -1},         {"123456789", 0x23456789},
        {"FFFFFFFFFFFFFFFF", -1}, {"00000000000000000001", 1},  // leading zeros do not overflow
    };
    for (const auto& c : cases) {
        auto entry = image::ReadHex64(c.text);
        EXPECT_EQ(image::WindowValue(entry), c.value) << c.text;
        EXPECT_TRUE(entry.error.empty());
    }
}

TEST(Entry, BadTextReportsAConversionError) {
    // Seventeen digits led by a 1 exceed 64 bits and fail, while twenty digits led by zeros pass;
    // a leading space or dollar sign is refused.
    for (const char* text : {"", "12G4", "$10", " 10", "10000000000000000"}) {
        auto entry = image::ReadHex64(text);
        EXPECT_FALSE(entry.value) << text;
        EXPECT_EQ(entry.error, "'" + std::string(text) + "' is not a valid integer value");
    }
}

TEST(Entry, FillByteTakesTheLowEightBits) {
    EXPECT_EQ(image::FillValue(image::ReadHex64("5")), 0x05);
    EXPECT_EQ(image::FillValue(image::ReadHex64("1A5")), 0xA5);
    EXPECT_EQ(image::FillValue(image::ReadHex64("zz")), std::nullopt);
}

}  // namespace
