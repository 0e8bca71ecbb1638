/*
 * Checks that FillBuffer sets every byte of the image buffer regardless of the device window, and
 * that FillBufferPrefix fills only the first given number of bytes and stops at the buffer's end.
 */
#include "image/fill.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Fill, CoversTheWholeBufferNotTheWindow) {
    image::Image im;
    im.DeviceStart = 0x100;
    im.DeviceEnd = 0x1FF;
    image::FillBuffer(im, 0xA5);
    EXPECT_TRUE(std::all_of(im.Buffer.begin(), im.Buffer.end(), [](uint8_t b) { return b == 0xA5; }));
}

TEST(Fill, PrefixLeavesTheRestAndStopsAtTheEnd) {
    image::Image im;
    image::FillBufferPrefix(im, 0x5A, 0x200000);
    EXPECT_EQ(im.Buffer[0x1FFFFF], 0x5A);
    EXPECT_EQ(im.Buffer[0x200000], 0x00);
    // A 16-byte image asked for a 2 MiB prefix: all 16 bytes are filled and nothing beyond them is
    // touched.
    image::Image small(16);
    image::FillBufferPrefix(small, 0x77, 0x200000);
    EXPECT_TRUE(std::all_of(small.Buffer.begin(), small.Buffer.end(), [](uint8_t b) { return b == 0x77; }));
}

}  // namespace
