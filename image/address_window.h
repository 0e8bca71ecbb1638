#pragma once
// Walking the address window: the per-command counters, the buffer lane of a running index,
// the two display clamps and the captions of the six window values.

#include <cstdint>
#include <optional>
#include <string>

#include "image/image.h"
#include "platform/hex_text.h"

namespace image {

// Advance to the next device address. Passing DeviceEnd raises QuitRequested by one, so a loop
// that processes, advances and repeats while QuitRequested <= 0 covers DeviceStart..DeviceEnd.
void NextAddress(Image& image);

// The buffer position of running index `index` in the lane of `splitMode` (0: index, 1: 2*index,
// 2: 2*index+1). No position when the mode is outside 0..2 or the position lies outside the
// buffer: such a byte has nowhere to go and must be neither read nor written.
std::optional<uint32_t> LanePosition(const Image& image, int64_t index, int splitMode);
inline std::optional<uint32_t> LanePosition(const Image& image, int64_t index) {
    return LanePosition(image, index, image.SplitMode);
}

// The two clamps the window applies before it is shown: DeviceStart not above DeviceEnd, and
// BufferStart not above 0xFFFFF (both signed comparisons).
inline constexpr int32_t BufferStartLimit = 0xFFFFF;
void ClampAddressWindow(Image& image);

// The entry codes of the six window buttons (the test panel's values use 7 to 10).
enum class WindowEntry { BufferStart = 1, DeviceStart, DeviceEnd, HexFileStart, HexFileEnd, HexOffset };
inline constexpr bool IsWindowEntry(int code) { return code >= 1 && code <= 6; }
// Stores a typed value into the window value of `entry`.
void SetWindowValue(Image& image, WindowEntry entry, int32_t value);

// Upper-case hex with at least `minDigits` digits (more when the value needs them). Negative
// window values show as their 32-bit pattern, as the typed entry stored them.
using platform::Hex;

// The six window buttons' captions, "Buffer Start=00000" and so on.
std::string BufferStartCaption(const Image& image);
std::string DeviceStartCaption(const Image& image);
std::string DeviceEndCaption(const Image& image);
std::string HexStartCaption(const Image& image);
std::string HexEndCaption(const Image& image);
std::string HexOffsetCaption(const Image& image);

}  // namespace image
