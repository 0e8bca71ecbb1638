#include "image/checksum.h"

#include <algorithm>
#include <numeric>

#include "image/address_window.h"

namespace image {

namespace {

// Clips first..last to the buffer. A window may name offsets beyond the 4 MiB buffer (a
// DeviceEnd typed far beyond the part, a word mode doubling it, a negative start): the bytes
// that exist are summed, the rest do not exist and are not read. Stopping at the buffer's end,
// rather than refusing the whole sum, keeps the figure the user sees for every window that
// does fit unchanged.
template <typename Sum>
Sum sumRange(const Image& image, int64_t first, int64_t last) {
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, static_cast<int64_t>(image.size()) - 1);
    if (last < first) return 0;
    const auto begin = image.Buffer.begin() + first;
    const auto end = image.Buffer.begin() + last + 1;
    return std::accumulate(begin, end, Sum{0}, [](Sum s, uint8_t b) { return static_cast<Sum>(s + b); });
}

}  // namespace

uint16_t Checksum16(const Image& image, int64_t first, int64_t last) {
    return sumRange<uint16_t>(image, first, last);
}

uint16_t WindowChecksum(const Image& image) {
    const int64_t last = image.SplitMode == 0 ? int64_t{image.DeviceEnd} : 2 * int64_t{image.DeviceEnd} + 1;
    return Checksum16(image, image.DeviceStart, last);
}

std::string ChecksumCaption(uint16_t sum) { return "CheckSum=" + Hex(sum, 4); }

uint32_t WireChecksum(const Image& image) { return sumRange<uint32_t>(image, 0, image.DeviceEnd); }

std::string WireChecksumCaption(uint32_t sum) { return "CheckSum=" + Hex(sum, 4); }

}  // namespace image
