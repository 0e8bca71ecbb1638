#include "image/checksum.h"

#include <gtest/gtest.h>

namespace {

using image::Image;

TEST(Checksum, SumsTheWindowInSixteenBits) {
    Image im;
    std::fill(im.Buffer.begin(), im.Buffer.begin() + 0x8000, 0xFF);
    im.DeviceEnd = 0x7FFF;
    EXPECT_EQ(image::WindowChecksum(im), 0x8000);  // 32768 * 255 mod 65536
    EXPECT_EQ(image::ChecksumCaption(image::WindowChecksum(im)), "CheckSum=8000");
}

TEST(Checksum, WordModesSumDoubledOffsetsAndIgnoreBufferStart) {
    Image im;
    im.Buffer[0] = 1;
    im.Buffer[0xFFFF] = 2;
    im.Buffer[0x10000] = 4;  // just past the doubled window
    im.DeviceEnd = 0x7FFF;
    im.BufferStart = 0x1000;
    im.SplitMode = 1;
    EXPECT_EQ(image::WindowChecksum(im), 3);
    im.SplitMode = 0;
    EXPECT_EQ(image::WindowChecksum(im), 1);
}

TEST(Checksum, EmptyRangeGivesZero) {
    Image im;
    im.Buffer[5] = 9;
    im.DeviceStart = 6;
    im.DeviceEnd = 5;
    EXPECT_EQ(image::WindowChecksum(im), 0);
    EXPECT_EQ(image::ChecksumCaption(0), "CheckSum=0000");
}

// The largest window a word mode can name runs far past the 4 MiB buffer; the sum stops at the
// buffer's last byte and never reads beyond it (ASan would catch a stray read).
TEST(Checksum, StopsAtTheBufferEnd) {
    Image im;
    im.Buffer[0x3FFFFF] = 0x11;
    im.Buffer[0x3FFFFE] = 0x22;
    im.DeviceStart = 0x3FFFFE;
    im.DeviceEnd = 0x3FFFFF;
    im.SplitMode = 2;  // offsets up to 0x7FFFFF
    EXPECT_EQ(image::WindowChecksum(im), 0x33);
    im.DeviceStart = -8;  // negative start: the offsets below 0 do not exist either
    im.DeviceEnd = INT32_MAX;
    EXPECT_EQ(image::WindowChecksum(im), 0x33);
}

TEST(Checksum, WireSumsFromZeroIntoThirtyTwoBits) {
    Image im(image::WireBufferSize);
    std::fill(im.Buffer.begin(), im.Buffer.end(), 0xFF);
    im.DeviceStart = 0x100;  // plays no part
    im.DeviceEnd = 0x3FFF;
    EXPECT_EQ(image::WireChecksum(im), 0x3FC000u);
    EXPECT_EQ(image::WireChecksumCaption(0x3FC000), "CheckSum=3FC000");
    EXPECT_EQ(image::WireChecksumCaption(0x12), "CheckSum=0012");
}

}  // namespace
