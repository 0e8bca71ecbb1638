#pragma once
// The buffer checksum shown on the checksum button: a 16-bit wrapping sum over the address
// window (quarnwire: a 32-bit sum from offset 0 through DeviceEnd).

#include <cstdint>
#include <string>

#include "image/image.h"

namespace image {

// 16-bit wrapping sum of the buffer bytes at offsets first..last inclusive. An empty range gives
// 0; offsets outside the buffer are not read (the range stops at the buffer's end).
uint16_t Checksum16(const Image& image, int64_t first, int64_t last);

// The window's checksum: offsets DeviceStart..DeviceEnd in byte mode, DeviceStart..2*DeviceEnd+1
// in the word modes (BufferStart plays no part).
uint16_t WindowChecksum(const Image& image);

// "CheckSum=" + four upper-case hex digits.
std::string ChecksumCaption(uint16_t sum);

// quarnwire: 32-bit sum of offsets 0..DeviceEnd, shown with at least four hex digits.
uint32_t WireChecksum(const Image& image);
std::string WireChecksumCaption(uint32_t sum);

}  // namespace image
