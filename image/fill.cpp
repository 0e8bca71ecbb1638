/*
 * Sets bytes of the image buffer to one value.
 */
#include "image/fill.h"

#include <algorithm>

namespace image {

void FillBuffer(Image& image, uint8_t value) { std::fill(image.Buffer.begin(), image.Buffer.end(), value); }

void FillBufferPrefix(Image& image, uint8_t value, uint32_t count) {
    // Clipped to the buffer: a 2 MiB count on a 1 MiB buffer fills 1 MiB.
    const uint32_t n = std::min(count, image.size());
    std::fill(image.Buffer.begin(), image.Buffer.begin() + n, value);
}

}  // namespace image
