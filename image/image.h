#pragma once
// The image buffer and its address window: every byte that goes to or comes from a chip
// passes through here. Nothing outside 0..Buffer.size()-1 is ever read or written.

#include <cstdint>
#include <vector>

namespace image {

inline constexpr uint32_t DeskBufferSize = 4u * 1024 * 1024;  // quarndesk and quarnbatch
inline constexpr uint32_t WireBufferSize = 16u * 1024;        // quarnwire

struct Image {
    explicit Image(uint32_t size = DeskBufferSize) : Buffer(size, 0) {}

    std::vector<uint8_t> Buffer;

    // The address window (signed 32-bit, as typed).
    int32_t BufferStart = 0;
    int32_t DeviceStart = 0;
    int32_t DeviceEnd = 0;
    int32_t HexFileStart = 0;
    int32_t HexFileEnd = 0x3FFFFF;
    int32_t HexOffset = 0;

    // The selected device's own last address, which edits of DeviceEnd leave alone.
    // Set by device selection; the file loader masks hex addresses with it.
    int32_t DeviceTop = 0;

    // Per-command counters.
    int32_t CurrentAddress = 0;
    int32_t BufferIndex = 0;
    int32_t QuitRequested = 0;

    // 0 byte, 1 word even/high, 2 word odd/low buffer lanes.
    int SplitMode = 0;
    // Set once the buffer holds data (the program command asks while it is 0).
    int BufferLoaded = 0;

    uint32_t size() const { return static_cast<uint32_t>(Buffer.size()); }
    bool holds(int64_t position) const {
        return position >= 0 && position < static_cast<int64_t>(Buffer.size());
    }
};

}  // namespace image
