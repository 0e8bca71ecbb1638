#pragma once
// The buffer fills: 00, FF or a typed byte, always over the whole buffer, never the window.

#include <cstdint>

#include "image/image.h"

namespace image {

// The three items of the fill list; "Fill Buffer With XX" takes its byte from the entry box.
enum class FillChoice { Zero, Ones, Typed, Cancel };

// Every buffer byte := value.
void FillBuffer(Image& image, uint8_t value);

// The first `count` bytes := value (quarnbatch's FILL BUF covers the first 2 MiB only); a count
// beyond the buffer stops at its end.
void FillBufferPrefix(Image& image, uint8_t value, uint32_t count);

}  // namespace image
