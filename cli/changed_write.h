#pragma once
// quarn's write of what changed. On an EEPROM, flash or RAM part the chip is read first, and
// the writers leave alone every location that holds its byte already (per byte, or per page or
// sector where the part writes whole ones), so re-writing an image that changed a little costs
// a read, the changed part and the verify. A flash part's write can only clear bits: a byte
// that needs a bit set again needs an erase, and the parts here erase only the whole chip, so
// such a write erases it (--erase) and writes everything. UV EPROMs are written as always, as
// is everything with --all.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/family.h"
#include "image/image.h"

namespace cli {

// Whether the family's write may leave unchanged locations alone, in the byte lane of
// `splitMode` (the LPC and firmware-hub writers take no lanes: they write everything then).
bool SkipsUnchanged(engine::Family family, int splitMode);

// A location whose byte needs a bit set that the chip holds cleared.
struct RaisedBit {
    int32_t address = 0;
    uint8_t found = 0;   // what the chip holds
    uint8_t wanted = 0;  // what the image wants
};

struct Changes {
    std::vector<bool> held;           // per device address from the window's start
    uint64_t differing = 0;           // the locations that do not hold their byte
    std::optional<RaisedBit> raised;  // the first that needs an erase, on a part that has one
};

// The window's locations (DeviceStart..DeviceEnd from BufferStart, in the lane of SplitMode)
// compared between `chip` (the chip read into a buffer of the image's layout) and `wanted`
// (the image to be written).
Changes CompareForWrite(const image::Image& wanted, const std::vector<uint8_t>& chip, engine::Family family);

}  // namespace cli
