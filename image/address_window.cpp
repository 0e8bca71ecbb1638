/*
 * Keeps the address walk and the buffer window consistent. NextAddress advances the device address
 * and the buffer index together, and raises a quit counter once DeviceEnd has been reached.
 * LanePosition maps a running index into the buffer for the split modes. The typed window values
 * are stored by entry code and clamped separately before display. Each value is then shown as a
 * caption in at least five hex digits.
 */
#include "image/address_window.h"

#include <cstdio>

namespace image {

namespace {

// The counters are signed 32-bit values that a window typed up to 0x7FFFFFFF can push past
// the top; they wrap as two's complement instead of overflowing.
int32_t plusOne(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }

}  // namespace

void NextAddress(Image& image) {
    // The check comes before the increment. With DeviceStart = DeviceEnd = 5 and QuitRequested 0,
    // address 5 is processed. The next call sees 5 >= 5, sets QuitRequested to 1 and moves to 6,
    // so exactly one address is covered.
    if (image.CurrentAddress >= image.DeviceEnd) image.QuitRequested = plusOne(image.QuitRequested);
    image.CurrentAddress = plusOne(image.CurrentAddress);
    image.BufferIndex = plusOne(image.BufferIndex);
}

// The arithmetic is done in 64 bits, so 2*index+1 cannot overflow for any 32-bit index. For index
// 3, mode 1 gives 6 and mode 2 gives 7.
std::optional<uint32_t> LanePosition(const Image& image, int64_t index, int splitMode) {
    int64_t position = 0;
    switch (splitMode) {
        case 0:
            position = index;
            break;
        case 1:
            position = 2 * index;
            break;
        case 2:
            position = 2 * index + 1;
            break;
        default:
            return std::nullopt;
    }
    // Only positions the image accepts are returned; the cast to uint32_t happens after that test.
    if (!image.holds(position)) return std::nullopt;
    return static_cast<uint32_t>(position);
}

void ClampAddressWindow(Image& image) {
    // Only DeviceStart moves; DeviceEnd is kept. BufferStart is capped from above but never
    // raised, so a negative value stays negative.
    if (image.DeviceStart > image.DeviceEnd) image.DeviceStart = image.DeviceEnd;
    if (image.BufferStart > BufferStartLimit) image.BufferStart = BufferStartLimit;
}

// No range checks happen here; ClampAddressWindow is the only adjustment applied.
void SetWindowValue(Image& image, WindowEntry entry, int32_t value) {
    switch (entry) {
        case WindowEntry::BufferStart:
            image.BufferStart = value;
            break;
        case WindowEntry::DeviceStart:
            image.DeviceStart = value;
            break;
        case WindowEntry::DeviceEnd:
            image.DeviceEnd = value;
            break;
        case WindowEntry::HexFileStart:
            image.HexFileStart = value;
            break;
        case WindowEntry::HexFileEnd:
            image.HexFileEnd = value;
            break;
        case WindowEntry::HexOffset:
            image.HexOffset = value;
            break;
    }
}

namespace {
std::string windowCaption(const char* prefix, int32_t value) {
    // The value is formatted as its 32-bit pattern with at least five digits, so 0x1234 shows as
    // "01234" and -1 as "FFFFFFFF".
    return std::string(prefix) + Hex(static_cast<uint32_t>(value), 5);
}
}  // namespace

std::string BufferStartCaption(const Image& image) {
    return windowCaption("Buffer Start=", image.BufferStart);
}
std::string DeviceStartCaption(const Image& image) {
    return windowCaption("Device Start=", image.DeviceStart);
}
std::string DeviceEndCaption(const Image& image) { return windowCaption("Device End=", image.DeviceEnd); }
std::string HexStartCaption(const Image& image) {
    return windowCaption("Hex File Start=", image.HexFileStart);
}
std::string HexEndCaption(const Image& image) { return windowCaption("Hex File End=", image.HexFileEnd); }
std::string HexOffsetCaption(const Image& image) { return windowCaption("Hex Offset=", image.HexOffset); }

}  // namespace image
