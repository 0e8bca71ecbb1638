/*
 * Drives the Image address helpers directly on fresh images. NextAddress steps CurrentAddress and
 * BufferIndex together and raises QuitRequested after the last address. LanePosition maps an index
 * into a buffer position per lane. The clamp, caption and SetWindowValue helpers bound, format and
 * set the window fields.
 */
#include <gtest/gtest.h>

#include "image/address_window.h"

namespace {

using image::Image;

TEST(NextAddress, CoversStartThroughEndInclusive) {
    struct Case {
        int32_t start, end;
        std::vector<int32_t> visited;
    };
    const Case cases[] = {
        {0, 3, {0, 1, 2, 3}}, {7, 7, {7}}, {9, 4, {9}},  // start above end: exactly one address
    };
    for (const auto& c : cases) {
        Image im(64);
        im.DeviceStart = c.start;
        im.DeviceEnd = c.end;
        im.CurrentAddress = c.start;
        im.BufferIndex = 100;
        std::vector<int32_t> visited;
        // The do-while records the start before the first step, which is how the {9, 4} case still
        // visits one address.
        do {
            visited.push_back(im.CurrentAddress);
            image::NextAddress(im);
        } while (im.QuitRequested <= 0);
        EXPECT_EQ(visited, c.visited);
        // BufferIndex grows by one per call: the {0, 3} case ends at 104.
        EXPECT_EQ(im.BufferIndex, 100 + static_cast<int32_t>(visited.size()));
        EXPECT_EQ(im.QuitRequested, 1);
    }
}

// QuitRequested is incremented rather than set: 5 becomes 6.
TEST(NextAddress, AddsToAStopCodeAlreadySet) {
    Image im(16);
    im.DeviceEnd = 0;
    im.QuitRequested = 5;
    image::NextAddress(im);
    EXPECT_EQ(im.QuitRequested, 6);
}

TEST(NextAddress, WrapsAtTheTopOfTheSignedRangeInsteadOfOverflowing) {
    Image im(16);
    im.DeviceEnd = INT32_MAX;
    im.CurrentAddress = INT32_MAX;
    im.BufferIndex = INT32_MAX;
    image::NextAddress(im);
    EXPECT_EQ(im.QuitRequested, 1);
    EXPECT_EQ(im.CurrentAddress, INT32_MIN);
}

// Lane 0 is the index itself, lane 1 twice it (0x2468), and lane 2 the byte after that (0x2469).
TEST(LanePosition, PlacesTheIndexInItsLane) {
    Image im;
    EXPECT_EQ(image::LanePosition(im, 0x1234, 0), 0x1234u);
    EXPECT_EQ(image::LanePosition(im, 0x1234, 1), 0x2468u);
    EXPECT_EQ(image::LanePosition(im, 0x1234, 2), 0x2469u);
    EXPECT_EQ(image::LanePosition(im, 0x1234, 3), std::nullopt);
    EXPECT_EQ(image::LanePosition(im, 0x1234, -1), std::nullopt);
}

// In lane 2, 0x1FFFFF gives 2*0x1FFFFF+1 = 0x3FFFFF, the last byte. In lane 1, 0x200000 would give
// 0x400000, so it has no position.
TEST(LanePosition, HasNoPositionOutsideTheBuffer) {
    Image im;  // 4 MiB
    EXPECT_EQ(image::LanePosition(im, 0x3FFFFF, 0), 0x3FFFFFu);
    EXPECT_EQ(image::LanePosition(im, 0x400000, 0), std::nullopt);
    EXPECT_EQ(image::LanePosition(im, -1, 0), std::nullopt);
    EXPECT_EQ(image::LanePosition(im, 0x1FFFFF, 2), 0x3FFFFFu);
    EXPECT_EQ(image::LanePosition(im, 0x200000, 1), std::nullopt);
    EXPECT_EQ(image::LanePosition(im, INT32_MAX, 2), std::nullopt);
}

// DeviceStart above DeviceEnd is pulled down to it, and BufferStart is cut to 0xFFFFF.
TEST(AddressWindow, ClampsAndCaptions) {
    Image im;
    im.DeviceStart = 0x500;
    im.DeviceEnd = 0x1FF;
    im.BufferStart = 0x123456;
    image::ClampAddressWindow(im);
    EXPECT_EQ(im.DeviceStart, 0x1FF);
    EXPECT_EQ(im.BufferStart, 0xFFFFF);
    EXPECT_EQ(image::DeviceEndCaption(im), "Device End=001FF");
    EXPECT_EQ(image::BufferStartCaption(im), "Buffer Start=FFFFF");
    EXPECT_EQ(image::HexEndCaption(im), "Hex File End=3FFFFF");
    EXPECT_EQ(image::Hex(0xAB, 2), "AB");
    EXPECT_EQ(image::Hex(0x7, 4), "0007");
}

}  // namespace

namespace {

// Distinct values per code make any swapped mapping fail on the field it lands in.
TEST(AddressWindow, EntryCodesReachTheirValues) {
    image::Image im;
    const int32_t values[] = {1, 2, 3, 4, 5, 6};
    for (int code = 1; code <= 6; ++code)
        image::SetWindowValue(im, static_cast<image::WindowEntry>(code), values[code - 1]);
    EXPECT_EQ(im.BufferStart, 1);
    EXPECT_EQ(im.DeviceStart, 2);
    EXPECT_EQ(im.DeviceEnd, 3);
    EXPECT_EQ(im.HexFileStart, 4);
    EXPECT_EQ(im.HexFileEnd, 5);
    EXPECT_EQ(im.HexOffset, 6);
}

}  // namespace
